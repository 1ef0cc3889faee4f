/*
 * Holds what a user has chosen in a payment form and turns it into a Save, which carries either a
 * refusal or a payment ready to be stored. The base keeps the partner, the methods and the open
 * invoices, and has the checks that both forms share. Choosing a partner empties the invoices, and
 * a list loaded for another partner is turned away. Each form's save runs its checks in a fixed
 * order and stops at the first refusal; the collection form builds a posted customer payment, the
 * back office a draft or an edited one.
 */
#include "core/payments/payment_form_state.h"

#include "core/common/time.h"
#include "core/payments/reconciliation_service.h"

#include <algorithm>
#include <cmath>

// The body reads given_, as the parameter has been moved from. A partner id of 0 means none, so
// partnerId_ then stays empty and save can ask for a partner.
PaymentFormState::PaymentFormState(std::optional<Payment> given) : given_(std::move(given)), paymentDate_(Clock::now())
{
    if (!given_) return;
    paymentType_ = given_->paymentType;
    partnerType_ = given_->partnerType;
    if (given_->partnerId > 0) {
        partnerId_ = given_->partnerId;
        partnerName_ = given_->partnerName;
    }
    paymentDate_ = given_->paymentDate;
}

std::vector<PaymentMethod> PaymentFormState::offeredMethods(std::vector<PaymentMethod> stored)
{
    std::erase_if(stored,
                  [](const PaymentMethod& m) { return !m.isActive || m.type == QLatin1String("customer_account"); });
    return stored;
}

// The index into methods_ to preselect, -1 when there are none. The search runs from the end, so
// of two methods with the same id the later is shown; a given payment whose method is not in the
// list shows the first.
int PaymentFormState::shownMethod() const
{
    if (methods_.empty()) return -1;
    if (given_) {
        for (std::size_t i = methods_.size(); i-- > 0;) {
            if (methods_[i].id == given_->paymentMethodId) return static_cast<int>(i);
        }
    }
    return 0;
}

// The invoices go with the old partner, or ticks made for one customer could settle under another.
void PaymentFormState::choosePartner(long long id, const QString& name)
{
    partnerId_ = id;
    partnerName_ = name;
    invoices_.clear();
    invoicesLoading_ = false;
}

void PaymentFormState::clearPartner()
{
    partnerId_.reset();
    partnerName_.clear();
    invoices_.clear();
}

// Open invoices fit only a new payment received from a customer; save uses this too, so ticks left
// from before a change of type are ignored.
bool PaymentFormState::offersInvoices() const
{
    return !given_ && partnerType_ == QLatin1String("customer") && paymentType_ == QLatin1String(Payment::kInbound);
}

// A list may arrive after the user has moved on. An empty partnerId_ equals no id, so a list
// arriving after clearPartner is refused as well; false means nothing was changed.
bool PaymentFormState::setOpenInvoices(long long partnerId, std::vector<InvoiceAllocation> invoices)
{
    if (partnerId_ != partnerId) return false;
    invoicesLoading_ = false;
    invoices_ = std::move(invoices);
    return true;
}

// Gives the new sum of the ticked invoices. With residuals of 40 and 25.5 both ticked it is 65.5,
// and unticking the first gives 25.5. An index out of range changes nothing but still gives the
// sum.
double PaymentFormState::toggleInvoice(std::size_t index, bool ticked)
{
    if (index < invoices_.size()) {
        InvoiceAllocation& a = invoices_[index];
        a.selected = ticked;
        // An invoice is settled in full here.
        a.amountToAllocate = ticked ? a.amountResidual : 0.0;
    }
    double sum = 0;
    for (const auto& i : invoices_) {
        if (i.selected) sum += i.amountToAllocate;
    }
    // The amount field takes it: rounded once, so that the ticked check finds it within half a unit.
    return Money::round(sum, MoneyScale::branch());
}

// A ticked invoice with nothing left to pay is dropped, so ticking only such invoices counts as
// ticking none.
std::vector<InvoiceAllocation> PaymentFormState::tickedInvoices() const
{
    std::vector<InvoiceAllocation> ticked;
    for (const auto& a : invoices_) {
        if (a.selected && a.amountToAllocate > 0) ticked.push_back(a);
    }
    return ticked;
}

PaymentFormState::Refusal PaymentFormState::amountRefusal(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return Refusal::amountRequired;
    bool numeric = false;
    const double amount = trimmed.toDouble(&numeric);
    if (!numeric || !(amount > 0) || !std::isfinite(amount)) return Refusal::invalidAmount;
    return Refusal::none;
}

std::optional<double> PaymentFormState::amountOf(const QString& text)
{
    if (amountRefusal(text) != Refusal::none) return std::nullopt;
    return text.trimmed().toDouble();
}

// The amount is written only when accepted; amountOf applies the same test, so its value is
// present here.
PaymentFormState::Refusal PaymentFormState::checkAmount(const QString& text, Save& save)
{
    const Refusal refusal = amountRefusal(text);
    if (refusal == Refusal::none) save.payment.amount = *amountOf(text);
    return refusal;
}

PaymentFormState::Refusal PaymentFormState::checkMethod(int index, Save& save) const
{
    // A fresh shop has nothing to choose from yet.
    if (methods_.empty()) return Refusal::noMethods;
    if (index < 0 || index >= static_cast<int>(methods_.size())) return Refusal::methodRequired;
    save.method = methods_[static_cast<std::size_t>(index)];
    // A method without an id falls back to 1, the default of Payment itself.
    save.payment.paymentMethodId = save.method.id.value_or(1);
    save.payment.paymentMethodName = save.method.name;
    return Refusal::none;
}

// Nothing ticked passes with whatever amount. Otherwise neither figure may be beyond the other:
// ticks of 60 and 30 against an amount of 100 are refused. The list and its total are put into
// save before the verdict, so a refusal carries them too.
PaymentFormState::Refusal PaymentFormState::checkTicked(std::vector<InvoiceAllocation> ticked, double amount,
                                                        Save& save) const
{
    double sum = 0;
    for (const auto& a : ticked) sum += a.amountToAllocate;
    save.tickedTotal = Money::round(sum, MoneyScale::branch());
    save.ticked = std::move(ticked);
    if (save.ticked.empty() ||
        (!ReconciliationService::isBeyond(sum, amount) && !ReconciliationService::isBeyond(amount, sum)))
        return Refusal::none;
    return Refusal::tickedTotalDiffers;
}

// Holding one of these is enough.
QStringList CollectionPaymentState::rights()
{
    return {QStringLiteral("pos.financial.debts"), QStringLiteral("pos.financial.all")};
}

CollectionPaymentState::Save CollectionPaymentState::save(const Typed& typed, const HasRight& hasRight) const
{
    Save save;
    const QStringList allowed = rights();
    // Gives back a copy of save as filled so far, so a refusal for a differing total still carries
    // tickedTotal.
    const auto stop = [&save](Refusal refusal) {
        save.refusal = refusal;
        return save;
    };
    // The right again as it runs: the form may have stood open a while.
    if (std::none_of(allowed.begin(), allowed.end(), hasRight)) return stop(Refusal::noRight);
    if (const Refusal r = checkAmount(typed.amount, save); r != Refusal::none) return stop(r);
    if (!partnerId()) return stop(Refusal::partnerRequired);
    if (const Refusal r = checkMethod(typed.method, save); r != Refusal::none) return stop(r);
    std::vector<InvoiceAllocation> ticked = tickedInvoices();
    // Unlike the back office, a collection must settle at least one invoice, so checkTicked's pass
    // for an empty list is never reached.
    if (ticked.empty()) return stop(Refusal::invoicesRequired);
    if (const Refusal r = checkTicked(std::move(ticked), save.payment.amount, save); r != Refusal::none) return stop(r);

    Payment& payment = save.payment;
    payment.name = QString();  // numbered inside the unit that stores it
    payment.paymentType = QString::fromLatin1(Payment::kInbound);
    payment.partnerType = QStringLiteral("customer");
    payment.partnerId = *partnerId();
    payment.partnerName = partnerName();
    payment.paymentDate = Clock::now();
    // A collection skips the draft state: it is posted with its posting time set at once.
    payment.state = QString::fromLatin1(Payment::kPosted);
    payment.postedDate = Clock::now();
    const QString memo = typed.memo.trimmed();
    if (!memo.isEmpty()) payment.memo = memo;
    save.needsShift = PaymentMethod::isCashLike(save.method.name);
    return save;
}

BackOfficePaymentState::BackOfficePaymentState(std::optional<Payment> given) : PaymentFormState(std::move(given)) {}

bool BackOfficePaymentState::canEdit() const { return !given_ || given_->state == QLatin1String(Payment::kDraft); }

// Partner and ticks stay as they are.
bool BackOfficePaymentState::setPaymentType(const QString& paymentType)
{
    if (!canEdit()) return false;
    paymentType_ = paymentType;
    return true;
}

// The direction follows the partner type, so a direction picked by hand has to be set after this.
// The partner is cleared because it was chosen as one of the former type.
bool BackOfficePaymentState::setPartnerType(const QString& partnerType)
{
    if (!canEdit()) return false;
    partnerType_ = partnerType;
    paymentType_ = partnerType == QLatin1String("customer") ? QString::fromLatin1(Payment::kInbound)
                                                            : QString::fromLatin1(Payment::kOutbound);
    clearPartner();
    return true;
}

bool BackOfficePaymentState::setPaymentDay(const QDate& day)
{
    if (!canEdit() || !day.isValid()) return false;
    // Picking a day sets the time to midnight; without a pick the time of opening, or of the given
    // payment, stays.
    paymentDate_ = QDateTime(day, QTime(0, 0));
    return true;
}

// Typed.account is an index into this filtered list, not into the one passed in.
void BackOfficePaymentState::setAccounts(std::vector<Account> accounts)
{
    std::erase_if(accounts, [](const Account& a) { return a.type != QLatin1String("expense"); });
    expenseAccounts_ = std::move(accounts);
}

// Preselects code 6100, else the first account: codes 6000, 6100, 6200 give 1. An empty list gives
// -1, which save refuses for an expense.
int BackOfficePaymentState::shownAccount() const
{
    if (expenseAccounts_.empty()) return -1;
    int chosen = 0;
    for (std::size_t i = 0; i < expenseAccounts_.size(); ++i) {
        if (expenseAccounts_[i].code == QLatin1String("6100")) chosen = static_cast<int>(i);
    }
    return chosen;
}

bool BackOfficePaymentState::offersMatch() const
{
    // An unset referenceType differs from both names, so a payment without a reference qualifies.
    return given_ && given_->id && given_->partnerType != QLatin1String(Payment::kExpense) && given_->partnerId > 0 &&
           given_->state == QLatin1String(Payment::kPosted) &&
           given_->referenceType != QLatin1String(ReconciliationService::kPosOrder) &&
           given_->referenceType != QLatin1String(ReconciliationService::kPurchaseOrder);
}

// One of the entry rights is enough; with none listed the answer is false.
bool BackOfficePaymentState::mayChangeState(const HasRight& hasRight) const
{
    return std::any_of(entryRights_.begin(), entryRights_.end(), hasRight);
}

BackOfficePaymentState::Save BackOfficePaymentState::save(const Typed& typed) const
{
    Save save;
    const auto stop = [&save](Refusal refusal) {
        save.refusal = refusal;
        return save;
    };
    if (!canEdit()) return stop(Refusal::readOnly);
    if (const Refusal r = checkAmount(typed.amount, save); r != Refusal::none) return stop(r);
    const bool expense = isExpense();
    if (!expense && !partnerId()) return stop(Refusal::partnerRequired);
    if (expense && (typed.account < 0 || typed.account >= static_cast<int>(expenseAccounts_.size())))
        return stop(Refusal::expenseAccountRequired);
    if (const Refusal r = checkMethod(typed.method, save); r != Refusal::none) return stop(r);
    // Ticked invoices count only where the form offers them.
    const double amount = save.payment.amount;
    if (const Refusal r =
            checkTicked(offersInvoices() ? tickedInvoices() : std::vector<InvoiceAllocation>{}, amount, save);
        r != Refusal::none)
        return stop(r);

    // An edit keeps what the form does not show: name, state, reference,
    // entry link, posted date, branch, terminal, creation time and lines.
    const Payment chosen = save.payment;
    Payment& payment = save.payment;
    payment = given_ ? *given_ : Payment{};
    // Only a new expense takes its reference from the chosen account; an edit keeps the one it
    // has.
    if (!given_) {
        payment.name = QString();  // numbered inside the unit that stores it
        payment.state = QString::fromLatin1(Payment::kDraft);
        payment.postedDate = QDateTime();
        if (expense) {
            const Account& account = expenseAccounts_[static_cast<std::size_t>(typed.account)];
            payment.referenceType = QString::fromLatin1(Payment::kAccountReference);
            payment.referenceId = account.id;
            payment.referenceName = account.name;
        }
    }
    payment.paymentType = paymentType_;
    payment.partnerType = partnerType_;
    payment.partnerId = partnerId().value_or(0);
    // Without a partner only an expense gets this far, stored with partner id 0.
    payment.partnerName = partnerId() ? partnerName() : QStringLiteral("Expense");
    payment.amount = amount;
    payment.paymentMethodId = chosen.paymentMethodId;
    payment.paymentMethodName = chosen.paymentMethodName;
    payment.paymentDate = paymentDate_;
    const QString memo = typed.memo.trimmed();
    // Emptying the memo on an edit removes the stored one.
    payment.memo = memo.isEmpty() ? std::nullopt : std::optional<QString>(memo);
    return save;
}
