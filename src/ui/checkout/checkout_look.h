#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The shared look of the checkout dialogs: their colours, the header band
// with its icon, title and close button, cards, and the label/amount rows.
// Surfaces, lines and texts take the application's palette, so the dialogs
// follow the light or dark theme.
class CheckoutLook {
public:
    static const QColor kRed;
    static const QColor kOrange;
    static const QColor kGreen;
    static const QColor kBlue;
    static const QColor kGrey;

    CheckoutLook() = delete;

    // A header: the icon (a Material icon name), the title and, under it, the
    // subtitle when given, and a close button at the far end.
    static QWidget* header(QWidget* parent, const QString& icon, QLabel* title, QLabel* subtitle, QPushButton* close);
    // The body of a dialog, scrolling up and down, as wide as the dialog.
    static QWidget* scrolling(QWidget* parent, QWidget* body);
    // A framed card with rounded corners.
    static QFrame* card(QWidget* parent, const QString& objectName);
    // A label on the leading side and a value on the trailing side.
    static QHBoxLayout* row(QLabel* label, QLabel* value);
    // A plain-text label; bold and of that pixel size when asked.
    static QLabel* text(QWidget* parent, const QString& text, int pixelSize = 0, bool bold = false);
    static void setColor(QLabel* label, const QColor& color);
    static QFrame* divider(QWidget* parent);
    // A small icon label of the Material set.
    static QLabel* icon(QWidget* parent, const QString& name, int size, const QColor& color);
    // The filled main button and the outlined secondary one of a footer.
    static void primary(QPushButton* button);
    static void secondary(QPushButton* button);
};
