#pragma once

#include <QString>
#include <optional>

enum class ScreenType { mobile, tablet, desktop };

// What the window's screen looks like, measured once the home is drawn and
// logged; nothing else in the program reads it.
//
// Threads: the UI thread only.
class ScreenService {
public:
    // Below 600 logical pixels wide: mobile; below 1200: tablet; else desktop.
    static ScreenType classify(double logicalWidth);
    // "ScreenType." and the value's name.
    static QString typeText(ScreenType type);

    // Measures, classifies and logs the screen.
    void initialize(double logicalWidth, double logicalHeight, double pixelRatio);

    double width() const { return width_; }
    double height() const { return height_; }
    double pixelRatio() const { return pixelRatio_; }
    bool isPortrait() const { return portrait_; }
    ScreenType type() const { return type_; }
    std::optional<QString> platform() const { return platform_; }

private:
    double width_ = 0;
    double height_ = 0;
    double pixelRatio_ = 1;
    bool portrait_ = true;
    ScreenType type_ = ScreenType::mobile;
    std::optional<QString> platform_;
};
