#include "core/payments/reconciliation_service.h"

#include "core/cloud/machine_credentials.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/payments/payment_method.h"
#include "core/payments/payment_service.h"

#include <algorithm>

namespace {

const QString kCloudInvoicePrefix = QStringLiteral("odoo:");

std::vector<InvoiceAllocation> selectedOf(const std::vector<InvoiceAllocation>& allocations)
{
    std::vector<InvoiceAllocation> out;
    for (const auto& a : allocations) {
        if (a.selected) out.push_back(a);
    }
    return out;
}

bool hasDocument(const QString& invoiceType)
{
    return invoiceType == QLatin1String(ReconciliationService::kCustomerInvoice) ||
           invoiceType == QLatin1String(ReconciliationService::kPurchaseOrder);
}

// What the settlement needs of areas that are not plugged in.
const char* const kNoCustomerInvoices = "Customer invoices are not available in this build";
const char* const kNoVendorBills = "Vendor bills are not available in this build";
const char* const kNoDrawer = "The cash drawer is not available in this build";
const char* const kNoCloud = "Customer payments to the cloud are not available in this build";

[[noreturn]] void notAvailable(const char* message) { throw PosError(QString::fromUtf8(message)); }

ReconciliationService::AllocationCheck refused(const QString& message)
{
    ReconciliationService::AllocationCheck check;
    check.error = message;
    return check;
}

// The ERP id of a cloud invoice ("odoo:" and an integer); none for a local one.
std::optional<long long> cloudIdOf(const std::optional<QString>& externalId)
{
    if (!externalId || !externalId->startsWith(kCloudInvoicePrefix)) return std::nullopt;
    bool ok = false;
    const long long id = QStringView(*externalId).mid(kCloudInvoicePrefix.size()).toLongLong(&ok);
    return ok ? std::optional<long long>(id) : std::nullopt;
}

void logUnreadableReconciliations(const std::exception& e)
{
    Log::info(QStringLiteral("Reconciliation table not found, returning empty list: ") + QString::fromUtf8(e.what()));
}

double sumOf(const std::vector<PaymentReconciliation>& rows)
{
    double sum = 0.0;
    for (const auto& r : rows) sum += r.allocatedAmount;
    return sum;
}

}  // namespace

ReconciliationService::ReconciliationService(SimpleDatabaseService& store, PaymentService& payments,
                                             std::function<bool()> isEnrolled)
    : store_(store),
      payments_(payments),
      isEnrolled_(std::move(isEnrolled))
{}

void ReconciliationService::setDocuments(const QString& invoiceType, std::shared_ptr<SettledDocuments> documents)
{
    documents_[invoiceType] = std::move(documents);
}

void ReconciliationService::setDrawerCollection(DrawerCollection drawer) { drawer_ = std::move(drawer); }

void ReconciliationService::setCloudCollection(CloudCollection cloud) { cloud_ = std::move(cloud); }

std::vector<std::string> ReconciliationService::unitTables() const
{
    std::vector<std::string> tables{kTable};
    for (const auto& [type, documents] : documents_) {
        if (!documents) continue;
        for (auto& t : documents->tables()) tables.push_back(std::move(t));
    }
    return tables;
}

SettledDocuments& ReconciliationService::documentsFor(const QString& invoiceType) const
{
    const auto it = documents_.find(invoiceType);
    if (it != documents_.end() && it->second) return *it->second;
    notAvailable(invoiceType == QLatin1String(kPurchaseOrder) ? kNoVendorBills : kNoCustomerInvoices);
}

std::vector<PaymentReconciliation> ReconciliationService::liveRowsOf(const std::vector<Json>& rows,
                                                                     const QString& invoiceType, long long invoiceId)
{
    std::vector<PaymentReconciliation> out;
    for (auto& r : JsonFields::readEach<PaymentReconciliation>(rows)) {
        if (r.isLive() && r.invoiceType == invoiceType && r.invoiceId == invoiceId) out.push_back(std::move(r));
    }
    return out;
}

std::vector<PaymentReconciliation> ReconciliationService::getAllReconciliations()
{
    try {
        return JsonFields::readEach<PaymentReconciliation>(store_.readTable(kTable));
    } catch (const std::exception& e) {
        logUnreadableReconciliations(e);
        return {};
    }
}

std::vector<PaymentReconciliation> ReconciliationService::getReconciliationsByInvoice(const QString& invoiceType,
                                                                                      long long invoiceId)
{
    try {
        return liveRowsOf(store_.findRecords(kTable, "invoice_id", invoiceId), invoiceType, invoiceId);
    } catch (const std::exception& e) {
        logUnreadableReconciliations(e);
        return {};
    }
}

double ReconciliationService::getTotalAllocatedToInvoice(const QString& invoiceType, long long invoiceId)
{
    return sumOf(getReconciliationsByInvoice(invoiceType, invoiceId));
}

std::vector<PaymentReconciliation> ReconciliationService::getReconciliationsByPayment(long long paymentId)
{
    try {
        std::vector<PaymentReconciliation> out;
        for (auto& r :
             JsonFields::readEach<PaymentReconciliation>(store_.findRecords(kTable, "payment_id", paymentId))) {
            if (r.isLive() && r.paymentId == paymentId) out.push_back(std::move(r));
        }
        return out;
    } catch (const std::exception& e) {
        logUnreadableReconciliations(e);
        return {};
    }
}

std::vector<InvoiceAllocation> ReconciliationService::getOpenInvoicesForPartner(long long partnerId,
                                                                                const QString& partnerType)
{
    QString invoiceType;
    QString openState;
    if (partnerType == QLatin1String("customer")) {
        invoiceType = QString::fromLatin1(kCustomerInvoice);
        openState = QStringLiteral("confirmed");
    } else if (partnerType == QLatin1String("supplier")) {
        invoiceType = QString::fromLatin1(kPurchaseOrder);
        openState = QStringLiteral("received");
    } else {
        return {};
    }
    SettledDocuments& documents = documentsFor(invoiceType);
    std::vector<SettledDocuments::Document> found;
    if (invoiceType == QLatin1String(kCustomerInvoice)) {
        found = documents.ofPartner(partnerId);
    } else {
        try {
            found = documents.ofPartner(partnerId);
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("Error loading purchase orders: ") + QString::fromUtf8(e.what()));
        }
    }
    std::vector<InvoiceAllocation> open;
    for (const auto& d : found) {
        if (d.state != openState || d.paymentState == QLatin1String("paid")) continue;
        const double residual = d.amountTotal - d.amountPaid;
        if (!(residual > 0)) continue;
        open.push_back(
            InvoiceAllocation{invoiceType, d.id, d.name, d.date, d.amountTotal, d.amountPaid, residual, 0.0, false});
    }
    std::stable_sort(open.begin(), open.end(), [](const InvoiceAllocation& a, const InvoiceAllocation& b) {
        return a.invoiceDate < b.invoiceDate;
    });
    return open;
}

ReconciliationService::AllocationCheck ReconciliationService::validateAllocation(
    const std::vector<InvoiceAllocation>& allocations, double available)
{
    const auto selected = selectedOf(allocations);
    if (selected.empty()) return refused(QStringLiteral("No invoices selected for settlement"));
    double total = 0.0;
    for (const auto& a : selected) {
        // A NaN amount is not greater than zero either.
        if (!(a.amountToAllocate > 0)) {
            return refused(QStringLiteral("Settlement amount must be greater than zero for ") + a.invoiceName);
        }
        if (a.amountToAllocate - a.amountResidual > kAmountTolerance) {
            return refused(QStringLiteral("Settlement amount exceeds invoice balance for ") + a.invoiceName);
        }
        total += a.amountToAllocate;
    }
    if (total - available > kAmountTolerance) return refused(QStringLiteral("Allocated amount exceeds payment amount"));
    AllocationCheck check;
    check.valid = true;
    check.totalAllocated = total;
    check.remaining = available - total;
    return check;
}

QString ReconciliationService::paymentStateFor(double settled, double total)
{
    if (settled >= total) return QStringLiteral("paid");
    if (settled > 0) return QStringLiteral("partial");
    return QStringLiteral("not_paid");
}

bool ReconciliationService::createReconciliations(long long paymentId,
                                                  const std::vector<InvoiceAllocation>& allocations)
{
    std::optional<CustomerCollection> collection;
    try {
        collection = store_.inUnit(
            unitTables(), [&](StoreUnit& unit) { return createReconciliations(unit, paymentId, allocations); });
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error creating reconciliations: ") + QString::fromUtf8(e.what()));
        return false;
    }
    if (collection) passCollectionOn(*collection);
    return true;
}

std::optional<CustomerCollection> ReconciliationService::createReconciliations(
    StoreUnit& unit, long long paymentId, const std::vector<InvoiceAllocation>& allocations)
{
    const auto selected = selectedOf(allocations);
    // Whatever the settlement needs of other areas is there before it writes.
    for (const auto& a : selected) {
        if (hasDocument(a.invoiceType)) documentsFor(a.invoiceType);
    }
    auto collection = collectionOf(paymentId, selected);

    StoreTable& rows = unit.table(kTable);
    long long id = rows.largestId();
    const QDateTime now = Clock::now();
    for (const auto& a : selected) {
        PaymentReconciliation r;
        r.id = id = RecordIds::after(id);
        r.paymentId = paymentId;
        r.invoiceType = a.invoiceType;
        r.invoiceId = a.invoiceId;
        r.invoiceName = a.invoiceName;
        r.allocatedAmount = a.amountToAllocate;
        r.reconciliationDate = r.createdAt = r.updatedAt = now;
        r.state = QString::fromLatin1(PaymentReconciliation::kReconciled);
        rows.append(r.toMap());
    }
    for (const auto& a : selected) updateInvoicePaymentState(unit, a.invoiceType, a.invoiceId);
    return collection;
}

void ReconciliationService::updateInvoicePaymentState(StoreUnit& unit, const QString& invoiceType, long long invoiceId)
{
    if (!hasDocument(invoiceType)) return;
    SettledDocuments& documents = documentsFor(invoiceType);
    const double settled = sumOf(liveRowsOf(unit.table(kTable).where("invoice_id", invoiceId), invoiceType, invoiceId));
    const auto document = documents.find(invoiceId);
    if (!document) return;
    documents.setPaid(unit, invoiceId, settled, paymentStateFor(settled, document->amountTotal));
}

std::optional<CustomerCollection> ReconciliationService::collectionOf(long long paymentId,
                                                                      const std::vector<InvoiceAllocation>& selected)
{
    std::vector<const InvoiceAllocation*> collected;
    for (const auto& a : selected) {
        if (a.amountToAllocate > 0 && a.invoiceType == QLatin1String(kCustomerInvoice)) collected.push_back(&a);
    }
    if (collected.empty()) return std::nullopt;

    CustomerCollection c;
    c.paymentId = paymentId;
    const auto payment = payments_.getPaymentById(paymentId);
    c.cashLike = payment && PaymentMethod::isCashLike(payment->paymentMethodName);
    c.partnerId = payment ? payment->partnerId : 0;
    c.customerReference = QStringLiteral("c-") + QString::number(c.partnerId);
    c.paymentReference = payment ? payment->name : QStringLiteral("payment-") + QString::number(paymentId);
    if (payment) {
        c.partnerName = payment->partnerName;
        c.journalEntryId = payment->journalEntryId;
    }
    SettledDocuments& invoices = documentsFor(QString::fromLatin1(kCustomerInvoice));
    for (const InvoiceAllocation* a : collected) {
        const auto invoice = invoices.find(a->invoiceId);
        const auto cloudId = invoice ? cloudIdOf(invoice->externalId) : std::nullopt;
        c.entries.push_back({cloudId, a->invoiceName, a->amountToAllocate});
        c.amount += a->amountToAllocate;
        if (cloudId) c.cloudAmount += a->amountToAllocate;
    }
    if (c.cashLike && !drawer_) notAvailable(kNoDrawer);
    if (c.cloudAmount > 0 && isEnrolled_() && !cloud_) notAvailable(kNoCloud);
    return c;
}

void ReconciliationService::passCollectionOn(const CustomerCollection& collection)
{
    try {
        if (collection.cashLike) {
            if (!drawer_) notAvailable(kNoDrawer);
            // A movement in the open shift carries the collection on its own.
            if (drawer_(collection)) return;
        }
        if (!(collection.cloudAmount > 0) || !isEnrolled_()) return;
        if (!cloud_) notAvailable(kNoCloud);
        cloud_(collection);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Cloud sync: failed to enqueue collection: ") + QString::fromUtf8(e.what()));
    }
}

bool ReconciliationService::cancelReconciliation(long long id)
{
    try {
        return store_.inUnit(unitTables(), [&](StoreUnit& unit) {
            StoreTable& rows = unit.table(kTable);
            const auto row = rows.find(id);
            if (!row) return false;
            const auto r = PaymentReconciliation::fromMap(*row);
            rows.merge(
                id, Json{{"state", PaymentReconciliation::kCancelled}, {"updated_at", Time::toLocalIso(Clock::now())}});
            updateInvoicePaymentState(unit, r.invoiceType, r.invoiceId);
            return true;
        });
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error cancelling reconciliation: ") + QString::fromUtf8(e.what()));
        return false;
    }
}
