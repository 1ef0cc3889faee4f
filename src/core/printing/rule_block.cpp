/*
 * Fills a thin rectangle halfway down its strip: a rule 0.5 thick in a strip 16 high starts 7.75
 * below the top.
 */
#include "core/printing/rule_block.h"

#include <QPainter>

void RuleBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection /*direction*/) const
{
    const double top = rect.center().y() - thickness_ / 2;
    painter.fillRect(QRectF(rect.left(), top, rect.width(), thickness_), color_);
}
