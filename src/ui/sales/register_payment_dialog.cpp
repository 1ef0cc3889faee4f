/*
 * Builds a small payment form over an invoice's totals and checks the typed amount before handing
 * it to the caller's record function. The dialog records nothing itself: it locks its buttons,
 * waits for the callback, then accepts or shows the error and unlocks for another try. The
 * residual is read once in the constructor, and both the prefilled amount and the upper limit come
 * from that copy.
 */
#include "ui/sales/register_payment_dialog.h"

#include "core/l10n/app_localizations.h"
#include "core/payments/reconciliation_service.h"
#include "core/settings/currency_format.h"
#include "ui/sales/invoice_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/leading_alignment.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

using L = AppLocalizations;

}  // namespace

RegisterPaymentDialog::RegisterPaymentDialog(const CustomerInvoice& invoice, std::vector<PaymentMethod> methods,
                                             const CurrencyFormat& currency, Record record, QWidget* parent)
    : QDialog(parent),
      methods_(std::move(methods)),
      record_(std::move(record)),
      residual_(invoice.residual())
{
    setObjectName(QStringLiteral("registerPaymentDialog"));
    setWindowTitle(QStringLiteral("Register Payment"));
    setMinimumWidth(380);
    QVBoxLayout* column = InvoiceLook::dialogColumn(this);
    // Formats an amount and marks it left to right, so that its digits and sign keep their order
    // in a right-to-left layout.
    const auto money = [&](double v) { return BidiText::leftToRightIn(this, currency.format(v)); };
    column->addWidget(InvoiceLook::text(this, QStringLiteral("Total: ") + money(invoice.amountTotal)));
    column->addWidget(InvoiceLook::text(this, QStringLiteral("Paid: ") + money(invoice.amountPaid)));
    auto* remaining = InvoiceLook::text(this, QStringLiteral("Remaining: ") + money(residual_));
    remaining->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(remaining);
    column->addWidget(
        InvoiceLook::text(this, L::textOr(this, &L::paymentMethod, QStringLiteral("Payment Method")), "secondary"));
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("paymentMethod"));
    // Items go in the order of methods_, because confirmPayment() uses the box's index to look up
    // the method; sorting the box alone would pay with the wrong one.
    for (const PaymentMethod& m : methods_) method_->addItem(m.name);
    column->addWidget(method_);
    column->addWidget(
        InvoiceLook::text(this, L::textOr(this, &L::paymentAmount, QStringLiteral("Payment Amount")), "secondary"));
    auto* amountRow = new QHBoxLayout;
    amount_ = new QLineEdit(QString::number(residual_, 'f', 2), this);
    amount_->setObjectName(QStringLiteral("paymentAmount"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amountRow->addWidget(amount_, 1);
    amountRow->addWidget(InvoiceLook::text(this, L::textOr(this, &L::currencyEGP, QStringLiteral("EGP"))));
    column->addLayout(amountRow);
    error_ = InvoiceLook::text(this, {}, "error");
    error_->setObjectName(QStringLiteral("paymentError"));
    error_->hide();
    column->addWidget(error_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(L::textOr(this, &L::cancel, QStringLiteral("Cancel")), this);
    cancel_->setObjectName(QStringLiteral("cancelPayment"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    confirm_ = new QPushButton(QStringLiteral("Confirm Payment"), this);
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
    // The disabled button stops a second click, but this method is public, so the flag also stops
    // a direct call while a payment is under way.
    if (recording_) return;
    bool ok = false;
    const double amount = amount_->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(amount) || !(amount > 0) ||
        amount - residual_ > ReconciliationService::kAmountTolerance) {
        error_->setText(L::textOr(this, &L::invalidAmount, QStringLiteral("Invalid amount")));
        error_->show();
        return;
    }
    const int index = method_->currentIndex();
    // With no methods the box's index is -1, which must not reach methods_.
    if (index < 0 || index >= static_cast<int>(methods_.size())) return;
    error_->hide();
    // Set before record_ is called: if the callback ran at once, setting the flag afterwards would
    // leave the dialog locked.
    recording_ = true;
    confirm_->setEnabled(false);
    cancel_->setEnabled(false);
    record_(methods_[static_cast<std::size_t>(index)], amount, [this](std::optional<QString> failure) {
        recording_ = false;
        confirm_->setEnabled(true);
        cancel_->setEnabled(true);
        if (!failure) {
            accept();
            return;
        }
        error_->setText(QStringLiteral("Error creating payment: ") + *failure);
        error_->show();
    });
}
