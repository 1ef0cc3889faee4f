#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class UomListCard;

// The searchable list of the unit screens under their tool bar: a search
// field, then a progress ring while loading, the cards, or, when there are
// none, an empty panel with a large icon, a title, a line and whatever the
// screen adds under them.
class UomListView : public QWidget {
    Q_OBJECT
public:
    UomListView(const QString& emptyIcon, QWidget* parent);

    QLineEdit* searchField() const { return search_; }
    QLabel* emptyTitle() const { return emptyTitle_; }
    QLabel* emptyLine() const { return emptyLine_; }
    // Where a screen adds what stands under the empty panel's lines.
    QVBoxLayout* emptyExtras() const { return extras_; }

    void showLoading();
    // Replaces the cards (the view takes them) and shows them, or the empty
    // panel when there are none.
    void showCards(const QList<UomListCard*>& cards);
    QList<UomListCard*> cards() const;

private:
    QLineEdit* search_;
    QStackedLayout* body_;
    QWidget* spinner_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    QWidget* empty_;
    QLabel* emptyTitle_;
    QLabel* emptyLine_;
    QVBoxLayout* extras_;
};
