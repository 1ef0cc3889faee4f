/*
 * Changes stored customer invoices and gathers what their details show. Saving, confirming,
 * cancelling and paying follow one path: the signed-in user's right is tested, a store unit is
 * opened over the tables involved, the invoice is read afresh inside it, the rules are checked,
 * and the writes come last. A broken rule throws a PosError out of the unit's callback. Confirming
 * has a second stage, the stock recalculation, which runs once the unit has ended and takes its
 * input from what was booked inside it.
 */
#include "core/sales/customer_invoice_actions.h"

#include "core/accounting/journal_entry_service.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/inventory/document_stock.h"
#include "core/inventory/product_move_service.h"
#include "core/payments/document_payment.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"
#include "core/users/signed_in_user.h"

#include <algorithm>
#include <utility>

namespace {

// Never returns, and the callers count on it: after "if (!invoice) refuse(...)" they dereference
// the optional without an else. If this could return, those lines would read an empty optional.
[[noreturn]] void refuse(const char* message) { throw PosError(QString::fromUtf8(message)); }

// The tables in their first order, each once.
std::vector<std::string> eachOnce(std::vector<std::string> tables)
{
    // The list is the function's own copy, so its strings can be moved out. The search runs before
    // the move, as a moved-from string could no longer be compared: {a, b, a} gives {a, b}.
    std::vector<std::string> out;
    for (auto& t : tables) {
        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(std::move(t));
    }
    return out;
}

}  // namespace

CustomerInvoiceActions::CustomerInvoiceActions(SimpleDatabaseService& store, CustomerInvoiceService& invoices,
                                               ProductMoveService& moves, JournalEntryService& entries,
                                               PaymentService& payments, ReconciliationService& reconciliations,
                                               SignedInUser& signedIn)
    : store_(store),
      invoices_(invoices),
      moves_(moves),
      entries_(entries),
      payments_(payments),
      reconciliations_(reconciliations),
      signedIn_(signedIn)
{}

void CustomerInvoiceActions::requireRight() const
{
    if (!signedIn_.hasAccess(QString::fromLatin1(kRight))) refuse(kNoRight);
}

std::vector<std::string> CustomerInvoiceActions::confirmTables() const
{
    // Confirming writes invoices, stock moves and journal entries in one unit, so their tables are
    // all named up front. The lists come from separate services and may overlap, hence eachOnce.
    std::vector<std::string> tables = CustomerInvoiceService::unitTables();
    tables.push_back(ProductMoveService::kTable);
    for (const auto& t : JournalEntryService::unitTables()) tables.push_back(t);
    return eachOnce(std::move(tables));
}

long long CustomerInvoiceActions::save(const CustomerInvoice& invoice, CustomerInvoiceService::Numbering numbering)
{
    requireRight();
    return store_.inUnit(CustomerInvoiceService::unitTables(), [&](StoreUnit& unit) {
        // Without an id the invoice is new, and only then does the numbering matter. A stored
        // draft keeps the name it is handed in with.
        if (!invoice.id) return invoices_.createInvoice(unit, invoice, numbering);
        // The form may have been open for a while, so the stored row decides, not the state in the
        // form's copy: a draft confirmed in the meantime is refused here.
        const auto stored = invoices_.findInvoice(unit, *invoice.id);
        if (!stored) refuse(kNoInvoice);
        if (!stored->isDraft()) refuse(kNotDraft);
        invoices_.updateInvoice(unit, *invoice.id, invoice);
        return *invoice.id;
    });
}

std::vector<Json> CustomerInvoiceActions::ledgerLines(const CustomerInvoice& invoice)
{
    std::vector<Json> lines;
    lines.reserve(invoice.lines.size());
    for (const auto& l : invoice.lines) {
        // The line's tax is not part of it; confirm hands the entry the whole invoice's tax
        // separately, as amountTax.
        lines.push_back(Json{{"product_id", l.productId},
                             {"name", l.productName},
                             {"quantity", l.quantity},
                             {"price_unit", l.priceUnit},
                             {"price_subtotal", l.priceSubtotal}});
    }
    return lines;
}

CustomerInvoice CustomerInvoiceActions::confirm(long long id)
{
    requireRight();
    // Declared outside the unit because the moves are booked inside it while recalculate needs
    // them after it.
    DocumentStock::Moved moved;
    CustomerInvoice confirmed = store_.inUnit(confirmTables(), [&](StoreUnit& unit) {
        auto invoice = invoices_.findInvoice(unit, id);
        if (!invoice) refuse(kNoInvoice);
        if (!invoice->isDraft()) refuse(kNotDraft);
        // Taken once, so the stock moves and the journal entry carry the same moment.
        const QDateTime now = Clock::now();
        std::vector<DocumentStock::Line> lines;
        // The quantity changes sign because a sale takes goods out: a line of 3 is booked as -3,
        // and a line of -2 would bring 2 back in.
        for (const auto& l : invoice->lines)
            lines.push_back({l.productId, l.productName, -l.quantity, l.variantId, l.variantName, l.uomId});
        moved =
            DocumentStock::book(moves_, unit,
                                {QStringLiteral("sale"), QStringLiteral("Customer Invoice: ") + invoice->partnerName,
                                 id, invoice->name, now},
                                lines);
        // Runs in the same unit as the moves, so an exception here leaves the callback before the
        // state is set to confirmed.
        entries_.createInvoiceEntry(unit, now, QStringLiteral("out_invoice"), ledgerLines(*invoice), invoice->partnerId,
                                    invoice->partnerName, invoice->amountTotal, invoice->amountTax, invoice->name);
        invoice->state = QString::fromLatin1(CustomerInvoice::kConfirmed);
        invoices_.updateInvoice(unit, id, *invoice);
        return *invoice;
    });
    // Must stay after inUnit: the quantities are worked out from moves that are already stored.
    DocumentStock::recalculate(moves_, moved);
    // Reads the invoice once more to give its latest stored form; if the row can no longer be
    // found, the copy made inside the unit is given instead.
    return invoices_.getInvoiceById(id).value_or(confirmed);
}

CustomerInvoice CustomerInvoiceActions::cancel(long long id)
{
    requireRight();
    // A copy, since unitTables() gives a reference to a shared constant list. The payments table
    // joins it so that the payments are read in the same unit that changes the invoice.
    std::vector<std::string> tables = CustomerInvoiceService::unitTables();
    tables.push_back(PaymentService::kTable);
    return store_.inUnit(tables, [&](StoreUnit& unit) {
        auto invoice = invoices_.findInvoice(unit, id);
        if (!invoice) refuse(kNoInvoice);
        // Checked before the state, so a confirmed invoice with a posted payment is refused for
        // its payments, not for being confirmed. Payments in another state do not stand in the
        // way.
        for (const Payment& p :
             PaymentService::madeFrom(unit, QString::fromLatin1(ReconciliationService::kCustomerInvoice), id)) {
            if (p.state == QLatin1String(Payment::kPosted)) refuse(kPostedPayments);
        }
        // Confirmed invoices get their own message, which points to the return or credit note;
        // what is left for the next check is a state such as already cancelled.
        if (invoice->isConfirmed()) refuse(kConfirmedNotCancelled);
        if (!invoice->isDraft()) refuse(kNotDraft);
        invoice->state = QString::fromLatin1(CustomerInvoice::kCancel);
        invoices_.updateInvoice(unit, id, *invoice);
        // Read back after the write, so the caller gets the row as stored, with the new update
        // time. The row was found above in this same unit, which is why the result is dereferenced
        // directly.
        return *invoices_.findInvoice(unit, id);
    });
}

long long CustomerInvoiceActions::registerPayment(long long id, const PaymentMethod& method, double amount,
                                                  const std::optional<QString>& cashier)
{
    requireRight();
    // settle receives the checks as a callback that takes the unit, so state and residual are
    // judged on the invoice as stored at that point, not as the screen last showed it.
    return DocumentPayment::settle(
        store_, payments_, reconciliations_, CustomerInvoiceService::unitTables(), [&](StoreUnit& unit) {
            const auto invoice = invoices_.findInvoice(unit, id);
            if (!invoice) refuse(kNoInvoice);
            if (!invoice->isConfirmed() || invoice->paymentState == QLatin1String(CustomerInvoice::kPaid))
                refuse(kNotPayable);
            if (!DocumentPayment::acceptable(amount, invoice->residual())) refuse(kInvalidAmount);
            // requestFor starts the request from the invoice and its date; the fields below add
            // what is particular to a customer's incoming payment.
            DocumentPayment::Request request = DocumentPayment::requestFor(
                QString::fromLatin1(ReconciliationService::kCustomerInvoice), id, *invoice, invoice->invoiceDate);
            request.partnerType = QStringLiteral("customer");
            request.paymentType = QString::fromLatin1(Payment::kInbound);
            request.memo = QStringLiteral("Payment for invoice ") + invoice->name;
            request.method = method;
            request.amount = amount;
            request.cashier = cashier;
            return request;
        });
}

bool CustomerInvoiceActions::unreconcile(long long reconciliationId)
{
    return reconciliations_.cancelReconciliation(reconciliationId);
}

CustomerInvoiceActions::Details CustomerInvoiceActions::details(const CustomerInvoice& shown)
{
    // The order matters: load may bring the invoice's paid state up to date, so the stored invoice
    // is read only afterwards. Until then the details hold the invoice as shown, which also
    // remains if the row is gone.
    Details d{DocumentPayment::load(store_, payments_, reconciliations_,
                                    QString::fromLatin1(ReconciliationService::kCustomerInvoice), shown.id),
              shown};
    if (!shown.id) return d;
    if (auto stored = invoices_.getInvoiceById(*shown.id)) d.invoice = std::move(*stored);
    return d;
}

QString CustomerInvoiceActions::paymentMethodName(long long paymentId)
{
    // The name is only printed beside a settlement, so a failed read is logged and gives an empty
    // name instead of stopping the caller.
    try {
        if (const std::optional<Payment> payment = payments_.getPaymentById(paymentId))
            return payment->paymentMethodName;
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("The settling payment could not be read: ") + PosError::messageOf(e));
    }
    return {};
}
