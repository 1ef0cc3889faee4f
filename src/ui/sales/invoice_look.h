#pragma once

#include "core/payments/payment.h"
#include "core/payments/payment_reconciliation.h"

#include <QColor>
#include <QString>
#include <vector>

class BusyRing;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QStackedWidget;
class QObject;
class QVBoxLayout;
class QWidget;

// The colours and small pieces the sales documents' screens share.
namespace InvoiceLook {

inline const QColor kGrey{0xFF757575};
inline const QColor kBlue{0xFF1976D2};
inline const QColor kRed{0xFFD32F2F};
inline const QColor kOrange{0xFFF57C00};
inline const QColor kDarkOrange{0xFFE65100};
inline const QColor kGreen{0xFF388E3C};
inline const QColor kPurple{0xFF714B67};

// Grey for "draft", blue for "confirmed", red for "cancel", grey otherwise.
QColor stateColor(const QString& state);
// An invoice's state as its badge writes it, in capitals ("DRAFT",
// "CONFIRMED", "CANCELLED"; another state as stored).
QString stateText(const QObject* context, const QString& state);
// A sale order's stage by name and colour: Quotation orange, order blue,
// Invoice Created green; any other stage, cancelled included, as stored in grey.
QString stageText(const QObject* context, const QString& stage);
QColor stageColor(const QString& stage);
// A payment's own state as its badge names it ("Draft", "Posted",
// "Reconciled", "Cancelled"; another state as stored).
QString paymentRecordStateText(const QObject* context, const QString& state);
// The payment state's name ("Not Paid", "Partially Paid", "Paid"; another
// state as stored) and its colour.
QString paymentStateText(const QObject* context, const QString& paymentState);
QColor paymentStateColor(const QString& paymentState);
// The question before a settlement of amount with a document is undone.
QString unreconcileQuestion(const QObject* context, const QString& amount, const QString& document);
// "3 items": the number of a document's lines, in the language above context.
QString itemsText(const QObject* context, std::size_t count);
// A small rounded label of plain text in the colour.
QLabel* badge(QWidget* parent, const QString& text, const QColor& color);
// A plain-text label; with a role the theme colours it ("secondary").
QLabel* text(QWidget* parent, const QString& text, const char* role = nullptr);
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
// A form's products heading, after a gap: its title, then at its end the
// button that adds products ("addProducts"), which the caller connects.
void addProductsHeading(QVBoxLayout* body, QLabel*& title, QPushButton*& add);
// A form's lines: the line that says there are none ("noProductsAdded") and
// the column of the rows (no margins), each added to the body.
void addLineRows(QVBoxLayout* body, QLabel*& none, QWidget*& host, QVBoxLayout*& rows);
// A form's total: a card with the caption (bold) and, at its end, the
// amount (large and bold, named amountName), added to the form's body.
void addTotalCard(QVBoxLayout* body, QLabel*& caption, QLabel*& amount, const char* amountName);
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
SettledBy settledBy(const PaymentReconciliation& row, const std::vector<Payment>& payments);
// A dialog's column with its bold title (the window title) on top.
QVBoxLayout* dialogColumn(QDialog* dialog);
// A list's empty state: a large receipt icon over a grey text (emptyText).
QWidget* emptyState(QStackedWidget* pages, const char* objectName, QLabel*& emptyText);
// A number written as the screens show quantities and prices: plain decimal
// form, a whole number with ".0" (2 → 2.0, 2.5 → 2.5).
QString plainNumber(double value);

}  // namespace InvoiceLook
