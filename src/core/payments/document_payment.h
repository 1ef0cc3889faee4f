#pragma once

#include "core/payments/payment.h"
#include "core/payments/payment_method.h"
#include "core/payments/payment_reconciliation.h"
#include "core/payments/reconciliation_service.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class PaymentService;
class SimpleDatabaseService;
class StoreUnit;

// A payment made from one customer invoice or vendor bill and settled
// against it at once, and what a document's details show of its payments.
// The document's screens use it; the document's area re-reads the document
// inside its unit and checks it before it records.
namespace DocumentPayment {

// What the payment is made of (requestFor fills the document's part).
struct Request {
    QString documentType;  // ReconciliationService::kCustomerInvoice or kPurchaseOrder
    long long documentId = 0;
    QString documentName;
    QDateTime documentDate;
    double total = 0.0;
    double paid = 0.0;
    long long partnerId = 0;
    QString partnerName;
    QString partnerType;  // "customer", "supplier"
    QString paymentType;  // Payment::kInbound, kOutbound
    QString memo;
    PaymentMethod method;
    double amount = 0.0;
    std::optional<QString> cashier;
};

// The request's document part from a stored document (its name, total, paid
// amount and partner), of the type and id and dated as given.
template <typename Document>
Request requestFor(const QString& documentType, long long documentId, const Document& document,
                   const QDateTime& documentDate)
{
    Request request;
    request.documentType = documentType;
    request.documentId = documentId;
    request.documentName = document.name;
    request.documentDate = documentDate;
    request.total = document.amountTotal;
    request.paid = document.amountPaid;
    request.partnerId = document.partnerId;
    request.partnerName = document.partnerName;
    return request;
}

struct Recorded {
    long long paymentId = 0;
    ReconciliationService::AfterCommit after;  // run once the unit has committed
};

// Whether an amount may be paid on what remains: above 0 and at most the
// residual plus half a cent (the pre-filled two-decimal residual is taken).
bool acceptable(double amount, double residual);

// The tables of record's unit: the settled payment's and the document's.
std::vector<std::string> unitTables(const ReconciliationService& settlements,
                                    const std::vector<std::string>& documentTables);

// Inside the caller's unit (see unitTables): the posted payment, numbered by
// its type, with its entry, and its settlement row against the document,
// whose paid state follows. A failure reaches the caller.
Recorded record(StoreUnit& unit, PaymentService& payments, ReconciliationService& settlements, const Request& request);

// The whole settlement of one document's payment: in one unit of the
// settlement's and the document's tables, request re-reads and checks the
// document (it throws to refuse) and says what is paid, which is recorded;
// the settlement's follow-up runs once the unit has committed. Gives the
// payment's id.
long long settle(SimpleDatabaseService& store, PaymentService& payments, ReconciliationService& settlements,
                 const std::vector<std::string>& documentTables,
                 const std::function<Request(StoreUnit& unit)>& request);

// What a document's details show besides the document.
struct Data {
    std::vector<PaymentMethod> methods;                  // every stored method, active or not
    std::vector<Payment> payments;                       // made from the document, in stored order
    std::vector<PaymentReconciliation> reconciliations;  // its live rows
};

// Every stored payment method, active or not, in stored order; none when
// the table cannot be read (logged).
std::vector<PaymentMethod> methods(SimpleDatabaseService& store);

// Reads the methods, the payments made from the document and its live rows,
// after its paid amount and payment state were brought in step with them
// (ReconciliationService::refreshPaymentState); the methods alone for a
// document not stored yet (no id). Every read fails soft (logged, empty).
Data load(SimpleDatabaseService& store, PaymentService& payments, ReconciliationService& settlements,
          const QString& documentType, std::optional<long long> documentId);

}  // namespace DocumentPayment
