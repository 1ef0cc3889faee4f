/*
 * Mirrors the customers' open invoices from the cloud service into the local invoice table. sync
 * lets one run go at a time and shares its outcome with callers that arrive meanwhile; doSync does
 * the work in two phases. It first turns the whole reply into Receivable values, where one
 * malformed row rejects everything, and only then writes them in a single store unit. The reply is
 * taken as the complete list of open invoices, so a mirrored invoice missing from it is marked
 * paid. That is why nothing may be written from a reply read only in part.
 */
#include "core/cloud_sync/receivables_sync_service.h"

#include "core/cloud_seams/cloud_reply.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/cloud_customer_link.h"
#include "core/cloud_sync/pos_cloud_client.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/sales/customer_invoice.h"
#include "core/sales/customer_invoice_service.h"

#include <map>
#include <set>

namespace {

using CloudReply::field;

// An amount of the receivable, 0 when missing; another kind, or one below
// 0, is malformed.
double receivableAmount(const Json& row, const char* key, const QString& where)
{
    const Json& value = field(row, key);
    if (value.is_null()) return 0.0;
    const std::optional<double> amount = CloudReply::realNumber(value);
    const QString what = where + QLatin1Char('.') + QLatin1String(key);
    if (!amount) CloudReply::malformed(what);
    if (*amount < 0) CloudReply::malformed(what + QStringLiteral(" is negative"));
    return *amount;
}

// A null text becomes an empty string, so a missing name or date does not reject the reply.
QString receivableText(const Json& row, const char* key, const QString& where)
{
    const Json text = CloudReply::text(row, key, where);
    return text.is_null() ? QString() : QString::fromStdString(text.get<std::string>());
}

// The local partner of a "c-<id>" reference; none for anything else.
std::optional<long long> partnerOfLocalRef(const Json& reference)
{
    // The "c-" is taken off when present but not required: "c-42" and "42" both give 42, while
    // "c-0" and "c-x" give none.
    if (!reference.is_string()) return std::nullopt;
    QString text = QString::fromStdString(reference.get<std::string>());
    if (text.startsWith(QLatin1String("c-"))) text = text.mid(2);
    bool ok = false;
    const long long id = text.toLongLong(&ok);
    return ok && id > 0 ? std::optional<long long>(id) : std::nullopt;
}

}  // namespace

// One row of the reply, ready to be stored. Without a partnerId it is not written, but its
// external id still keeps the stored invoice from being marked paid.
struct ReceivablesSyncService::Receivable {
    long long erpId = 0;
    std::optional<long long> partnerId;
    CustomerInvoice invoice;
};

ReceivablesSyncService::ReceivablesSyncService(SimpleDatabaseService& store, MachineCredentials& credentials,
                                               const PosCloudClient& client, CustomerInvoiceService& invoices)
    : store_(store),
      credentials_(credentials),
      client_(client),
      invoices_(invoices)
{}

bool ReceivablesSyncService::isCloudInvoice(const CustomerInvoice& invoice) { return invoice.isCloud(); }

// The first caller runs doSync on its own thread; callers that come during the run block and get
// the same result or the same exception.
std::optional<int> ReceivablesSyncService::sync()
{
    std::promise<std::optional<int>> promise;
    std::shared_future<std::optional<int>> running;
    {
        // The lock covers only the choice between joining and starting, not the run itself, so
        // that others can join while it goes on.
        std::lock_guard lock(mutex_);
        if (running_) {
            running = *running_;
        } else {
            running_ = promise.get_future().share();
        }
    }
    // Waits outside the lock, because the running call needs the mutex in finish before it can
    // deliver its result.
    if (running.valid()) return running.get();
    const auto finish = [this] {
        std::lock_guard lock(mutex_);
        running_.reset();
    };
    try {
        const std::optional<int> result = doSync();
        // The run is cleared before its result is published, so a call made after the waiters wake
        // starts a new pull instead of joining a finished one. The waiters hold their own copy of
        // the future and lose nothing by the reset.
        finish();
        promise.set_value(result);
        return result;
    } catch (...) {
        // Cleared on failure as well, or each later call would get this old exception again.
        finish();
        promise.set_exception(std::current_exception());
        throw;
    }
}

std::optional<int> ReceivablesSyncService::doSync()
{
    const std::optional<QString> token = credentials_.readToken();
    // Without a token nothing is asked and nothing changes; the caller gets none, not 0.
    if (!token) return std::nullopt;

    // Ask and read the whole reply first: any failure here changes nothing.
    std::vector<Receivable> receivables;
    std::size_t sent = 0;
    try {
        const Json reply = client_.getReceivables(*token, store_.branch().terminalId());
        const Json& list = field(reply, "invoices");
        // A missing list is an error, but an empty one is a valid answer: it means no open
        // invoices, and the sweep below then marks the mirrored unpaid ones as paid.
        if (!list.is_array()) CloudReply::malformed(QStringLiteral("invoices"));
        sent = list.size();
        // Remembers each lookup, also one that found no partner, so several invoices of one
        // customer need a single search.
        std::map<long long, std::optional<long long>> partnerOfErpId;
        const QDateTime now = Clock::now();
        const MoneyScale scale = MoneyScale::branch();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& row = list[i];
            const QString where = QStringLiteral("invoices[%1]").arg(i);
            if (!row.is_object()) CloudReply::malformed(where);
            // A receivable the reply cannot name would be swept as paid below.
            const long long erpId = CloudReply::recordId(row, "invoice_odoo_id", where);
            Receivable r;
            r.erpId = erpId;
            if (const auto erpPartner = CloudReply::optionalRecordId(field(row, "partner_odoo_id"),
                                                                     where + QStringLiteral(".partner_odoo_id"))) {
                auto [known, added] = partnerOfErpId.try_emplace(*erpPartner);
                if (added) known->second = CloudCustomerLink::find(store_, *erpPartner);
                r.partnerId = known->second;
            }
            // The link by the ERP's partner id comes first; the till's own reference is used only
            // when that gives no partner.
            if (!r.partnerId) r.partnerId = partnerOfLocalRef(field(row, "customer_local_ref"));

            CustomerInvoice& inv = r.invoice;
            inv.externalId = QString::fromLatin1(kCloudPrefix) + QString::number(erpId);
            inv.name = receivableText(row, "name", where);
            inv.partnerId = r.partnerId.value_or(0);
            inv.partnerName = receivableText(row, "partner_name", where);
            const QDateTime date = Time::parseIso(receivableText(row, "invoice_date", where));
            // A missing or unreadable date becomes the time of this pull and does not reject the
            // row.
            inv.invoiceDate = date.isValid() ? date : now;
            inv.state = QString::fromLatin1(CustomerInvoice::kConfirmed);
            inv.amountTotal = receivableAmount(row, "amount_total", where);
            const double residual = receivableAmount(row, "amount_residual", where);
            // The tolerance lets a residual pass that is above the total only by rounding.
            if (residual > inv.amountTotal + unpaidTolerance(scale))
                CloudReply::malformed(where + QStringLiteral(".amount_residual is more than amount_total"));
            inv.amountTax = 0.0;
            inv.amountPaid = inv.amountTotal - residual;
            // A listed invoice becomes either not paid or partial: a total of 100 with 40 left has
            // 60 paid and is partial, with 100 left it is not paid. The paid state comes only from
            // the sweep below.
            inv.paymentState =
                QString::fromLatin1(residual >= inv.amountTotal - unpaidTolerance(scale) ? CustomerInvoice::kNotPaid
                                                                                         : CustomerInvoice::kPartial);
            inv.notes = QString::fromLatin1(kNotes);
            inv.pulledAmountPaid = inv.amountPaid;
            inv.pulledAt = now;
            receivables.push_back(std::move(r));
        }
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Cloud sync: the receivables were not pulled: ") + PosError::messageOf(e));
        // Any failure to ask or read ends here as none, before the store is touched. A failure in
        // the unit below is not caught here and reaches the callers of sync.
        return std::nullopt;
    }

    store_.inUnit(CustomerInvoiceService::unitTables(), [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(CustomerInvoiceService::kTable);
        std::set<QString> seen;
        // The first stored invoice of an external id; the later ones go.
        const auto storedOf = [&](const QString& externalId) -> std::optional<CustomerInvoice> {
            std::optional<CustomerInvoice> first;
            for (const Json& row : rows.where("external_id", externalId.toStdString())) {
                CustomerInvoice stored = CustomerInvoice::fromMap(row);
                // Only rows with an id and exactly this external id count, so no other row can be
                // removed as a duplicate.
                if (!stored.id || stored.externalId != externalId) continue;
                if (!first)
                    first = std::move(stored);
                else if (*stored.id != *first->id)
                    rows.remove(*stored.id);
            }
            return first;
        };
        for (Receivable& r : receivables) {
            // Noted before the partner check: an invoice that is listed but has no local partner
            // is still open and must not be swept as paid.
            seen.insert(*r.invoice.externalId);
            if (!r.partnerId) continue;
            const std::optional<CustomerInvoice> stored = storedOf(*r.invoice.externalId);
            if (stored) {
                // The update takes the pulled invoice, which has no creation time of its own, so
                // the stored one is carried over.
                r.invoice.createdAt = stored->createdAt;
                invoices_.updateInvoice(unit, *stored->id, r.invoice);
            } else {
                // AsGiven goes with the name set from the reply.
                invoices_.createInvoice(unit, r.invoice, CustomerInvoiceService::Numbering::AsGiven);
            }
        }
        // Mirrored invoices the server no longer lists are paid.
        for (const char* state : {CustomerInvoice::kNotPaid, CustomerInvoice::kPartial}) {
            for (const Json& row : rows.where("payment_state", state)) {
                CustomerInvoice stored = CustomerInvoice::fromMap(row);
                // The till's own invoices are left alone, and so are those the reply listed.
                if (!stored.id || !stored.isCloud() || seen.count(*stored.externalId)) continue;
                // Marks the id as handled, so a duplicate row met later in either state's loop is
                // skipped.
                seen.insert(*stored.externalId);
                // Removes duplicates and may return another row than the one in the loop; the
                // check below leaves it alone if it is already paid.
                const std::optional<CustomerInvoice> first = storedOf(*stored.externalId);
                if (!first || first->paymentState == QLatin1String(CustomerInvoice::kPaid)) continue;
                // Settles the invoice in full: one of 100 with 60 paid becomes 100 paid. The
                // pulled amount is set to the same figure, as it is for a listed invoice.
                rows.merge(*first->id, Json{{"amount_paid", first->amountTotal},
                                            {"payment_state", CustomerInvoice::kPaid},
                                            {"pulled_amount_paid", first->amountTotal},
                                            {"pulled_at", Time::toLocalIso(Clock::now()).toStdString()}});
            }
        }
    });
    // Counts the rows received, not those stored: 10 listed invoices, 2 of them without a local
    // partner, give 10.
    return static_cast<int>(sent);
}
