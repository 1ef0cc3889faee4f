#pragma once

#include "core/clock_ring/ring_setup.h"

class CardDeviceService;
class SettingsService;

// Timed sessions at the till and the pad's settings page: the selling
// screen's timed item opens the timed-session dialog and then the ring
// set-up on pad, and the settings' Devices section opens the clock device
// page ("Clock / Timer Device"). Called once by the application before the
// first window is shown; the services outlive every window. wait makes the
// ring set-up's pauses (timers when empty).
void registerClockRingScreens(CardDeviceService& pad, SettingsService& settings, RingSetup::Wait wait = {});
