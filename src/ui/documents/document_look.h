#pragma once

#include "core/payments/payment.h"
#include "core/payments/payment_reconciliation.h"

#include <QColor>
#include <QString>
#include <cstddef>
#include <vector>

class BusyRing;
class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QObject;
class QVBoxLayout;
class QWidget;

// The colours and small pieces the screens of documents with lines share
// (vendor bills, customer invoices, quotations and sale orders, supplier
// returns): their lists, details, forms and dialogs.
namespace DocumentLook {

inline const QColor kGrey{0xFF757575};
inline const QColor kBlue{0xFF1976D2};
inline const QColor kRed{0xFFD32F2F};
inline const QColor kOrange{0xFFF57C00};
inline const QColor kDarkOrange{0xFFE65100};
inline const QColor kGreen{0xFF388E3C};
inline const QColor kPurple{0xFF714B67};

// A payment's own state as its badge names it ("Draft", "Posted",
// "Reconciled", "Cancelled"; another state as stored).
QString paymentRecordStateText(const QObject* context, const QString& state);
// The question before a settlement of amount with a document is undone.
QString unreconcileQuestion(const QObject* context, const QString& amount, const QString& document);
// "3 items": the number of a document's lines, in the language above context.
QString itemsText(const QObject* context, std::size_t count);
// A small rounded label of plain text in the colour.
QLabel* badge(QWidget* parent, const QString& text, const QColor& color);
// A plain-text label; with a role the theme colours it ("secondary").
QLabel* text(QWidget* parent, const QString& text, const char* role = nullptr);
// A bar's flat icon button (named name) of the icon in the colour.
QToolButton* barIcon(QWidget* parent, const char* name, const char* icon, const QColor& color = kGrey);
// A step's button (named name) filled with the colour, its text white and
// bold; padding: above and below the text, in pixels; disabled: the style
// sheet's rules while it is disabled.
QPushButton* filledButton(QWidget* parent, const char* name, const QColor& color, int padding, const char* disabled);
// A card of the theme's card surface, named when a name is given.
QFrame* card(QWidget* parent, const char* name = nullptr);
// One line of a document's details: a card (named name) with the product in
// bold over its amounts (secondary, named amountsName when given), and the
// line's total in bold at its end.
QFrame* lineCard(QWidget* parent, const char* name, const QString& product, const QString& amounts,
                 const QString& total, const char* amountsName = nullptr);
// A page's scrolling body below its bar: a frameless scroll area added to the
// page's outer column, and the column of the body inside it.
QVBoxLayout* scrolledBody(QWidget* page, QVBoxLayout* outer, int spacing);
// The bar over a document's form: the purple save button, the ring that
// stands in for it while it saves (hidden), the discard button, then a
// stretch after which the form may add its own buttons. The caller adds
// the row to its page and connects the buttons.
struct FormBar {
    QHBoxLayout* row;
    QPushButton* save;
    BusyRing* saving;
    QPushButton* discard;
};
FormBar formBar(QWidget* form, const char* saveName, const char* discardName);
// A value with its caption, as a details card shows it; host, when there is
// one, holds both and is shown or hidden with them.
struct Captioned {
    QLabel* caption = nullptr;
    QLabel* value = nullptr;
    QWidget* host = nullptr;
};
// Takes every item out of rows: their widgets are hidden at once and
// deleted later.
void clearRows(QLayout* rows);
// What a document's details say of the payment behind one of its settlement
// rows: the payment's number and method when it is among the document's
// payments, else "Payment #<id>" and "Reconciliation".
struct SettledBy {
    QString name;
    QString method;
};
SettledBy settledBy(const QObject* context, const PaymentReconciliation& row, const std::vector<Payment>& payments);
// A dialog's column with its bold title (the window title) on top.
QVBoxLayout* dialogColumn(QDialog* dialog);
// A list's empty state: a large receipt icon over a grey text (emptyText).
QWidget* emptyState(QStackedWidget* pages, const char* objectName, QLabel*& emptyText);
// A number written as the screens show quantities and prices: plain decimal
// form, a whole number with ".0" (2 → 2.0, 2.5 → 2.5).
QString plainNumber(double value);

}  // namespace DocumentLook
