/*
 * Takes the screen's logical size and pixel ratio, derives orientation, type and platform from
 * them, and writes the result to the log as a framed block. The getters give only their defaults,
 * and no platform, until initialize has run; a second call overwrites the values.
 */
#include "core/shell/screen_service.h"

#include "core/common/log.h"

#include <cmath>

ScreenType ScreenService::classify(double logicalWidth)
{
    // The limits are exclusive: 599.5 is mobile, 600 is tablet and 1200 is desktop. Only the width
    // counts, so turning a screen can change its type.
    if (logicalWidth < 600) return ScreenType::mobile;
    if (logicalWidth < 1200) return ScreenType::tablet;
    return ScreenType::desktop;
}

QString ScreenService::typeText(ScreenType type)
{
    switch (type) {
        case ScreenType::mobile:
            return QStringLiteral("ScreenType.mobile");
        case ScreenType::tablet:
            return QStringLiteral("ScreenType.tablet");
        case ScreenType::desktop:
            return QStringLiteral("ScreenType.desktop");
    }
    return {};
}

void ScreenService::initialize(double logicalWidth, double logicalHeight, double pixelRatio)
{
    width_ = logicalWidth;
    height_ = logicalHeight;
    pixelRatio_ = pixelRatio;
    // A square screen counts as landscape.
    portrait_ = logicalHeight > logicalWidth;
    type_ = classify(logicalWidth);
    platform_ = QStringLiteral("Windows");
#if !defined(Q_OS_WIN)
    platform_ = QStringLiteral("Linux");
#endif

    auto whole = [](double v) { return QString::number(std::llround(v)); };
    const QString rule(47, QChar(0x2550));
    Log::info(rule);
    Log::info(QStringLiteral("📱 SCREEN RESOLUTION DETECTED"));
    Log::info(rule);
    Log::info(QStringLiteral("Screen Size: ") + whole(width_) + QStringLiteral(" × ") + whole(height_) +
              QStringLiteral(" dp"));
    // Rounded after the multiplication: 1366 × 768 at a ratio of 1.25 is logged as 1708 × 960.
    Log::info(QStringLiteral("Physical Resolution: ") + whole(width_ * pixelRatio_) + QStringLiteral(" × ") +
              whole(height_ * pixelRatio_) + QStringLiteral(" px"));
    Log::info(QStringLiteral("Pixel Ratio: ") + QString::number(pixelRatio_, 'f', 2) + QStringLiteral("x"));
    Log::info(QStringLiteral("Orientation: ") + (portrait_ ? QStringLiteral("Portrait") : QStringLiteral("Landscape")));
    // Drops the 11 characters of "ScreenType.", so tablet is logged as TABLET; a change of that
    // prefix must change this number.
    Log::info(QStringLiteral("Screen Type: ") + typeText(type_).mid(11).toUpper());
    Log::info(QStringLiteral("Platform: ") + platform_.value_or(QStringLiteral("Unknown")));
    Log::info(rule);
}
