#include "ui/partners/partner_look.h"

#include "ui/widgets/material_icons.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

QLabel* PartnerLook::addressBadge(bool isDefault, QWidget* parent)
{
    constexpr int kSize = 40;
    const QColor tone = isDefault ? blue() : grey();
    auto* badge = new QLabel(parent);
    badge->setObjectName(isDefault ? QStringLiteral("defaultBadge") : QStringLiteral("addressBadge"));
    badge->setFixedSize(kSize, kSize);
    const qreal ratio = badge->devicePixelRatioF();
    QPixmap picture(QSize(kSize, kSize) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tone;
    fill.setAlphaF(0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, kSize, kSize));
    const QPixmap mark =
        MaterialIcons::pixmap(isDefault ? QStringLiteral("star") : QStringLiteral("location_on"), 22, tone, ratio);
    painter.drawPixmap(QPointF((kSize - 22) / 2.0, (kSize - 22) / 2.0), mark);
    painter.end();
    badge->setPixmap(picture);
    return badge;
}

QLabel* PartnerLook::iconLabel(const QString& name, int size, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(MaterialIcons::pixmap(name, size, color, label->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}
