/*
 * Reserves a fixed height for a line plus its margins and fills only the part inside them.
 */
#include "ui/pos_kit/pos_rule.h"

#include "ui/pos_kit/pos_colors.h"

#include <QPainter>

PosRule::PosRule(int thickness, QMargins margin, QWidget* parent)
    : QWidget(parent),
      thickness_(thickness),
      margin_(margin)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A thickness of 2 with margins of 4 above and below gives a height of 10.
    setFixedHeight(thickness + margin.top() + margin.bottom());
}

QSize PosRule::sizeHint() const { return {margin_.left() + margin_.right(), height()}; }

void PosRule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect().marginsRemoved(margin_), PosColors::color(PosColors::kRule));
}
