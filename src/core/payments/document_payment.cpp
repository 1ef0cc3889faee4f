/*
 * Records a payment made on a document and settles that document with it. settle() is the whole
 * path: it opens one store unit over the tables involved, lets the caller build the request inside
 * it, creates the payment and its reconciliation through record(), and runs the follow-up work
 * once the unit is done. load() gathers what a payment view needs and gets by without the parts
 * that may fail.
 */
#include "core/payments/document_payment.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/payments/invoice_allocation.h"
#include "core/payments/payment_service.h"

#include <algorithm>

namespace DocumentPayment {

// Zero and negative amounts are refused before the residual is looked at; how far an amount may
// exceed it is left to isBeyond().
bool acceptable(double amount, double residual)
{
    return amount > 0 && !ReconciliationService::isBeyond(amount, residual);
}

std::vector<std::string> unitTables(const ReconciliationService& settlements,
                                    const std::vector<std::string>& documentTables)
{
    // Starts from the tables the settlement needs and adds the document's own, leaving out
    // repeats.
    std::vector<std::string> out = settlements.settledPaymentTables();
    for (const auto& t : documentTables) {
        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    }
    return out;
}

// For callers that already hold a unit, which must cover unitTables(). They have to run `after`
// themselves once the unit has committed, as settle() does.
Recorded record(StoreUnit& unit, PaymentService& payments, ReconciliationService& settlements, const Request& request)
{
    const QDateTime now = Clock::now();
    Payment p;
    p.paymentType = request.paymentType;
    p.name = payments.generatePaymentNumber(unit, p.paymentType);
    p.partnerType = request.partnerType;
    p.partnerId = request.partnerId;
    p.partnerName = request.partnerName;
    p.amount = request.amount;
    // A method without an id is stored under id 1, though with its own name.
    p.paymentMethodId = request.method.id.value_or(1);
    p.paymentMethodName = request.method.name;
    p.paymentDate = now;
    p.state = QString::fromLatin1(Payment::kPosted);
    p.referenceType = request.documentType;
    p.referenceId = request.documentId;
    p.referenceName = request.documentName;
    p.memo = request.memo;
    p.postedDate = now;
    Recorded out;
    // The payment comes first because the reconciliation below refers to it by the id returned
    // here.
    out.paymentId = payments.createPayment(unit, p);
    // The open amount is worked out from before this payment: a total of 100 with 30 paid gives
    // 70, whatever is being paid now.
    const InvoiceAllocation allocation{request.documentType,         request.documentId, request.documentName,
                                       request.documentDate,         request.total,      request.paid,
                                       request.total - request.paid, request.amount,     true};
    out.after = settlements.createReconciliations(unit, out.paymentId, {allocation}, request.cashier);
    return out;
}

long long settle(SimpleDatabaseService& store, PaymentService& payments, ReconciliationService& settlements,
                 const std::vector<std::string>& documentTables, const std::function<Request(StoreUnit& unit)>& request)
{
    // Declared outside the unit so that the follow-up work and the id outlast it.
    Recorded recorded;
    store.inUnit(unitTables(settlements, documentTables),
                 [&](StoreUnit& unit) { recorded = record(unit, payments, settlements, request(unit)); });
    // Reached only when the unit ended without an exception, so a failed settlement starts no
    // follow-up work.
    ReconciliationService::runAfterCommit(recorded.after);
    return recorded.paymentId;
}

// A table that cannot be read gives an empty list and a warning in the log.
std::vector<PaymentMethod> methods(SimpleDatabaseService& store)
{
    try {
        return JsonFields::readEach<PaymentMethod>(store.readTable("payment_methods"));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Payment methods table not found or error loading: ") + PosError::messageOf(e));
        return {};
    }
}

Data load(SimpleDatabaseService& store, PaymentService& payments, ReconciliationService& settlements,
          const QString& documentType, std::optional<long long> stored)
{
    Data d;
    d.methods = methods(store);
    // A document not yet stored has no payments to look up, so only the methods are filled in.
    if (!stored) return d;
    const long long documentId = *stored;
    try {
        d.payments = payments.getPaymentsByReference(documentType, documentId);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error loading payments for order: ") + PosError::messageOf(e));
    }
    // Stands outside the try blocks: a failure here reaches the caller, while one in the steps
    // around it is logged and the rest still returned.
    d.reconciliations = settlements.getReconciliationsByInvoice(documentType, documentId);
    try {
        settlements.refreshPaymentState(documentType, documentId);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error loading payment data: ") + PosError::messageOf(e));
    }
    return d;
}

}  // namespace DocumentPayment
