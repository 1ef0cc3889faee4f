/*
 * Runs the supplier return form: a step copies what it needs on the UI thread, hands the work to
 * run(), and puts the result into the members in its callback. load() fills the suppliers and
 * return_, findBills() and useBill() bring in a bill's lines, and save(), confirm() and refund()
 * write through the service. return_ holds the lines and states while the number, supplier and
 * notes live in the base class, so shownReturn() joins the two for a save or a confirmation.
 * Quantity limits are worked out from return_.lines and remaining_ together.
 */
#include "core/purchasing/supplier_return_form_state.h"

#include "core/accounting/accounting_service.h"
#include "core/common/time.h"
#include "core/partners/partner_store.h"
#include "core/purchasing/purchase_order_service.h"

#include <algorithm>

namespace {

// What the form reads as it opens: the suppliers, and what the return's bill leaves.
struct ReturnFormData {
    std::vector<Partner> suppliers;
    SupplierReturnService::Remaining remaining;
    QString number;  // a new return's
};

// A bill's draft lines cut to what remains, and what remains.
struct ReturnFromBill {
    std::vector<SupplierReturnLine> lines;
    SupplierReturnService::Remaining remaining;
};

}  // namespace

SupplierReturnFormState::SupplierReturnFormState(std::optional<SupplierReturn> shown, Services services,
                                                 QObject* parent)
    : DocumentFormState(parent),
      services_(std::move(services)),
      opened_(std::move(shown))
{
    // The form counts as loading from construction on, since return_ is still an empty default
    // until load() has filled it.
    setLoading(true);
}

SupplierReturn SupplierReturnFormState::shownReturn() const
{
    // Starts from return_ to keep the lines, date and states, then lays the header's fields over
    // it. No chosen supplier becomes partner id 0, the value load() and setPartner() turn back
    // into none.
    SupplierReturn shown = return_;
    shown.name = number();
    shown.partnerId = partnerId().value_or(0);
    shown.partnerName = partnerName();
    shown.notes = notes();
    return shown;
}

double SupplierReturnFormState::remainingOf(std::size_t index) const
{
    // lineRemaining() throws on an index past the end, so such an index is answered here with 0.
    if (index >= return_.lines.size()) return 0.0;
    return SupplierReturnService::lineRemaining(remaining_, return_.lines, index);
}

std::vector<PurchaseOrder> SupplierReturnFormState::returnable(std::vector<PurchaseOrder> bills)
{
    bills.erase(
        std::remove_if(bills.begin(), bills.end(),
                       [](const PurchaseOrder& b) { return b.state != QLatin1String(PurchaseOrder::kReceived); }),
        bills.end());
    return bills;
}

void SupplierReturnFormState::load(Ended ended)
{
    setLoading(true);
    SupplierReturnService* returns = &services_.returns;
    PartnerStore* partners = &services_.partners;
    // The worker gets a copy of the opened return and pointers to the services, so it touches no
    // member of the form while the UI thread may be using it.
    const std::optional<SupplierReturn> opened = opened_;
    run(
        [returns, partners, opened] {
            ReturnFormData data;
            data.suppliers = partners->suppliers();
            // The return's own id is left out of the count. Otherwise its stored lines would use
            // up their own allowance: a draft of 4 from a bill of 10 would see 6 left instead of
            // 10.
            if (opened && opened->originalInvoiceId)
                data.remaining = returns->remainingOf(*opened->originalInvoiceId, opened->id);
            if (!opened) data.number = returns->generateReturnNumber();
            return data;
        },
        [this, ended](ReturnFormData data) {
            suppliers_ = std::move(data.suppliers);
            remaining_ = std::move(data.remaining);
            isNew_ = !opened_;
            if (opened_) {
                return_ = *opened_;
            } else {
                return_ = SupplierReturn{};
                return_.partnerId = 0;
                return_.returnDate = Clock::now();
            }
            // A new return opens with an empty number and gets the store's number as a suggestion;
            // a stored one opens with its own name.
            open(opened_ ? return_.name : QString(), return_.returnDate.date(), std::nullopt,
                 return_.notes.value_or(QString()));
            suggest(data.number);
            setPartner(return_.partnerId != 0 ? std::optional<long long>(return_.partnerId) : std::nullopt,
                       return_.partnerName);
            endLoad(ended, Outcome::done());
        },
        [this, ended](const QString& message) { failLoad(ended, message); });
}

void SupplierReturnFormState::chooseSupplier(long long partnerId)
{
    // The name is taken from the loaded list, so id and name always come from the same partner.
    for (const Partner& p : suppliers_)
        if (p.id == partnerId) setPartner(partnerId, p.name);
}

void SupplierReturnFormState::findBills(Ended ended)
{
    PurchaseOrderService* bills = &services_.bills;
    // The supplier is read here, before the work starts, so a choice made meanwhile does not
    // change which bills are fetched. Without a supplier the query is for id 0.
    const long long supplierId = partnerId().value_or(0);
    run([bills, supplierId] { return returnable(bills->getOrdersByPartner(supplierId)); },
        [this, ended](std::vector<PurchaseOrder> found) {
            bills_ = std::move(found);
            tell(ended, Outcome::done());
        },
        [ended](const QString& message) { tell(ended, Outcome::failed(message)); });
}

void SupplierReturnFormState::useBill(const PurchaseOrder& bill, Ended ended)
{
    if (!bill.id) return;
    SupplierReturnService* returns = &services_.returns;
    const long long billId = *bill.id;
    // Leaves out what this return already has stored, so loading lines again into a saved draft is
    // not limited by its own earlier quantities.
    const std::optional<long long> exclude = return_.id;
    run(
        [returns, billId, exclude] {
            ReturnFromBill out;
            out.remaining = returns->remainingOf(billId, exclude);
            if (const auto draft = returns->loadFromInvoice(billId))
                out.lines = SupplierReturnService::returnableLines(draft->lines, out.remaining);
            return out;
        },
        [this, bill, ended](ReturnFromBill found) {
            // No lines left means earlier returns used up the bill. The return keeps the lines,
            // bill and limits it had before.
            if (found.lines.empty()) {
                tell(ended, Outcome::refused());
                return;
            }
            // Limits, bill reference and lines are replaced together, in the callback on success;
            // lines of one bill measured against another's remainder would be capped wrongly.
            remaining_ = std::move(found.remaining);
            return_.originalInvoiceId = bill.id;
            return_.originalInvoiceName = bill.name;
            return_.lines = std::move(found.lines);
            return_.recalculateTotals();
            Q_EMIT changed();
            tell(ended, Outcome::done());
        },
        [ended](const QString& message) { tell(ended, Outcome::failed(message)); });
}

SupplierReturnService::QuantityChange SupplierReturnFormState::changeQuantity(std::size_t index, double asked)
{
    // A return that is no longer a draft gives a default QuantityChange, with its line and totals
    // untouched.
    if (!isDraft()) return {};
    return SupplierReturnService::changeQuantity(return_, remaining_, index, asked);
}

void SupplierReturnFormState::removeLine(std::size_t index)
{
    if (!isDraft() || index >= return_.lines.size()) return;
    return_.lines.erase(return_.lines.begin() + static_cast<std::ptrdiff_t>(index));
    // The removed line's quantity also becomes available again to other lines of the same product,
    // since lineRemaining() subtracts just the lines still present.
    return_.recalculateTotals();
}

std::optional<SupplierReturnFormState::SaveStop> SupplierReturnFormState::saveStop() const
{
    // A missing supplier is reported ahead of missing lines, so a form lacking both gives
    // noSupplier.
    const Check stop = check();
    if (stop.partnerMissing) return SaveStop::noSupplier;
    if (stop.noLines) return SaveStop::noLines;
    return std::nullopt;
}

void SupplierReturnFormState::save(Ended ended)
{
    if (saveStop()) return;
    setBusy(true);
    SupplierReturnService* returns = &services_.returns;
    // A snapshot for the worker: edits made after this point are not part of the save.
    const SupplierReturn shown = shownReturn();
    const bool isNew = isNew_;
    run(
        [returns, shown, isNew] {
            // Updating gives false when the row is gone, which ends as refused. Creating either
            // returns an id or throws, so reaching the next statement counts as stored.
            if (!isNew) return returns->updateReturn(*shown.id, shown);
            returns->createReturn(shown);
            return true;
        },
        [this, ended](bool stored) {
            setBusy(false);
            tell(ended, stored ? Outcome::done() : Outcome::refused());
        },
        [this, ended](const QString& message) {
            setBusy(false);
            tell(ended, Outcome::failed(message));
        });
}

void SupplierReturnFormState::confirm(Ended ended)
{
    setBusy(true);
    SupplierReturnService* returns = &services_.returns;
    const SupplierReturn shown = shownReturn();
    run([returns, shown] { return returns->confirmReturn(shown); },
        [this, ended](SupplierReturn confirmed) {
            // The stored result replaces both copies, so a later load() starts from the confirmed
            // return rather than the draft. The header is opened again because its fields are held
            // apart from return_.
            return_ = std::move(confirmed);
            opened_ = return_;
            open(return_.name, return_.returnDate.date(), std::nullopt, return_.notes.value_or(QString()));
            setPartner(return_.partnerId, return_.partnerName);
            setBusy(false);
            Q_EMIT changed();
            tell(ended, Outcome::done());
        },
        [this, ended](const QString& message) {
            setBusy(false);
            tell(ended, Outcome::failed(message));
        });
}

void SupplierReturnFormState::findRefundMethods(Ended ended)
{
    AccountingService* accounting = &services_.accounting;
    run(
        [accounting] {
            std::vector<PaymentMethod> methods;
            for (const AccountJournal& j : accounting->getJournals()) {
                // Refunds are paid into money journals, so sales, purchase and other types are
                // passed over. The journal's id and name stand in as the payment method.
                if (j.type != QLatin1String("bank") && j.type != QLatin1String("cash")) continue;
                PaymentMethod m;
                m.id = j.id;
                m.name = j.name;
                methods.push_back(std::move(m));
            }
            return methods;
        },
        [this, ended](std::vector<PaymentMethod> methods) {
            methods_ = std::move(methods);
            tell(ended, Outcome::done());
        },
        [ended](const QString& message) { tell(ended, Outcome::failed(message)); });
}

void SupplierReturnFormState::refund(const PaymentMethod& method, double amount, Ended ended)
{
    // A return without an id has no stored row to book a refund on.
    if (!return_.id) return;
    setBusy(true);
    SupplierReturnService* returns = &services_.returns;
    const long long id = *return_.id;
    const QString name = method.name;
    // The empty reference makes markAsPaid() use the return's name instead.
    run([returns, id, name, amount] { return returns->markAsPaid(id, name, QString(), amount); },
        [this, ended](SupplierReturn paid) {
            // Brings in the new refunded amount and payment state, on which offersRefund()
            // depends; after a part refund it stays true, after the last it turns false.
            return_ = std::move(paid);
            setBusy(false);
            tell(ended, Outcome::done());
        },
        [this, ended](const QString& message) {
            setBusy(false);
            tell(ended, Outcome::failed(message));
        });
}
