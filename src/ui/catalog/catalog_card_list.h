#pragma once

#include <QFrame>
#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// The searchable list of cards of the catalogue's and units' screens under
// their tool bar: a search field, then a progress ring while loading, the
// cards, or, when there are none, an empty panel with a large icon, a title,
// a line and whatever the screen adds under them.
class CatalogCardList : public QWidget {
    Q_OBJECT
public:
    CatalogCardList(const QString& emptyIcon, QWidget* parent);

    QLineEdit* searchField() const { return search_; }
    QLabel* emptyTitle() const { return emptyTitle_; }
    QLabel* emptyLine() const { return emptyLine_; }
    // Where a screen adds what stands under the empty panel's lines.
    QVBoxLayout* emptyExtras() const { return extras_; }

    void showLoading();
    // Replaces the cards (the list takes them) and shows them, or the empty
    // panel when there are none.
    void showCards(const QList<QFrame*>& cards);
    // Takes the cards out (deleted later); what is shown stays.
    void clearCards();

    // The cards shown, in order.
    template <typename Card>
    QList<Card*> cards() const
    {
        QList<Card*> shown;
        for (QFrame* card : frames())
            if (auto* typed = qobject_cast<Card*>(card)) shown << typed;
        return shown;
    }

private:
    QList<QFrame*> frames() const;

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
