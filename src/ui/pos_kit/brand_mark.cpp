/*
 * Stretches one picture over a widget of fixed size, whatever the picture's own proportions, and
 * paints nothing when the load failed.
 */
#include "ui/pos_kit/brand_mark.h"

#include <QPainter>

// Must run before the picture is loaded from the resources; Q_INIT_RESOURCE cannot be used inside
// a namespace.
static void initPosKitResources() { Q_INIT_RESOURCE(pos_kit); }

BrandMark::BrandMark(QWidget* parent, const QString& picture, QSize size) : QWidget(parent)
{
    initPosKitResources();
    setFixedSize(size);
    picture_.load(picture);
}

void BrandMark::paintEvent(QPaintEvent*)
{
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture_);
}
