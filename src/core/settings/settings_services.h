#pragma once

#include "core/common/common_services.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"

// The settings area's part of the service graph (see CommonServices).
struct SettingsServices : virtual CommonServices {
    SettingsService settings{preferences};
    CurrencyFormat currencyFormat{settings};

    SharedInstalls settingsInstalls{settings, currencyFormat};
};
