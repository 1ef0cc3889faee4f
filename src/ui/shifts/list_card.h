#pragma once

#include <QDateTime>
#include <QFont>
#include <QRect>
#include <QString>
#include <Qt>

class QAbstractItemDelegate;
class QColor;
class QAbstractItemModel;
class QLabel;
class QListView;
class QPainter;
class QStackedWidget;
class QStyleOptionViewItem;
class QWidget;

// What the shift and order lists share: the card their delegates paint, the
// texts on it, the list view that shows the cards and the page shown when
// there is nothing to list.
namespace ListCard {

// The card's rounded face and its border (the primary colour under the mouse).
void paintFrame(QPainter* painter, const QStyleOptionViewItem& option, const QRect& card);
// A card being painted: the painter saved and turned to the row's
// direction, the card's frame drawn inside the margin, and what its lines
// are laid out with. The painter is restored when it goes.
class Paint {
public:
    Paint(QPainter* painter, const QStyleOptionViewItem& option, int margin, int padding);
    ~Paint();
    Paint(const Paint&) = delete;
    Paint& operator=(const Paint&) = delete;

    // A rect laid out left to right, mirrored for a right-to-left row.
    QRect place(const QRect& rect) const;
    Qt::Alignment align(Qt::Alignment alignment) const;
    // A rounded pill (already placed) tinted with the tone.
    void tint(const QRect& placed, qreal radius, const QColor& tone) const;
    // The device pixels per point of what is painted on.
    qreal pixelRatio() const;

    QPainter* const painter;
    const Qt::LayoutDirection direction;
    const QRect card;
    // Where the lines start and how wide they are, inside the padding.
    const int left;
    const int top;
    const int width;
    const QFont base;
    const QFont bold;
    // Bold, at 85% of the base size: the badges and chips.
    const QFont small;
};

// Draws a text in its own direction (a name, a date, an amount), so that its
// digits and Latin words keep their order on a right-to-left card; the
// alignment stays the card's.
void drawText(QPainter* painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
              Qt::LayoutDirection textDirection);
// Right to left for a text that reads so (Arabic), else left to right.
Qt::LayoutDirection textDirection(const QString& text);
// A moment as the shift and order screens write it: 5/3/2025 09:07.
QString dateTime(const QDateTime& moment);

// A frameless list of cards, one per row of the model, scrolled by pixel.
QListView* cardList(QWidget* parent, QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                    const QString& objectName);
// A receipt icon over a bold title and a grey subtitle, in the middle of the
// page; title and subtitle are the labels made for the texts.
QWidget* emptyPage(QWidget* parent, QLabel*& title, QLabel*& subtitle);

// The body of a list of cards: a loading page, the empty page and the list
// of cards, one shown at a time (at indexes 0, 1 and 2), and the labels of
// the empty page's texts.
struct CardPages {
    QStackedWidget* pages = nullptr;
    QListView* list = nullptr;
    QLabel* emptyTitle = nullptr;
    QLabel* emptySubtitle = nullptr;
};
CardPages cardPages(QWidget* parent, QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                    const QString& listName);

}  // namespace ListCard
