#include "ui/labels/labels_registration.h"

void registerLabelScreens(BarcodeLabelService& /*labels*/, SettingsService& /*settings*/, PrintDialogs& /*dialogs*/) {}
