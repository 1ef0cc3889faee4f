#pragma once

#include <QDateTime>
#include <QRect>
#include <QString>
#include <Qt>

class QAbstractItemDelegate;
class QAbstractItemModel;
class QLabel;
class QListView;
class QPainter;
class QStyleOptionViewItem;
class QWidget;

// What the shift and order lists share: the card their delegates paint, the
// texts on it, the list view that shows the cards and the page shown when
// there is nothing to list.
namespace ListCard {

// The card's rounded face and its border (the primary colour under the mouse).
void paintFrame(QPainter* painter, const QStyleOptionViewItem& option, const QRect& card);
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

}  // namespace ListCard
