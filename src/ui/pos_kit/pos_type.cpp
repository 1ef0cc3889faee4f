/*
 * Turns the named steps of the type scale into complete text styles. PosType::of() reads the
 * direction from a widget, family() picks the font for it, and the named styles pass their size,
 * weight and tracking to style(), which fills in the rest. A PosType keeps just the direction it
 * was made with, so a caller asks for a new one after the direction changes.
 */
#include "ui/pos_kit/pos_type.h"

#include "ui/pos_kit/pos_colors.h"

#include <QWidget>
#include <cmath>

PosType PosType::of(const QWidget* context)
{
    // A null context counts as left to right.
    return PosType(context && context->layoutDirection() == Qt::RightToLeft);
}

QString PosType::family() const { return rtl_ ? QStringLiteral("Cairo") : QStringLiteral("Archivo"); }

PosTextStyle PosType::style(qreal size, int weight, std::optional<QColor> color, std::optional<qreal> height,
                            qreal trackingEm) const
{
    PosTextStyle out;
    // The family is asked for; fontconfig stands in another when it is missing.
    out.font.setFamilies({family()});
    // Qt takes whole pixels here, so a size of 12.5 becomes 13, while the letter spacing below
    // still uses 12.5.
    out.font.setPixelSize(static_cast<int>(std::lround(size)));
    // Qt has no variable-font axes here: the nominal weight class stands for "wght".
    out.font.setWeight(weight >= 800 ? QFont::ExtraBold : weight >= 600 ? QFont::DemiBold : QFont::Normal);
    // The tracking is in ems and Qt wants pixels: the edition tag's 0.1 em at size 10 is 1 px
    // between letters.
    out.font.setLetterSpacing(QFont::AbsoluteSpacing, trackingEm * size);
    out.font.setKerning(true);
    out.lineHeight = height.value_or(1.12);
    // Without a colour the style is in the ink colour; PosTextStyle::withColor() gives a copy in
    // another.
    out.color = color.value_or(PosColors::color(PosColors::kInk));
    return out;
}

PosTextStyle PosType::heading(qreal size, std::optional<QColor> color) const
{
    return style(size, 800, color, 1.12, rtl_ ? 0.0 : -0.015);
}

PosTextStyle PosType::h6() const { return style(13, 800, std::nullopt, 1.12, 0.08); }
PosTextStyle PosType::editionTag() const { return style(10, 800, std::nullopt, 1.12, 0.1); }
PosTextStyle PosType::body11() const { return style(11, 400, std::nullopt, 1.4, 0); }
PosTextStyle PosType::body12() const { return style(12, 400, std::nullopt, 1.4, 0); }
PosTextStyle PosType::body13() const { return style(13, 400, std::nullopt, 1.4, 0); }
PosTextStyle PosType::body14() const { return style(14, 400, std::nullopt, 1.4, 0); }
