#include "ui/widgets/list_pages.h"

#include "ui/widgets/busy_ring.h"

#include <QScrollArea>
#include <QVBoxLayout>

QWidget* ListPages::loading(const QColor& ringColor, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addWidget(new BusyRing(ringColor, 36, page), 0, Qt::AlignCenter);
    return page;
}

QScrollArea* ListPages::scrollArea(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setProperty("plain", true);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}
