/*
 * Renders an icon by writing its name as text in the icon font onto a transparent pixmap, which
 * the icon and the label then wrap. Without the font the pixmap stays blank but keeps its size, so
 * layouts do not shift.
 */
#include "ui/widgets/material_icons.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>

namespace {
const QString kFamily = QStringLiteral("Material Icons");
}

QFont MaterialIcons::font(int pixelSize)
{
    QFont font(kFamily);
    font.setPixelSize(pixelSize);
    // Keeps Qt from filling in glyphs this font lacks from other fonts.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

bool MaterialIcons::available()
{
    // Looked up once, at the first call, so the font must be registered before then; one added
    // later goes unnoticed.
    static const bool installed = QFontDatabase::families().contains(kFamily);
    return installed;
}

QPixmap MaterialIcons::pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    if (!available()) return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(size));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    return pixmap;
}

QIcon MaterialIcons::icon(const QString& name, int size, const QColor& color)
{
    QIcon icon;
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    icon.addPixmap(pixmap(name, size, color, ratio));
    if (ratio != 2.0) icon.addPixmap(pixmap(name, size, color, 2.0));
    return icon;
}

QLabel* MaterialIcons::label(QWidget* parent, const QString& name, int size, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap(name, size, color, label->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}
