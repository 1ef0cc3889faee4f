/*
 * Stacks three pages under a search field (a ring, a scrolling column of cards and an empty panel)
 * and shows one at a time. A screen calls showLoading() while it fetches, then showCards(), which
 * drops the old cards, inserts the new ones and picks the list or the empty panel by their number.
 * The field and the empty panel's labels are only built here; their texts and the reaction to
 * typing come from the screen through the accessors.
 */
#include "ui/catalog/catalog_card_list.h"

#include "ui/catalog/catalog_look.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

CatalogCardList::CatalogCardList(const QString& emptyIcon, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 12, 16, 4);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("searchField"));
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, CatalogLook::kGrey),
                       QLineEdit::LeadingPosition);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);

    auto* bodyHost = new QWidget(this);
    body_ = new QStackedLayout(bodyHost);
    spinner_ = new QWidget(bodyHost);
    auto* spinnerColumn = new QVBoxLayout(spinner_);
    spinnerColumn->addWidget(new BusyRing(CatalogLook::kBlue, 32, spinner_), 0, Qt::AlignCenter);
    scroll_ = new QScrollArea(bodyHost);
    scroll_->setProperty("plain", true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    auto* listHost = new QWidget(scroll_);
    list_ = new QVBoxLayout(listHost);
    list_->setContentsMargins(16, 8, 16, 16);
    list_->setSpacing(8);
    // This stretch stays the last item of the column: it takes the spare height so that a few
    // cards sit at the top instead of spreading out.
    list_->addStretch(1);
    scroll_->setWidget(listHost);
    empty_ = new QWidget(bodyHost);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    auto* icon = new QLabel(empty_);
    icon->setPixmap(MaterialIcons::pixmap(emptyIcon, 80, CatalogLook::kGrey));
    icon->setAlignment(Qt::AlignCenter);
    emptyTitle_ = new QLabel(empty_);
    emptyTitle_->setObjectName(QStringLiteral("emptyTitle"));
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyTitle_->setProperty("role", QStringLiteral("title"));
    emptyLine_ = new QLabel(empty_);
    emptyLine_->setObjectName(QStringLiteral("emptyLine"));
    emptyLine_->setAlignment(Qt::AlignCenter);
    emptyLine_->setProperty("role", QStringLiteral("secondary"));
    extras_ = new QVBoxLayout;
    emptyColumn->addWidget(icon);
    emptyColumn->addWidget(emptyTitle_);
    emptyColumn->addWidget(emptyLine_);
    emptyColumn->addLayout(extras_);
    emptyColumn->addStretch(1);
    body_->addWidget(spinner_);
    body_->addWidget(scroll_);
    body_->addWidget(empty_);
    column->addWidget(bodyHost, 1);
}

void CatalogCardList::showLoading() { body_->setCurrentWidget(spinner_); }

// Reads the cards back from the layout, so there is no second list to keep in step. The closing
// stretch has no widget and is passed over by the cast.
QList<QFrame*> CatalogCardList::frames() const
{
    QList<QFrame*> cards;
    for (int i = 0; i < list_->count(); ++i)
        if (auto* card = qobject_cast<QFrame*>(list_->itemAt(i)->widget())) cards << card;
    return cards;
}

void CatalogCardList::clearCards()
{
    // The loop runs over a copy, so taking items out of the layout does not disturb it. Deletion
    // waits for the event loop because the call may come from a button on one of these cards;
    // hiding makes the card vanish meanwhile.
    for (QFrame* card : frames()) {
        list_->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
}

void CatalogCardList::showCards(const QList<QFrame*>& cards)
{
    clearCards();
    int shown = 0;
    // Inserting by index keeps the given order ahead of the stretch: three cards take places 0, 1
    // and 2 and push it to 3. The cards must be new ones, since those shown before are already due
    // for deletion.
    for (QFrame* card : cards) list_->insertWidget(shown++, card);
    body_->setCurrentWidget(shown > 0 ? static_cast<QWidget*>(scroll_) : empty_);
}
