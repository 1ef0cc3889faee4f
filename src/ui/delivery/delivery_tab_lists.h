#pragma once

#include "core/checkout/pos_order.h"

#include <QFrame>
#include <QList>
#include <QStackedWidget>
#include <QString>
#include <functional>
#include <vector>

class QPushButton;
class QTabBar;
class QVBoxLayout;

// The two tabs of a delivery list, one page each: the pending cards and the
// completed ones, each in a scroll area over its empty state (an icon over
// a grey line), and after the completed cards the button that reads more.
// The screen's tab bar shows the page of its tab.
class DeliveryTabLists : public QStackedWidget {
public:
    DeliveryTabLists(const QString& pendingIcon, const QString& completedIcon, QWidget* parent);

    QPushButton* loadMoreButton() const { return loadMore_; }
    const QList<QFrame*>& pendingCards() const { return pendingCards_; }
    const QList<QFrame*>& completedCards() const { return completedCards_; }

    void setEmptyTexts(const QString& pending, const QString& completed);
    // Puts the fresh cards in (the old ones are deleted later); each empty
    // state shows only over an empty list, the button only when more follow.
    void setCards(const QList<QFrame*>& pending, const QList<QFrame*>& completed, bool more);
    // The same with a card for every order of each tab, made by cardOf in
    // the tabs' order (pending tells which tab the card is for).
    using CardOf = std::function<QFrame*(const PosOrder& order, bool pending)>;
    void setOrders(const std::vector<PosOrder>& pending, const std::vector<PosOrder>& completed, bool more,
                   const CardOf& cardOf);
    void setMoreVisible(bool more);
    // Sets up the screen's tab bar over the two pages (its tabs fill its
    // width) and shows the page of its current tab.
    void followTabs(QTabBar* tabs);

    // The cards of one kind among a tab's cards, in order.
    template <typename Card>
    static QList<Card*> cardsOfKind(const QList<QFrame*>& cards)
    {
        QList<Card*> out;
        for (QFrame* card : cards) {
            if (auto* kind = qobject_cast<Card*>(card)) out.push_back(kind);
        }
        return out;
    }

private:
    QWidget* pendingEmpty_;
    QWidget* completedEmpty_;
    QPushButton* loadMore_;
    QVBoxLayout* pendingList_ = nullptr;
    QVBoxLayout* completedList_ = nullptr;
    QList<QFrame*> pendingCards_;
    QList<QFrame*> completedCards_;
};
