/*
 * Carries what document pages share: the column with its bar, the link to the state, the way back,
 * and the questions asked before an action. A page builds its frame and back arrow and then
 * follows a state, whose signals call the page's own drawing methods. Questions open without
 * blocking, so their answers arrive later through callbacks. Results are shown in a snack bar,
 * reported through actionFinished(), or both.
 */
#include "ui/documents/document_details_page.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/shell/navigator.h"
#include "ui/shell/payment_methods_hint.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

}  // namespace

DocumentDetailsPage::DocumentDetailsPage(const char* name, bool reloadOnBack, QWidget* parent)
    : QWidget(parent),
      reloadOnBack_(reloadOnBack)
{
    setObjectName(QString::fromLatin1(name));
    // The frame paints its body white; the page takes its theme's window colour.
    setAutoFillBackground(true);
}

// Installs the page's only layout, so it is called once per page.
QVBoxLayout* DocumentDetailsPage::frame(const LayoutBuilder::Item& bar, int spacing)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    bar.addTo(outer);
    return DocumentLook::scrolledBody(this, outer, spacing);
}

// Only connects and draws nothing yet, so the first drawing comes with the state's next signal or
// from the page itself. The state is not owned here; until it is set, isBusy() and isLoading()
// answer false.
void DocumentDetailsPage::follow(DocumentScreenState& state)
{
    state_ = &state;
    connect(&state, &DocumentScreenState::changed, this, &DocumentDetailsPage::showDocument);
    connect(&state, &DocumentScreenState::busyChanged, this, &DocumentDetailsPage::showButtons);
}

QToolButton* DocumentDetailsPage::makeBack(QWidget* host)
{
    back_ = new QToolButton(host);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setAutoRaise(true);
    connect(back_, &QToolButton::clicked, this, [this] {
        // The signal goes out before the page is popped. Without a navigator above the page, the
        // signal is all that happens.
        Q_EMIT closed(reloadOnBack_);
        if (Navigator* navigator = Navigator::of(this)) navigator->pop();
    });
    return back_;
}

// Needs makeBack() first, which creates the button without an icon. In a right-to-left page, back
// is to the right, hence the forward arrow.
void DocumentDetailsPage::showBackArrow()
{
    const bool rtl = BidiText::rightToLeft(this);
    back_->setIcon(MaterialIcons::icon(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 20,
                                       DocumentLook::kGrey));
}

void DocumentDetailsPage::finishAction(bool ok, const QString& message, const QColor& color)
{
    if (!message.isEmpty()) SnackBar::showColored(this, message, color);
    Q_EMIT actionFinished(ok, message);
}

// The snack bar is hosted by the navigator, or by the window when there is none, because this page
// is about to go and would take the message with it. The message is only shown: actionFinished()
// carries an empty text.
void DocumentDetailsPage::leaveDeleted(const QString& message, const QColor& color)
{
    Q_EMIT actionFinished(true, QString());
    Q_EMIT closed(true);
    Navigator* navigator = Navigator::of(this);
    QWidget* host = navigator ? static_cast<QWidget*>(navigator) : window();
    SnackBar::showColored(host, message, color);
    if (navigator) navigator->pop();
}

void DocumentDetailsPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void DocumentDetailsPage::askPayment(PaymentAsk ask, const CurrencyFormat& currency, const FrameServices& frame,
                                     std::function<void()> reload)
{
    if (ask.methods.empty()) {
        PaymentMethodsHint::offer(this, frame, std::move(reload));
        return;
    }
    // Kept by the dialog and run when the user confirms. It may run again after a failed payment,
    // so paid is copied into each attempt, not moved.
    auto record = [this, pay = std::move(ask.pay), paid = std::move(ask.paid)](
                      const PaymentMethod& method, double amount, RegisterPaymentDialog::Done done) {
        // Read when the payment starts, not when the function is made, as paymentDialog_ is set
        // further down. The dialog deletes itself on closing, and the guarded pointer then turns
        // null, so a late result skips done but still reaches paid() or actionFinished().
        QPointer<RegisterPaymentDialog> asked = paymentDialog_;
        pay(method, amount, [this, asked, done, paid](const Outcome& outcome) {
            // No value tells the dialog of success; a text is the reason for the failure.
            if (asked) done(outcome.ok() ? std::nullopt : std::optional<QString>(outcome.message));
            if (outcome.ok()) {
                paid();
            } else {
                Q_EMIT actionFinished(false, outcome.message);
            }
        });
    };
    auto* dialog =
        new RegisterPaymentDialog(ask.due, ask.wording, std::move(ask.methods), currency, std::move(record), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    paymentDialog_ = dialog;
    dialog->open();
}

void DocumentDetailsPage::askUnreconcile(const PaymentReconciliation& row, const CurrencyFormat& currency,
                                         std::function<void(long long id)> undo)
{
    const QString question =
        DocumentLook::unreconcileQuestion(this, BidiText::leftToRightIn(this, currency.format(row.allocatedAmount)),
                                          BidiText::leftToRightIn(this, row.invoiceName));
    auto* ask = new ConfirmationDialog(this, L::in(this).confirm(), question, L::in(this).cancel(),
                                       L::in(this).unreconcile(), true);
    ask->setObjectName(QStringLiteral("unreconcileQuestion"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    // The id is copied out because open() returns at once and row is only a reference. A row
    // without an id passes 0.
    connect(ask, &QDialog::accepted, this, [undo = std::move(undo), id = row.id.value_or(0)] { undo(id); });
    ask->open();
}

// A refusal shows a fixed text, while a failure puts the outcome's own message into the text.
void DocumentDetailsPage::unreconciled(const Outcome& outcome)
{
    switch (outcome.kind) {
        case Outcome::Kind::done:
            finishAction(true, L::in(this).reconciliationCancelledSuccessfully(), DocumentLook::kGreen);
            break;
        case Outcome::Kind::refused:
            finishAction(false, L::in(this).failedToCancelReconciliation(), DocumentLook::kRed);
            break;
        case Outcome::Kind::failed:
            finishAction(false, L::in(this).errorMessage(outcome.message), DocumentLook::kRed);
            break;
    }
}

void DocumentDetailsPage::ask(const char* name, const QString& title, const QString& question, const QString& yes,
                              bool danger, std::function<void()> answer)
{
    // While a step of the state runs, the request is dropped without a dialog. Cancelling later
    // runs nothing, since only accepted is connected.
    if (isBusy()) return;
    auto* dialog = new ConfirmationDialog(this, title, question, L::in(this).cancel(), yes, danger);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, std::move(answer));
    dialog->open();
}
