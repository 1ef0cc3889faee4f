#include "core/sales/customer_invoice_actions.h"

#include "core/accounting/journal_entry_service.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/inventory/product_move_service.h"
#include "core/payments/invoice_allocation.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"
#include "core/users/signed_in_user.h"

#include <algorithm>
#include <utility>

namespace {

[[noreturn]] void refuse(const char* message) { throw PosError(QString::fromUtf8(message)); }

// The tables in their first order, each once.
std::vector<std::string> eachOnce(std::vector<std::string> tables)
{
    std::vector<std::string> out;
    for (auto& t : tables) {
        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(std::move(t));
    }
    return out;
}

bool madeFrom(const Payment& p, long long invoiceId)
{
    return p.referenceType == QLatin1String(ReconciliationService::kCustomerInvoice) && p.referenceId == invoiceId;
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
    std::vector<std::string> tables = CustomerInvoiceService::unitTables();
    tables.push_back(ProductMoveService::kTable);
    for (const auto& t : JournalEntryService::unitTables()) tables.push_back(t);
    return eachOnce(std::move(tables));
}

long long CustomerInvoiceActions::save(const CustomerInvoice& invoice, CustomerInvoiceService::Numbering numbering)
{
    requireRight();
    return store_.inUnit(CustomerInvoiceService::unitTables(), [&](StoreUnit& unit) {
        if (!invoice.id) return invoices_.createInvoice(unit, invoice, numbering);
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
    std::vector<std::pair<long long, std::optional<long long>>> moved;
    CustomerInvoice confirmed = store_.inUnit(confirmTables(), [&](StoreUnit& unit) {
        auto invoice = invoices_.findInvoice(unit, id);
        if (!invoice) refuse(kNoInvoice);
        if (!invoice->isDraft()) refuse(kNotDraft);
        const QDateTime now = Clock::now();
        // Every move is checked before any is written.
        std::vector<ProductMove> planned;
        for (const auto& line : invoice->lines) {
            ProductMoveService::MoveOptions options;
            options.variantId = line.variantId;
            options.variantName = line.variantName;
            options.referenceId = id;
            options.referenceName = invoice->name;
            options.moveDate = now;
            options.uomId = line.uomId;
            planned.push_back(moves_.checkMove(QStringLiteral("sale"),
                                               QStringLiteral("Customer Invoice: ") + invoice->partnerName,
                                               line.productId, line.productName, -line.quantity, options));
        }
        moves_.writeMoves(unit, planned);
        for (const auto& m : planned) {
            const std::pair<long long, std::optional<long long>> product{m.productId, m.variantId};
            if (std::find(moved.begin(), moved.end(), product) == moved.end()) moved.push_back(product);
        }
        entries_.createInvoiceEntry(unit, now, QStringLiteral("out_invoice"), ledgerLines(*invoice), invoice->partnerId,
                                    invoice->partnerName, invoice->amountTotal, invoice->amountTax, invoice->name);
        invoice->state = QString::fromLatin1(CustomerInvoice::kConfirmed);
        invoices_.updateInvoice(unit, id, *invoice);
        return *invoice;
    });
    for (const auto& [productId, variantId] : moved) {
        try {
            moves_.recalculateInventory(productId, variantId);
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("The stock on hand of product %1 waits for the next rebuild: %2")
                          .arg(productId)
                          .arg(PosError::messageOf(e)));
        }
    }
    return invoices_.getInvoiceById(id).value_or(confirmed);
}

CustomerInvoice CustomerInvoiceActions::cancel(long long id)
{
    requireRight();
    std::vector<std::string> tables = CustomerInvoiceService::unitTables();
    tables.push_back(PaymentService::kTable);
    return store_.inUnit(tables, [&](StoreUnit& unit) {
        auto invoice = invoices_.findInvoice(unit, id);
        if (!invoice) refuse(kNoInvoice);
        for (const Json& row : unit.table(PaymentService::kTable).where("reference_id", id)) {
            const Payment p = Payment::fromMap(row);
            if (madeFrom(p, id) && p.state == QLatin1String(Payment::kPosted)) refuse(kPostedPayments);
        }
        if (invoice->isConfirmed()) refuse(kConfirmedNotCancelled);
        if (!invoice->isDraft()) refuse(kNotDraft);
        invoice->state = QString::fromLatin1(CustomerInvoice::kCancel);
        invoices_.updateInvoice(unit, id, *invoice);
        return *invoices_.findInvoice(unit, id);
    });
}

long long CustomerInvoiceActions::registerPayment(long long id, const PaymentMethod& method, double amount,
                                                  const std::optional<QString>& cashier)
{
    requireRight();
    std::vector<std::string> tables = reconciliations_.settledPaymentTables();
    for (const auto& t : CustomerInvoiceService::unitTables()) tables.push_back(t);
    ReconciliationService::AfterCommit after;
    long long paymentId = 0;
    store_.inUnit(eachOnce(std::move(tables)), [&](StoreUnit& unit) {
        const auto invoice = invoices_.findInvoice(unit, id);
        if (!invoice) refuse(kNoInvoice);
        if (!invoice->isConfirmed() || invoice->paymentState == QLatin1String(CustomerInvoice::kPaid))
            refuse(kNotPayable);
        const double residual = invoice->residual();
        if (!(amount > 0) || amount - residual > ReconciliationService::kAmountTolerance) refuse(kInvalidAmount);
        const QDateTime now = Clock::now();
        Payment p;
        p.paymentType = QString::fromLatin1(Payment::kInbound);
        p.name = payments_.generatePaymentNumber(unit, p.paymentType);
        p.partnerType = QStringLiteral("customer");
        p.partnerId = invoice->partnerId;
        p.partnerName = invoice->partnerName;
        p.amount = amount;
        p.paymentMethodId = method.id.value_or(1);
        p.paymentMethodName = method.name;
        p.paymentDate = now;
        p.state = QString::fromLatin1(Payment::kPosted);
        p.referenceType = QString::fromLatin1(ReconciliationService::kCustomerInvoice);
        p.referenceId = id;
        p.referenceName = invoice->name;
        p.memo = QStringLiteral("Payment for invoice ") + invoice->name;
        p.postedDate = now;
        paymentId = payments_.createPayment(unit, p);
        const InvoiceAllocation allocation{QString::fromLatin1(ReconciliationService::kCustomerInvoice),
                                           id,
                                           invoice->name,
                                           invoice->invoiceDate,
                                           invoice->amountTotal,
                                           invoice->amountPaid,
                                           residual,
                                           amount,
                                           true};
        after = reconciliations_.createReconciliations(unit, paymentId, {allocation}, cashier);
    });
    ReconciliationService::runAfterCommit(after);
    return paymentId;
}

bool CustomerInvoiceActions::unreconcile(long long reconciliationId)
{
    return reconciliations_.cancelReconciliation(reconciliationId);
}

CustomerInvoiceActions::Details CustomerInvoiceActions::details(const CustomerInvoice& shown)
{
    Details d;
    d.invoice = shown;
    try {
        d.methods = JsonFields::readEach<PaymentMethod>(store_.readTable("payment_methods"));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Payment methods table error: ") + PosError::messageOf(e));
    }
    if (!shown.id) return d;
    const long long id = *shown.id;
    try {
        for (auto& p :
             payments_.getPaymentsByReference(QString::fromLatin1(ReconciliationService::kCustomerInvoice), id))
            d.payments.push_back(std::move(p));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error loading payments: ") + PosError::messageOf(e));
    }
    d.reconciliations =
        reconciliations_.getReconciliationsByInvoice(QString::fromLatin1(ReconciliationService::kCustomerInvoice), id);
    try {
        reconciliations_.refreshPaymentState(QString::fromLatin1(ReconciliationService::kCustomerInvoice), id);
        if (auto stored = invoices_.getInvoiceById(id)) d.invoice = std::move(*stored);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error overall loading payment data: ") + PosError::messageOf(e));
    }
    return d;
}
