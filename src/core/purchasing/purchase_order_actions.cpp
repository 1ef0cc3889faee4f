/*
 * Carries a vendor bill through its states: receiving books stock and a ledger entry, cancelling
 * closes a draft, paying settles a received bill. These three share one pattern: test the user's
 * right, open a store unit over the tables involved, find the bill again by id inside it, check it
 * there, and only then write. A failed check throws PosError out of the unit's callback before the
 * first write. The static helpers work on the values passed in, so a screen can use them without a
 * unit.
 */
#include "core/purchasing/purchase_order_actions.h"

#include "core/accounting/journal_entry_service.h"
#include "core/common/money.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/inventory/document_stock.h"
#include "core/inventory/product_move_service.h"
#include "core/payments/document_payment.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"
#include "core/purchasing/purchase_order_service.h"
#include "core/settings/currency_format.h"
#include "core/users/signed_in_user.h"

#include <algorithm>

namespace {

// Does not return, so callers may dereference the bill right after testing it, without an else.
[[noreturn]] void refuseBill(const char* message) { throw PosError(QString::fromUtf8(message)); }

void addTables(std::vector<std::string>& into, const std::vector<std::string>& tables)
{
    for (const auto& t : tables) {
        if (std::find(into.begin(), into.end(), t) == into.end()) into.push_back(t);
    }
}

QString billKind() { return QString::fromLatin1(ReconciliationService::kPurchaseOrder); }

}  // namespace

PurchaseOrderActions::PurchaseOrderActions(SimpleDatabaseService& store, PurchaseOrderService& bills,
                                           ProductMoveService& moves, JournalEntryService& entries,
                                           PaymentService& payments, ReconciliationService& reconciliations,
                                           const SignedInUser& signedIn)
    : store_(store),
      bills_(bills),
      moves_(moves),
      entries_(entries),
      payments_(payments),
      reconciliations_(reconciliations),
      signedIn_(signedIn)
{}

void PurchaseOrderActions::requireRight() const
{
    if (!signedIn_.hasAccess(QString::fromLatin1(kRight))) refuseBill(kNoRight);
}

// Joins the tables of the bills, the stock moves and the ledger, which all take part in receive's
// unit, and names a shared table once. A step added to that unit that touches another table
// belongs in this list too.
std::vector<std::string> PurchaseOrderActions::receiveTables() const
{
    std::vector<std::string> tables = PurchaseOrderService::unitTables();
    addTables(tables, {ProductMoveService::kTable});
    addTables(tables, JournalEntryService::unitTables());
    return tables;
}

std::vector<Json> PurchaseOrderActions::ledgerLines(const PurchaseOrder& bill)
{
    std::vector<Json> lines;
    lines.reserve(bill.lines.size());
    for (const auto& l : bill.lines) {
        lines.push_back(Json{{"product_id", l.productId},
                             {"name", l.productName},
                             {"quantity", l.quantity},
                             {"price_unit", l.priceUnit},
                             {"price_subtotal", l.priceTotal}});
    }
    return lines;
}

PurchaseOrder PurchaseOrderActions::receive(long long id)
{
    requireRight();
    // Declared outside the unit because the recalculation after it needs to know what was booked.
    DocumentStock::Moved moved;
    PurchaseOrder received = store_.inUnit(receiveTables(), [&](StoreUnit& unit) {
        auto bill = PurchaseOrderService::findOrder(unit, id);
        if (!bill) refuseBill(kNoBill);
        if (bill->state != QLatin1String(PurchaseOrder::kDraft)) refuseBill(kNotDraft);
        // One timestamp serves the stock moves, the ledger entry and the received date, so the
        // three agree.
        const QDateTime now = Clock::now();
        std::vector<DocumentStock::Line> lines;
        lines.reserve(bill->lines.size());
        for (const auto& l : bill->lines)
            lines.push_back({l.productId, l.productName, l.quantity, l.variantId, l.variantName, l.productUom});
        moved = DocumentStock::book(
            moves_, unit,
            {QStringLiteral("purchase"), QStringLiteral("Vendor Bill: ") + bill->partnerName, id, bill->name, now},
            lines);
        JournalEntryService::InvoiceOptions options;
        options.referenceId = id;
        entries_.createInvoiceEntry(unit, now, QStringLiteral("in_invoice"), ledgerLines(*bill), bill->partnerId,
                                    bill->partnerName, bill->amountTotal, bill->amountTax, bill->name, options);
        // The state changes last; a throw from the stock or the ledger step skips these lines.
        bill->state = QString::fromLatin1(PurchaseOrder::kReceived);
        bill->billReceivedDate = now;
        PurchaseOrderService::updateOrder(unit, id, *bill);
        return *bill;
    });
    // The unit has ended by now, so an error from here on no longer undoes the receipt.
    DocumentStock::recalculate(moves_, moved);
    return bills_.getOrderById(id).value_or(received);
}

// Counts posted and draft payments in one pass and ignores other states. The sum runs in Money, so
// binary fractions do not pile up: posted 10.10 and 20.20 with a draft of 5.00 give posted 2,
// postedSum 30.30 and drafts 1.
PurchaseOrderActions::CancelStop PurchaseOrderActions::cancelStop(const std::vector<Payment>& payments)
{
    CancelStop stop;
    const MoneyScale scale = MoneyScale::branch();
    Money posted = Money::zero(scale);
    for (const Payment& p : payments) {
        if (p.state == QLatin1String(Payment::kPosted)) {
            ++stop.posted;
            posted += Money::fromReal(p.amount, scale);
        } else if (p.state == QLatin1String(Payment::kDraft)) {
            ++stop.drafts;
        }
    }
    stop.postedSum = posted.toReal();
    return stop;
}

// Posted payments take precedence: with 2 posted and 1 draft the text speaks of the 2. Call it
// when stop.stops() holds; otherwise the draft text would report 0 payments.
QString PurchaseOrderActions::cancelRefusal(const CancelStop& stop)
{
    if (stop.posted > 0) {
        return QStringLiteral(
                   "This bill has %1 posted payment(s) totaling %2.\n\n"
                   "Please cancel all payments first before canceling the bill.")
            .arg(stop.posted)
            .arg(CurrencyFormat::amountText(stop.postedSum));
    }
    return QStringLiteral(
               "This bill has %1 draft payment(s).\n\n"
               "Please cancel all draft payments first before canceling the bill.")
        .arg(stop.drafts);
}

PurchaseOrder PurchaseOrderActions::cancel(long long id)
{
    requireRight();
    std::vector<std::string> tables = PurchaseOrderService::unitTables();
    addTables(tables, {PaymentService::kTable});
    return store_.inUnit(tables, [&](StoreUnit& unit) {
        auto bill = PurchaseOrderService::findOrder(unit, id);
        if (!bill) refuseBill(kNoBill);
        // Payments are tested before the state, so a received bill with a posted payment is
        // refused for the payment, not for being received.
        const CancelStop stop = cancelStop(PaymentService::madeFrom(unit, billKind(), id));
        if (stop.stops()) throw PosError(cancelRefusal(stop));
        if (bill->state == QLatin1String(PurchaseOrder::kCancel)) refuseBill(kAlreadyCancelled);
        if (bill->state != QLatin1String(PurchaseOrder::kDraft)) refuseBill(kReceivedNotCancelled);
        bill->state = QString::fromLatin1(PurchaseOrder::kCancel);
        PurchaseOrderService::updateOrder(unit, id, *bill);
        return *PurchaseOrderService::findOrder(unit, id);
    });
}

// The callback checks the bill and describes the payment; DocumentPayment::settle works from the
// request it returns, so a throw here means there is no request to carry out.
long long PurchaseOrderActions::pay(long long id, const PaymentMethod& method, double amount)
{
    requireRight();
    return DocumentPayment::settle(
        store_, payments_, reconciliations_, PurchaseOrderService::unitTables(), [&](StoreUnit& unit) {
            const auto bill = PurchaseOrderService::findOrder(unit, id);
            if (!bill) refuseBill(kNoBill);
            // A partly paid bill passes the second test, which shuts out the fully paid state
            // alone.
            if (bill->state != QLatin1String(PurchaseOrder::kReceived) ||
                bill->paymentState == QLatin1String(PurchaseOrder::kPaid))
                refuseBill(kNotPayable);
            if (!DocumentPayment::acceptable(amount, bill->residualAt(MoneyScale::branch()).toReal()))
                refuseBill(kInvalidAmount);
            DocumentPayment::Request request = DocumentPayment::requestFor(billKind(), id, *bill, bill->orderDate);
            request.partnerType = QStringLiteral("supplier");
            request.paymentType = QString::fromLatin1(Payment::kOutbound);
            request.memo = QStringLiteral("Payment for vendor bill ") + bill->name;
            request.method = method;
            request.amount = amount;
            return request;
        });
}

bool PurchaseOrderActions::unreconcile(long long reconciliationId)
{
    return reconciliations_.cancelReconciliation(reconciliationId);
}

PurchaseOrderActions::Details PurchaseOrderActions::details(const PurchaseOrder& shown)
{
    // The payment data loads first because that brings the bill's paid state in step; reading the
    // bill earlier could show the older amounts.
    Details d{DocumentPayment::load(store_, payments_, reconciliations_, billKind(), shown.id), shown};
    if (!shown.id) return d;
    if (auto stored = bills_.getOrderById(*shown.id)) d.bill = std::move(*stored);
    return d;
}
