#pragma once

class BarcodeLabelService;
class PrintDialogs;
class SettingsService;

// Barcode labels in the back office: the settings' Printing & Labels section
// opens the label settings page, and the product forms' Print Labels opens
// the label preview of their product. Called once by the application before
// the first window is shown; the services outlive every window.
void registerLabelScreens(BarcodeLabelService& labels, SettingsService& settings, PrintDialogs& dialogs);
