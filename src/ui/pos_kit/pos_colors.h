#pragma once

#include <QColor>
#include <QRgb>

// The named colours of the till's design kit (ARGB).
namespace PosColors {

inline constexpr QRgb kInk = 0xFF2E3745;    // default text, secondary button text
inline constexpr QRgb kPaper = 0xFFF3F2F2;  // page background, text on blue and dark
inline constexpr QRgb kBlue = 0xFF1F6FE5;   // primary button, edition tag, ghost text
inline constexpr QRgb kRule = 0x612E3745;   // ink at 38 %: rules, secondary border
inline constexpr QRgb kStrip = 0xFF2D2B2B;  // the system strip
inline constexpr QRgb kLight = 0xFFF8F4F4;  // text on the system strip
inline constexpr QRgb kGreen = 0xFF34AB2A;  // the dot of a live connection
inline constexpr QRgb kRed = 0xFFD0342C;    // errors, and what happened without the connection

inline QColor color(QRgb argb) { return QColor::fromRgba(argb); }

}  // namespace PosColors
