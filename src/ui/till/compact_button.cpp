/*
 * Paints a tool button by hand: the style draws only the frame and its states, then the icon, the
 * label and the shortcut are placed over it. sizeHint() and paintEvent() work from the same
 * constants, font metrics and shortcutFont(), so a change of layout in one must be made in the
 * other too.
 */
#include "ui/till/compact_button.h"

#include "ui/till/till_look.h"
#include "ui/widgets/material_icons.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

constexpr int kIcon = 16;
constexpr int kGap = 4;

// Three points smaller than the label but at least 6: a 10 point font gives 7, an 8 point font
// gives 6.
QFont shortcutFont(const QFont& font)
{
    QFont small = font;
    small.setPointSizeF(std::max(6.0, font.pointSizeF() - 3));
    small.setBold(true);
    return small;
}

}  // namespace

CompactButton::CompactButton(const QString& iconName, const QString& shortcut, QWidget* parent)
    : QToolButton(parent),
      iconName_(iconName),
      shortcut_(shortcut)
{
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
}

void CompactButton::setLabel(const QString& label)
{
    setText(label);
    updateGeometry();
    update();
}

// The icon row and the shortcut stack in height, while the wider of the two sets the width. A 40
// pixel label with an icon is 40 + 16 + 4 = 60 wide, and 72 with the padding.
QSize CompactButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text()) + (iconName_.isEmpty() ? 0 : kIcon + kGap);
    int height = std::max(kIcon, metrics.height());
    if (!shortcut_.isEmpty()) {
        const QFontMetrics small(shortcutFont(font()));
        width = std::max(width, small.horizontalAdvance(shortcut_));
        height += small.height();
    }
    return {width + 12, height + 8};
}

void CompactButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Text and icon are emptied so that the style does not draw them a second time under the ones
    // painted below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const TillLook look = TillLook::current();
    const QFontMetrics metrics(font());
    const QFont small = shortcutFont(font());
    const int shortcutHeight = shortcut_.isEmpty() ? 0 : QFontMetrics(small).height();
    const int rowHeight = std::max(kIcon, metrics.height());
    const int top = (height() - rowHeight - shortcutHeight) / 2;
    const int rowWidth = metrics.horizontalAdvance(text()) + (iconName_.isEmpty() ? 0 : kIcon + kGap);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The row is centred and mirrored by hand. In a 72 pixel button with a 60 pixel row x is 6:
    // left to right the icon sits at 6 and the label at 26; right to left the label sits at 6 and
    // the icon at 50.
    int x = (width() - rowWidth) / 2;
    if (!iconName_.isEmpty()) {
        const QPixmap icon = MaterialIcons::pixmap(iconName_, kIcon, look.text, devicePixelRatioF());
        const int iconX = rtl ? x + rowWidth - kIcon : x;
        painter.drawPixmap(QRect(iconX, top + (rowHeight - kIcon) / 2, kIcon, kIcon), icon);
        if (!rtl) x += kIcon + kGap;
    }
    painter.setPen(isEnabled() ? look.text : look.secondaryText);
    painter.drawText(QRect(x, top, metrics.horizontalAdvance(text()) + 1, rowHeight),
                     Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter, text());
    if (!shortcut_.isEmpty()) {
        painter.setFont(small);
        painter.setPen(look.shortcut);
        painter.drawText(QRect(0, top + rowHeight, width(), shortcutHeight), Qt::AlignCenter, shortcut_);
    }
}
