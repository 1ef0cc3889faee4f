/*
 * Fills two stacked pages with cards and keeps the parts around them in step. Orders are first
 * turned into cards by the caller's function, then the cards are swapped into each page's column,
 * and last the empty states and the button are shown or hidden to match. The page columns are set
 * up in the constructor, before cards can be put in.
 */
#include "ui/delivery/delivery_tab_lists.h"

#include "ui/delivery/delivery_look.h"
#include "ui/users/users_look.h"
#include "ui/widgets/list_pages.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

DeliveryTabLists::DeliveryTabLists(const QString& pendingIcon, const QString& completedIcon, QWidget* parent)
    : QStackedWidget(parent),
      pendingEmpty_(DeliveryLook::emptyState(pendingIcon, QString(), this)),
      completedEmpty_(DeliveryLook::emptyState(completedIcon, QString(), this)),
      loadMore_(new QPushButton(this))
{
    loadMore_->setObjectName(QStringLiteral("loadMoreButton"));
    UsersLook::outline(loadMore_);
    // The order of these two calls gives the pages their index, pending 0 and completed 1, and the
    // tab bar's tabs must follow it.
    addWidget(DeliveryLook::listPage(pendingEmpty_, pendingList_, nullptr, this));
    addWidget(DeliveryLook::listPage(completedEmpty_, completedList_, loadMore_, this));
}

void DeliveryTabLists::setEmptyTexts(const QString& pending, const QString& completed)
{
    // The line is looked up by its object name; without a match the text is left as it is.
    if (auto* line = pendingEmpty_->findChild<QLabel*>(QStringLiteral("emptyText"))) line->setText(pending);
    if (auto* line = completedEmpty_->findChild<QLabel*>(QStringLiteral("emptyText"))) line->setText(completed);
}

void DeliveryTabLists::setCards(const QList<QFrame*>& pending, const QList<QFrame*>& completed, bool more)
{
    // The cards sit above the closing stretch, after the empty state (and,
    // on the completed tab, before the button that reads more).
    ListPages::replaceCards(pendingList_, pendingCards_, pending);
    ListPages::replaceCards(completedList_, completedCards_, completed);
    // Moves the button back to just before the stretch, which is the last item. With the empty
    // state, two cards and the stretch left after the removal, count() is 4, so the button goes in
    // at 3 and the stretch moves to 4.
    if (completedList_->indexOf(loadMore_) >= 0) {
        completedList_->removeWidget(loadMore_);
        completedList_->insertWidget(completedList_->count() - 1, loadMore_, 0, Qt::AlignHCenter);
    }
    pendingEmpty_->setVisible(pendingCards_.isEmpty());
    completedEmpty_->setVisible(completedCards_.isEmpty());
    setMoreVisible(more);
}

void DeliveryTabLists::setOrders(const std::vector<PosOrder>& pending, const std::vector<PosOrder>& completed,
                                 bool more, const CardOf& cardOf)
{
    // cardOf must not depend on which tab is built first, since C++ leaves the order of the two
    // arguments below open.
    const auto cardsOf = [&cardOf](const std::vector<PosOrder>& orders, bool pendingTab) {
        QList<QFrame*> cards;
        for (const PosOrder& order : orders) cards.push_back(cardOf(order, pendingTab));
        return cards;
    };
    setCards(cardsOf(pending, true), cardsOf(completed, false), more);
}

void DeliveryTabLists::setMoreVisible(bool more) { loadMore_->setVisible(more); }

void DeliveryTabLists::followTabs(QTabBar* tabs)
{
    tabs->setExpanding(true);
    tabs->setDrawBase(false);
    connect(tabs, &QTabBar::currentChanged, this, &QStackedWidget::setCurrentIndex);
}
