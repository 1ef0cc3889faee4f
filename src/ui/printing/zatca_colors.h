#pragma once

#include <QColor>

// The tax authority's green and its tints.
namespace ZatcaColors {

inline QColor green(double opacity = 1.0)
{
    QColor c(0x00, 0x55, 0x3E);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

}  // namespace ZatcaColors
