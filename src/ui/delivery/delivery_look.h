#pragma once

#include <QColor>
#include <QString>

class CurrencyFormat;
class QDialog;
class QHBoxLayout;
class QIcon;
class QLabel;
class QObject;
class QPushButton;
class QVBoxLayout;
class QWidget;

// What the delivery board and its dialogs share: money as the price symbol,
// a blank and two decimals, set apart left to right in Arabic; the dialogs'
// frame that follows the theme, their title and their row of buttons.
class DeliveryLook {
public:
    DeliveryLook() = delete;

    static const QColor kOrange;
    // The snack bars of failures and of successes.
    static const QColor kRed;
    static const QColor kGreen;

    // The localized price symbol (the currency format's without texts), a
    // blank and the amount with two decimals.
    static QString money(const QWidget* where, const CurrencyFormat& currency, double amount);

    // Names the dialog, makes it modal and gives it the theme's dialog look
    // and at least this width.
    static void setUpDialog(QDialog* dialog, const QString& objectName, int minimumWidth);
    // The dialog's title, in its window bar and as its heading.
    static QLabel* title(QDialog* dialog, const QString& text);
    // A plain label in this style.
    static QLabel* label(const QString& text, QWidget* parent, const QString& style = {});
    // The buttons at the end of a dialog, Cancel first.
    static QHBoxLayout* buttonRow(QPushButton* cancel, QPushButton* confirm);
    // A two-line choice of a dialog: its icon (28 pixels) before the lines,
    // on a card of the current theme.
    static void choiceCard(QPushButton* card, const QIcon& icon, const QString& lines);
    // A "Cancel" that rejects the dialog.
    static QPushButton* cancelButton(QDialog* dialog);
    // The accent as the current theme draws it, as style-sheet text.
    static QString accent(const QColor& color);

    // An empty list: a large grey icon over a grey line (named "emptyText"),
    // and a smaller second line when one is given (named "emptyHint").
    static QWidget* emptyState(const QString& icon, const QString& text, QWidget* parent, bool withHint = false);
    // A list's page: the cards in a scroll area, over the empty state (and
    // above `below`, when given); list gets the cards' column.
    static QWidget* listPage(QWidget* empty, QVBoxLayout*& list, QWidget* below, QWidget* parent);
};
