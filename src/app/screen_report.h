#pragma once

#include "core/common/json.h"

class QWidget;

// What the program shows, for checking an installed copy on a machine
// without a screen (the install test starts it so). When the environment
// variable VAXEL_POS_SCREEN_REPORT names a folder, the program writes there,
// each time its window has settled (its texts unchanged for a second), what
// the window shows as screen-<n>.json (n from 1) and a picture of it as
// screen-<n>.png. Then it presses the next button named in
// VAXEL_POS_SCREEN_REPORT_PRESS (object names, comma-separated) and reports
// the screen that follows; after the last report it quits, with exit code 0
// when every screen settled and every button was there. Without the variable
// it does nothing.
//
// Threads: the main thread.
class ScreenReport {
public:
    static constexpr const char* kFolderVariable = "VAXEL_POS_SCREEN_REPORT";
    static constexpr const char* kPressVariable = "VAXEL_POS_SCREEN_REPORT_PRESS";

    // Starts watching window when VAXEL_POS_SCREEN_REPORT is set.
    static void startFromEnvironment(QWidget& window);

    // What window shows now: "version", "direction" ("ltr" or "rtl"),
    // "window" {"width", "height"}; "texts", one {"text", "asked", "found"}
    // per text a visible label, button, field or list box shows (the
    // family its font names and the one the font database drew it in);
    // "fonts", the icons' and the printed documents' fonts the same way
    // ({"use", "asked", "found"}), and "platformFamily", the family of the
    // platform's own font; "pictures", one {"name", "width", "height"} per
    // picture a visible label shows.
    static Json of(QWidget& window);
};
