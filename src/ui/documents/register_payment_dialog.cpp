/*
 * Builds the payment form from what a document owes and hands a checked amount to the caller's
 * recorder. The constructor works out the remainder once, shows it and puts it in the amount
 * field. confirmPayment() parses that field, checks it against the same remainder, then locks both
 * buttons until the recorder calls back. No failure in that callback accepts the dialog, while an
 * error unlocks it for another try.
 */
#include "ui/documents/register_payment_dialog.h"

#include "core/common/money.h"
#include "core/l10n/app_localizations.h"
#include "core/payments/document_payment.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

using L = AppLocalizations;

}  // namespace

// The remainder is subtracted as Money at the currency's scale, not as doubles. With a scale of 2,
// a total of 0.30 less 0.10 paid gives 0.20, where plain doubles would give 0.19999999999999998
// and that would become the limit for the amount.
RegisterPaymentDialog::RegisterPaymentDialog(Due due, const Wording& wording, std::vector<PaymentMethod> methods,
                                             const CurrencyFormat& currency, Record record, QWidget* parent)
    : QDialog(parent),
      methods_(std::move(methods)),
      record_(std::move(record)),
      invalidAmount_(wording.invalidAmount),
      residual_((Money::fromReal(due.total, currency.scale()) - Money::fromReal(due.paid, currency.scale())).toReal())
{
    setObjectName(QStringLiteral("registerPaymentDialog"));
    setWindowTitle(wording.title);
    setMinimumWidth(380);
    QVBoxLayout* column = DocumentLook::dialogColumn(this);
    // Figures are marked as left to right so that they keep their order inside right-to-left text.
    const auto money = [&](double v) { return BidiText::leftToRightIn(this, currency.format(v)); };
    column->addWidget(DocumentLook::text(this, L::in(this).total() + QStringLiteral(": ") + money(due.total)));
    auto* paid = DocumentLook::text(this, L::in(this).paidLabel() + QLatin1Char(' ') + money(due.paid));
    paid->setStyleSheet(QStringLiteral("color: %1;").arg(DocumentLook::kGreen.name()));
    column->addWidget(paid);
    auto* remaining = DocumentLook::text(this, L::in(this).remainingLabel() + QLatin1Char(' ') + money(residual_));
    remaining->setObjectName(QStringLiteral("paymentRemaining"));
    remaining->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(DocumentLook::kOrange.name()));
    column->addWidget(remaining);
    if (!wording.note.isEmpty()) {
        auto* note = new QFrame(this);
        note->setObjectName(QStringLiteral("paymentNote"));
        // The rule names the frame by its object name, so the icon and the text inside it do not
        // take the background too.
        note->setStyleSheet(
            QStringLiteral("QFrame#paymentNote { background: rgba(25, 118, 210, 30); border-radius: 6px; }"));
        auto* noteRow = new QHBoxLayout(note);
        noteRow->setContentsMargins(10, 8, 10, 8);
        noteRow->addWidget(MaterialIcons::label(note, QStringLiteral("check_circle"), 18, DocumentLook::kGreen));
        auto* noteText = DocumentLook::text(note, wording.note);
        noteText->setWordWrap(true);
        noteRow->addWidget(noteText, 1);
        column->addWidget(note);
    }
    column->addWidget(DocumentLook::text(this, L::in(this).paymentMethod(), "secondary"));
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("paymentMethod"));
    // Items go in the order of methods_, so an index in the box is an index in methods_.
    // confirmPayment() relies on this: the box must not be sorted or given extra entries.
    for (const PaymentMethod& m : methods_) method_->addItem(m.name);
    column->addWidget(method_);
    column->addWidget(DocumentLook::text(this, L::in(this).paymentAmount(), "secondary"));
    auto* amountRow = new QHBoxLayout;
    // The field holds the bare number, with the currency in a label beside it, because
    // confirmPayment() parses the whole text.
    amount_ = new QLineEdit(CurrencyFormat::amountText(residual_), this);
    amount_->setObjectName(QStringLiteral("paymentAmount"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amountRow->addWidget(amount_, 1);
    amountRow->addWidget(DocumentLook::text(this, L::in(this).currencyEGP()));
    column->addLayout(amountRow);
    error_ = DocumentLook::text(this, {}, "error");
    error_->setObjectName(QStringLiteral("paymentError"));
    error_->hide();
    column->addWidget(error_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(L::in(this).cancel(), this);
    cancel_->setObjectName(QStringLiteral("cancelPayment"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    confirm_ = new QPushButton(wording.confirm, this);
    confirm_->setObjectName(QStringLiteral("confirmPayment"));
    confirm_->setDefault(true);
    connect(confirm_, &QPushButton::clicked, this, &RegisterPaymentDialog::confirmPayment);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    column->addLayout(buttons);
    LeadingAlignment::apply(this);
}

void RegisterPaymentDialog::confirmPayment()
{
    // The disabled button already stops clicks; this stops a direct call to this public method
    // while a payment is being recorded.
    if (recording_) return;
    bool ok = false;
    const double amount = amount_->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(amount) || !DocumentPayment::acceptable(amount, residual_)) {
        error_->setText(invalidAmount_);
        error_->show();
        return;
    }
    const int index = method_->currentIndex();
    // A box without methods has index -1, and then nothing is recorded.
    if (index < 0 || index >= static_cast<int>(methods_.size())) return;
    error_->hide();
    // The state is set before record_ is called, so that a recorder calling back at once finds it
    // set and its reset is not overwritten afterwards.
    recording_ = true;
    confirm_->setEnabled(false);
    cancel_->setEnabled(false);
    // The callback uses the dialog and its widgets, so it must arrive on the UI thread while the
    // dialog exists.
    record_(methods_[static_cast<std::size_t>(index)], amount, [this](std::optional<QString> failure) {
        recording_ = false;
        confirm_->setEnabled(true);
        cancel_->setEnabled(true);
        // Only an absent value means recorded; an error with an empty text still counts as a
        // failure and keeps the dialog open.
        if (!failure) {
            accept();
            return;
        }
        error_->setText(L::in(this).errorCreatingPayment(*failure));
        error_->show();
    });
}
