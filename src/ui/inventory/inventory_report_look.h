#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <Qt>

class QFrame;
class QLabel;
class QPainter;
class QWidget;

// The colours and pieces the move history, the expiry report and the
// inventory dashboard share: Material tones that read on the light and the
// dark theme, cards on the theme's card colour and texts drawn in their own
// direction.
class InventoryReportLook {
public:
    InventoryReportLook() = delete;

    static const QColor kGreen;
    static const QColor kRed;
    static const QColor kBlue;
    static const QColor kOrange;
    static const QColor kAmber;
    static const QColor kPurple;
    static const QColor kTeal;
    static const QColor kGrey;

    // The colour as text and badges show it on the theme shown now: a
    // lighter tone on the dark theme, so that it reads on its cards.
    static QColor readable(const QColor& color);
    // An outlined card on the theme's card colour (followed when the theme changes).
    static QFrame* card(QWidget* parent, const QString& objectName);
    // A label for text from data or numbers: plain text, with its colour.
    static QLabel* label(QWidget* parent, const QString& objectName, int pixelSize = 0, bool bold = false);
    static void paintText(QLabel* label, const QColor& color);
    // A small rounded badge in the colour on a tint of it, centred text.
    static void drawBadge(QPainter* painter, const QRect& rect, const QString& text, const QColor& color);
    // Draws a text in its own direction inside rect, aligned as given
    // (absolute alignment: the caller mirrors for right to left).
    static void drawOwnText(QPainter* painter, const QRect& rect, Qt::Alignment alignment, const QString& text);
};
