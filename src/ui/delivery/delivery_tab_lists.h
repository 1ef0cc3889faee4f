#pragma once

#include <QList>
#include <QStackedWidget>
#include <QString>

class QFrame;
class QPushButton;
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
    void setMoreVisible(bool more);

private:
    QWidget* pendingEmpty_;
    QWidget* completedEmpty_;
    QPushButton* loadMore_;
    QVBoxLayout* pendingList_ = nullptr;
    QVBoxLayout* completedList_ = nullptr;
    QList<QFrame*> pendingCards_;
    QList<QFrame*> completedCards_;
};
