/*
 * Connects the till and the settings to the clock pad by handing over callbacks; no window is
 * built until one of them runs.
 */
#include "ui/clock_ring/clock_ring_registration.h"

#include "ui/clock_ring/clock_device_settings_screen.h"
#include "ui/clock_ring/clock_time_dialog.h"
#include "ui/clock_ring/clock_time_setup_wizard.h"
#include "ui/settings/settings_sections.h"
#include "ui/till/clock_ring_seam.h"

void registerClockRingScreens(CardDeviceService& pad, SettingsService& settings, RingSetup::Wait wait)
{
    // The callbacks keep references to the services, which must live as long as a callback can
    // run, and a copy of wait. The set-up's result is dropped here.
    ClockRingSeam::install(
        [](QWidget* screen, const QString& currencySymbol, const QString& productName, double hourlyRate) {
            return ClockTimeDialog::show(screen, currencySymbol, productName, hourlyRate);
        },
        [&pad, wait](QWidget* screen, int totalMinutes, const QString& productName, int persons, int warningMinutes) {
            (void)ClockTimeSetupWizard::show(screen, pad, totalMinutes, productName, persons, warningMinutes, wait);
        });
    SettingsSections::registerPage(SettingsSections::Section::devices,
                                   [&pad, &settings] { return new ClockDeviceSettingsScreen(pad, settings); });
}
