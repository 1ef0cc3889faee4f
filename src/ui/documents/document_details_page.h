#pragma once

#include "core/document_screens/document_screen_state.h"
#include "core/payments/payment_method.h"
#include "core/payments/payment_reconciliation.h"
#include "ui/documents/register_payment_dialog.h"
#include "ui/shell/frame_services.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class CurrencyFormat;
class QColor;
class QEvent;
class QToolButton;
class QVBoxLayout;

namespace LayoutBuilder {
class Item;
}

// The frame of a document's details (a vendor bill's, a customer invoice's,
// a quotation's or sale order's): the page in its theme's window colour, a
// bar whose back arrow, pointing back in the page's direction, takes the
// page away, and a scrolling body of cards under it. A document's details
// build their bar and cards, draw them from their state (its changed() and
// busyChanged()), and draw them again in retranslate() when the language
// changes.
//
// A page follows its state: it draws the document again on every changed()
// and its buttons on every busyChanged().
//
// What the documents that are paid do alike is here too: the payment's
// dialog (or, while the shop has no payment method, where one is made) and
// the question before a settlement is undone, with what their ends show.
class DocumentDetailsPage : public QWidget {
    Q_OBJECT
public:
    using Outcome = DocumentScreenState::Outcome;

    QToolButton* backButton() const { return back_; }
    // A step of the state runs.
    bool isBusy() const { return state_ && state_->isBusy(); }
    // What the page opens with is being read.
    bool isLoading() const { return state_ && state_->isLoading(); }
    // The payment's dialog while it is open, else null.
    RegisterPaymentDialog* paymentDialog() const { return paymentDialog_; }

Q_SIGNALS:
    // An action ended, with what it showed.
    void actionFinished(bool ok, const QString& message);
    // The page was taken away; reload: the list reads again.
    void closed(bool reload);

protected:
    // reloadOnBack: what closed() says when the back arrow takes the page away.
    DocumentDetailsPage(const char* name, bool reloadOnBack, QWidget* parent);

    // The page's column: the bar, then the scrolling body; gives the body's column.
    QVBoxLayout* frame(const LayoutBuilder::Item& bar, int spacing);
    // The back arrow, on host.
    QToolButton* makeBack(QWidget* host);
    // The back arrow pointing back in the page's direction.
    void showBackArrow();
    // The message in a snack bar of that colour (none when empty), and actionFinished.
    void finishAction(bool ok, const QString& message, const QColor& color);
    // Takes the page away as a deletion does: closed(true), the message over
    // the page under it.
    void leaveDeleted(const QString& message, const QColor& color);

    // Draws the page from state from now on: showDocument() on its
    // changed(), showButtons() on its busyChanged().
    void follow(DocumentScreenState& state);
    // The document as the state holds it, and then its buttons.
    virtual void showDocument() = 0;
    // Which buttons are shown and enabled.
    virtual void showButtons() = 0;
    // The texts and everything they show, drawn again.
    virtual void retranslate() = 0;
    void changeEvent(QEvent* event) override;

    // What a payment asks and does.
    struct PaymentAsk {
        RegisterPaymentDialog::Due due;
        RegisterPaymentDialog::Wording wording;
        std::vector<PaymentMethod> methods;
        // Records the payment; ended once it is recorded or failed.
        std::function<void(const PaymentMethod&, double amount, DocumentScreenState::Ended)> pay;
        // After the payment was recorded (the dialog has closed).
        std::function<void()> paid;
    };
    // The payment's dialog; without methods, where they are made, and
    // afterwards reload (which reads the methods again).
    void askPayment(PaymentAsk ask, const CurrencyFormat& currency, const FrameServices& frame,
                    std::function<void()> reload);
    // The question before the settlement is undone; yes runs undo with the
    // row's id.
    void askUnreconcile(const PaymentReconciliation& row, const CurrencyFormat& currency,
                        std::function<void(long long id)> undo);
    // What the end of an unreconcile shows.
    void unreconciled(const Outcome& outcome);
    // The question (a dialog named name, its Cancel beside yes) while no
    // step runs; yes runs answer.
    void ask(const char* name, const QString& title, const QString& question, const QString& yes, bool danger,
             std::function<void()> answer);

private:
    DocumentScreenState* state_ = nullptr;
    bool reloadOnBack_;
    QToolButton* back_ = nullptr;
    QPointer<RegisterPaymentDialog> paymentDialog_;
};
