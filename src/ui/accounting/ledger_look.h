#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The colours and the small pieces the ledger's lists and forms share: the
// round badge of a card, the action bar of a form (a raised save button and
// an outlined one beside it), a field's caption and error line, and the
// closing of a form's page.
class LedgerLook {
public:
    LedgerLook() = delete;

    static const QColor kPurple;
    static const QColor kDeepPurple;
    static const QColor kBlue;
    static const QColor kGreen;
    static const QColor kRed;
    static const QColor kOrange;
    static const QColor kTeal;
    static const QColor kGrey;

    // A circle of `color` with white text (the first letter of a code) or,
    // when `icon` is given, that white icon in it.
    static QLabel* badge(QWidget* parent, const QColor& color, const QString& text, const QString& icon = {});

    // "code - name", the code read left to right and the name in its own
    // direction, so that neither moves the other in either language.
    static QString codeAndName(const QString& code, const QString& name);
    // An account's or a journal's type as the screens name it, in the
    // language above context, in capitals where the language has them; a
    // type without a name of its own shows as stored, in capitals.
    static QString accountTypeLabel(const QObject* context, const QString& type);
    static QString journalTypeLabel(const QObject* context, const QString& type);

    // An amount as the ledger's reports write it, whatever the language:
    // "," between thousands, "." and the branch currency's decimals, a
    // leading minus sign, no currency symbol, ASCII digits (1,234.50 and
    // -1,234.50; 1,234.500 at three decimals).
    static QString amount(double value);
    // The same without the sign (what goes after a currency symbol).
    static QString unsignedAmount(double value);
    // Whether the amount is below zero at the branch currency's scale: what
    // amount() writes with a minus sign.
    static bool isNegative(double value);

    // A form's bar: [save, outlined, stretch]; a refresh button goes at its end
    // when asked for. The buttons are made here; the caller names their texts.
    struct FormBar {
        QFrame* bar = nullptr;
        QPushButton* save = nullptr;
        QPushButton* outlined = nullptr;
        QToolButton* refresh = nullptr;
    };
    static FormBar formBar(QWidget* parent, bool withRefresh);

    // A caption above a field and a red line below it, hidden while empty.
    static QLabel* caption(QWidget* parent, const QString& objectName);
    static QLabel* errorLine(QWidget* parent, const QString& objectName);
    static void setError(QLabel* line, const QString& text);

    // Paints `page` (named `objectName`) in the page colour of the current
    // theme and follows the theme: fields, outlined buttons (property
    // "outlined"), the partner choice (property "picker") and texts.
    static void followTheme(QWidget* page, const QString& objectName);

    // Takes the page that holds `form` (the form or the frame around it) off
    // the navigator that shows it, when it is the top page. Nothing happens
    // outside a navigator.
    static void closePage(QWidget* form);
};
