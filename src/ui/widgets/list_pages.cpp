#include "ui/widgets/list_pages.h"

#include "ui/widgets/busy_ring.h"

#include <QFrame>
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

void ListPages::replaceCards(QVBoxLayout* list, QList<QFrame*>& cards, const QList<QFrame*>& fresh)
{
    for (QFrame* card : cards) {
        card->hide();
        list->removeWidget(card);
        card->deleteLater();
    }
    for (QFrame* card : fresh) list->insertWidget(list->count() - 1, card);
    cards = fresh;
}
