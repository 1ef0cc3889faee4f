/*
 * Appends a tinted 64-pixel icon and an enlarged bold title to a column; parent must not be null,
 * since the icon is rendered for its pixel ratio.
 */
#include "ui/shell/fallback_heading.h"

#include "ui/widgets/material_icons.h"

#include <QLabel>
#include <QVBoxLayout>

void FallbackHeading::add(QVBoxLayout* column, QWidget* parent, const QString& icon, const QColor& color,
                          const QString& title, const QString& titleName)
{
    auto* picture = new QLabel(parent);
    picture->setPixmap(MaterialIcons::pixmap(icon, 64, color, parent->devicePixelRatioF()));
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture);

    auto* heading = new QLabel(title, parent);
    heading->setObjectName(titleName);
    heading->setAlignment(Qt::AlignCenter);
    QFont bold = heading->font();
    bold.setBold(true);
    // Relative to the inherited size: a 10-point font gives a 14-point title.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    heading->setFont(bold);
    column->addWidget(heading);
}
