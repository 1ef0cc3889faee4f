#pragma once

class MainWindow;

// The desktop window: its options on start-up (restored to normal size,
// 1280 by 720, at least 800 by 600, centred, "VAXEL POS"), and the close and
// minimise actions the login screen offers. Nothing here throws.
class DesktopHelper {
public:
    static void init(MainWindow& window);
    static void closeApp();
    static void minimizeApp();
};
