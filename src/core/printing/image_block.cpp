/*
 * Paints a picture as large as its band allows without distorting it, shrinking or enlarging it as
 * needed. A null or empty picture paints nothing but still takes up the band's height.
 */
#include "core/printing/image_block.h"

#include <QPainter>

ImageBlock::ImageBlock(QImage image, double bandHeight) : image_(std::move(image)), bandHeight_(bandHeight) {}

void ImageBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection /*direction*/) const
{
    if (image_.isNull() || image_.width() <= 0 || image_.height() <= 0) return;
    // A 200 by 100 picture in a 180 by 40 band becomes 80 by 40, with 50 free on either side.
    const QSizeF size = QSizeF(image_.size()).scaled(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                        size.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, image_);
    painter.restore();
}
