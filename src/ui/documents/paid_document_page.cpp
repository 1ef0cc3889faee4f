/*
 * Joins a paid document's state to the settlement and payment cards drawn under it. A card's
 * button leads to askUnreconcile() with the row's index, then to the question, then to
 * unreconcile() with the settlement's id, and the outcome goes to unreconciled(). follow() and
 * addPayments() must run first, since they set the state and the cards that the other methods use
 * directly.
 */
#include "ui/documents/paid_document_page.h"

#include "core/l10n/app_localizations.h"
#include "ui/documents/document_look.h"

namespace {

using L = AppLocalizations;

}  // namespace

PaidDocumentPage::PaidDocumentPage(const char* name, QWidget* parent) : DocumentDetailsPage(name, true, parent) {}

PaidDocumentPage::~PaidDocumentPage() = default;

const std::vector<QPushButton*>& PaidDocumentPage::unreconcileButtons() const
{
    return payments_->unreconcileButtons();
}

void PaidDocumentPage::follow(PaidDocumentState& state)
{
    paid_ = &state;
    DocumentDetailsPage::follow(state);
    connect(&state, &DocumentScreenState::loaded, this, &PaidDocumentPage::paymentDataLoaded);
}

void PaidDocumentPage::addPayments(QVBoxLayout* body, const CurrencyFormat& currency, DocumentPaymentsPart::Look look)
{
    // Kept as an address for the later question, so the currency must outlive this page.
    currency_ = &currency;
    payments_ = std::make_unique<DocumentPaymentsPart>(this, body, currency, std::move(look));
}

void PaidDocumentPage::showPayments()
{
    payments_->show(paid_->paymentData(), [this](std::size_t index) { askUnreconcile(index); });
}

void PaidDocumentPage::enablePayments(bool enabled) { payments_->setEnabled(enabled); }

void PaidDocumentPage::loadPaymentData() { paid_->load(); }

void PaidDocumentPage::askUnreconcile(std::size_t index)
{
    // The index is looked up in the state at the time of the click. No row there, or a busy page,
    // ends the request without a question.
    const PaymentReconciliation* row = paid_->settlement(index);
    if (isBusy() || !row) return;
    // The qualified name is needed: this class's own askUnreconcile(index) hides the base one.
    DocumentDetailsPage::askUnreconcile(*row, *currency_, [this](long long id) { unreconcile(id); });
}

void PaidDocumentPage::unreconcile(long long reconciliationId)
{
    paid_->unreconcile(reconciliationId, [this](const Outcome& outcome) { unreconciled(outcome); });
}

void PaidDocumentPage::pdfMade(const Outcome& outcome, const Share& share, const QString& title)
{
    // outcome.message has two meanings: the error's text on failure, the made file's path on
    // success.
    if (!outcome.ok()) {
        finishAction(false, L::in(this).errorGeneratingPdf() + QStringLiteral(": ") + outcome.message,
                     DocumentLook::kRed);
        return;
    }
    // share may be empty; the action is reported as finished either way.
    if (share) share(this, outcome.message, title);
    Q_EMIT actionFinished(true, outcome.message);
}
