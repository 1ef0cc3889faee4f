/*
 * Builds the modal window that divides one amount over several payment methods and keeps its
 * widgets in step with a SplitPaymentState. That state holds the lines, the selected method and
 * the amount text, and it decides what may be added or completed. Input handlers write into the
 * state, addPaymentLine() and removePaymentLine() change its lines, and refresh() then redraws the
 * totals, the method list, the buttons and the line cards from it. The constructor therefore
 * builds the layouts first and calls refresh() last.
 */
#include "ui/checkout/split_payment_dialog.h"

#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/checkout/checkout_look.h"
#include "ui/checkout/payment_icons.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using L = AppLocalizations;
}

// The formatter is kept by reference and must outlive the dialog. state_ is declared before
// currency_, so its scale is read from the parameter and not from the member, which is not bound
// yet at that point.
SplitPaymentDialog::SplitPaymentDialog(double totalAmount, std::vector<PaymentMethod> paymentMethods,
                                       const QString& orderName, bool hasCustomer, const CurrencyFormat& currency,
                                       QWidget* parent)
    : QDialog(parent),
      state_(totalAmount, std::move(paymentMethods), hasCustomer, currency.scale()),
      currency_(currency),
      paid_(CheckoutLook::text(this, {}, 15)),
      remaining_(CheckoutLook::text(this, {}, 16, true)),
      methods_(new QComboBox(this)),
      amount_(new QLineEdit(this)),
      add_(new QPushButton(L::in(this).buttonAdd(), this)),
      breakdownHeading_(CheckoutLook::text(this, L::in(this).splitPaymentBreakdown(), 15, true)),
      breakdown_(new QVBoxLayout),
      cancel_(new QPushButton(L::in(this).cancel(), this)),
      complete_(new QPushButton(this))
{
    using namespace LayoutBuilder;
    setObjectName(QStringLiteral("splitPaymentDialog"));
    setModal(true);
    const QString title = L::in(this).paymentDialogTitle();
    setWindowTitle(title);
    setFixedWidth(600);
    setMaximumHeight(700);
    resize(600, 640);

    auto* close = new QPushButton(this);
    auto* subtitle = CheckoutLook::text(
        this, L::in(this).orderLabel() + QStringLiteral(": ") + BidiText::leftToRightIn(this, orderName), 13);
    auto* header =
        CheckoutLook::header(this, QStringLiteral("payment"), CheckoutLook::text(this, title), subtitle, close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* scroll = CheckoutLook::scrolling(this, buildBody(totalAmount));

    cancel_->setObjectName(QStringLiteral("cancelButton"));
    CheckoutLook::secondary(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    complete_->setObjectName(QStringLiteral("completeButton"));
    CheckoutLook::primary(complete_);
    // refresh() already disables this button when canComplete() is false. Asking the state again
    // ties acceptance to the lines themselves and not to how the button was last drawn.
    connect(complete_, &QPushButton::clicked, this, [this] {
        if (state_.canComplete()) accept();
    });
    Column{
        header,
        Stretched{scroll, 1},
        Row{Stretched{cancel_, 1}, Stretched{complete_, 2}}.spacing(12).margins(20, 8, 20, 16),
    }
        .spacing(0)
        .noMargins()
        .attachTo(this);

    // refresh() leaves the amount field alone so that it can't overwrite typing. Whoever changes
    // the state's amount text has to copy it into the field, as here and in the add and remove
    // methods.
    amount_->setText(state_.amountText());
    refresh();
}

QWidget* SplitPaymentDialog::buildBody(double totalAmount)
{
    using namespace LayoutBuilder;
    auto* body = new QWidget(this);
    QFrame* summary = buildSummary(body, totalAmount);
    methods_->setObjectName(QStringLiteral("methodBox"));
    methods_->setMinimumHeight(40);
    // activated comes from a choice by the user and not from clear() or setCurrentIndex(), so
    // rebuilding the list in refresh() doesn't select a method. The refreshing_ test guards the
    // same rule. The item data is the method's id, which stays right when positions in the list
    // shift.
    connect(methods_, &QComboBox::activated, this, [this](int index) {
        if (refreshing_ || index < 0) return;
        state_.selectMethod(methods_->itemData(index).toLongLong());
    });
    amount_->setObjectName(QStringLiteral("amountField"));
    amount_->setMinimumHeight(40);
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // textEdited fires for typing but not for setText(), so amounts written by the dialog don't
    // come back through this handler.
    connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) { state_.setAmountText(text); });
    connect(amount_, &QLineEdit::returnPressed, this, &SplitPaymentDialog::addPaymentLine);
    add_->setObjectName(QStringLiteral("addButton"));
    add_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white));
    CheckoutLook::primary(add_);
    connect(add_, &QPushButton::clicked, this, &SplitPaymentDialog::addPaymentLine);
    breakdown_->setSpacing(8);
    Column{
        summary,
        CheckoutLook::text(body, L::in(this).paymentSelectMethod(), 15, true),
        methods_,
        CheckoutLook::text(body, L::in(this).paymentEnterAmount(), 15, true),
        Row{Stretched{amount_, 1}, CheckoutLook::text(body, L::in(this).currencyEGP(), 15), add_},
        breakdownHeading_,
        breakdown_,
        Stretch{},
    }
        .spacing(12)
        .margins(20, 16, 20, 16)
        .attachTo(body);
    return body;
}

// The amount due is fixed for the life of the dialog and is written once here. The paid and
// remaining labels are members because refresh() rewrites them after each change.
QFrame* SplitPaymentDialog::buildSummary(QWidget* parent, double totalAmount)
{
    auto* summary = CheckoutLook::card(parent, QStringLiteral("splitSummary"));
    paid_->setObjectName(QStringLiteral("amountPaidValue"));
    remaining_->setObjectName(QStringLiteral("remainingValue"));
    LayoutBuilder::Column{
        CheckoutLook::row(CheckoutLook::text(summary, L::in(this).paymentAmountDue(), 15, true),
                          CheckoutLook::text(summary, currency_.format(totalAmount), 16, true)),
        CheckoutLook::divider(summary),
        CheckoutLook::row(CheckoutLook::text(summary, L::in(this).paymentAmountPaid(), 15), paid_),
        CheckoutLook::row(CheckoutLook::text(summary, L::in(this).remaining(), 15, true), remaining_),
    }
        .margins(16, 12, 16, 12)
        .attachTo(summary);
    return summary;
}

// With two lines, 0 and 1 give a button, while -1 and 2 give null. Don't hold on to the pointer:
// refresh() replaces all these buttons.
QPushButton* SplitPaymentDialog::removeButton(int index) const
{
    return index >= 0 && index < static_cast<int>(removeButtons_.size()) ? removeButtons_[index] : nullptr;
}

// The switch has no default, so a compiler that warns about unhandled enum values points here when
// a new refusal is added.
void SplitPaymentDialog::showRefusal(SplitPaymentState::Refusal refusal)
{
    using R = SplitPaymentState::Refusal;
    switch (refusal) {
        case R::none:
            return;
        case R::methodRequired:
            SnackBar::showMessage(this, L::in(this).paymentMethodRequired());
            return;
        case R::customerRequired:
            SnackBar::showColored(this, L::in(this).customerAccountRequiresCustomer(), CheckoutLook::kRed);
            return;
        case R::methodAlreadyUsed:
            SnackBar::showColored(this, L::in(this).splitPaymentMethodAlreadyUsed(), CheckoutLook::kOrange);
            return;
        case R::invalidAmount:
            SnackBar::showMessage(this, L::in(this).paymentInvalidAmount());
            return;
        case R::exceedsRemaining:
            SnackBar::showColored(this,
                                  L::in(this).splitPaymentExceedsRemaining(currency_.format(state_.remainingAmount())),
                                  CheckoutLook::kOrange);
            return;
    }
}

// A refusal returns before the field is rewritten, so the typed amount stays there to be
// corrected. After a success the field takes the amount text the state now holds.
void SplitPaymentDialog::addPaymentLine()
{
    // Text put into the field by code doesn't emit textEdited, so the state may not have it yet.
    // Copying it here makes the line use what the field shows.
    state_.setAmountText(amount_->text());
    const auto refusal = state_.addPaymentLine();
    if (refusal != SplitPaymentState::Refusal::none) {
        showRefusal(refusal);
        return;
    }
    amount_->setText(state_.amountText());
    refresh();
}

void SplitPaymentDialog::removePaymentLine(int index)
{
    // This must come before the cast: -1 as std::size_t would become the largest possible index.
    if (index < 0) return;
    state_.removePaymentLine(static_cast<std::size_t>(index));
    amount_->setText(state_.amountText());
    refresh();
}

void SplitPaymentDialog::refresh()
{
    refreshing_ = true;
    paid_->setText(currency_.format(state_.totalPaid()));
    const double remaining = state_.remainingAmount();
    remaining_->setText(currency_.format(remaining));
    // Orange while another line can still be added, green once none can.
    CheckoutLook::setColor(remaining_, state_.canAddLine() ? CheckoutLook::kOrange : CheckoutLook::kGreen);

    methods_->clear();
    // Stays -1 when no method is selected or the selected one is no longer offered, and the box
    // then shows no choice.
    int current = -1;
    for (const auto& method : state_.availablePaymentMethods()) {
        methods_->addItem(MaterialIcons::icon(paymentIconName(method.type), 20, CheckoutLook::kBlue), method.name,
                          QVariant::fromValue(method.id.value_or(0)));
        if (state_.selectedMethod() && state_.selectedMethod()->id == method.id) current = methods_->count() - 1;
    }
    methods_->setCurrentIndex(current);

    add_->setEnabled(state_.canAddLine());
    complete_->setEnabled(state_.canComplete());
    complete_->setText(state_.isFullyPaid() ? L::in(this).paymentComplete()
                                            : L::in(this).splitPaymentAddMore(
                                                  BidiText::leftToRightIn(this, currency_.format(remaining))));

    // takeAt() hands over the layout item but leaves its widget alive, so both need removing. The
    // widgets go through deleteLater() because refresh() can be running inside the click of a
    // delete button on one of these cards, and deleting it at once would destroy the sender during
    // its own signal.
    while (QLayoutItem* item = breakdown_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    // The old buttons are about to be deleted with their cards, so their pointers must go before
    // the new ones are collected.
    removeButtons_.clear();
    const auto& lines = state_.lines();
    breakdownHeading_->setVisible(!lines.empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto* card = CheckoutLook::card(this, QStringLiteral("splitLine%1").arg(i));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 8, 8);
        row->addWidget(CheckoutLook::icon(card, QStringLiteral("check_circle"), 20, CheckoutLook::kGreen));
        row->addWidget(CheckoutLook::text(card, lines[i].paymentMethodName, 15), 1);
        row->addWidget(CheckoutLook::text(card, currency_.format(lines[i].amount), 15, true));
        auto* remove = new QPushButton(card);
        remove->setObjectName(QStringLiteral("removeLineButton"));
        remove->setFlat(true);
        // Push buttons in a dialog are auto-default, so without this Enter could trigger a
        // deletion.
        remove->setAutoDefault(false);
        remove->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 20, CheckoutLook::kRed));
        connect(remove, &QPushButton::clicked, this, [this, i] { removePaymentLine(static_cast<int>(i)); });
        row->addWidget(remove);
        removeButtons_.push_back(remove);
        breakdown_->addWidget(card);
        // A child created after its parent is visible starts out hidden.
        card->show();
    }
    // Runs on every refresh because the line cards and their labels are new each time.
    LeadingAlignment::apply(this);
    refreshing_ = false;
}
