#include "core/branch_server/terminal_inbox_service.h"

#include "core/branch_server/local_server.h"
#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud/outbox_service.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"

namespace {

const char* const kSessions = "pos_sessions";

bool isAcceptedState(const QString& state)
{
    return state == QLatin1String("draft") || state == QLatin1String("for_delivery") ||
           state == QLatin1String("paid") || state == QLatin1String("done");
}

QString textField(const Json& record, const char* key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

TerminalInboxService::TerminalInboxService(SimpleDatabaseService& store, PosOrderService& orders, OutboxService& outbox)
    : store_(store),
      orders_(orders),
      outbox_(outbox)
{
    timer_.setInterval(kInterval);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (passRunning()) return;
        AsyncRun::run(
            this, [this] { return drainOnce(); }, [](int) {});
    });
}

TerminalInboxService::~TerminalInboxService()
{
    timer_.stop();
    // A pass that reaches this service ends before it goes, after the record
    // it is storing.
    closing_ = true;
    std::unique_lock<std::mutex> lock(passMutex_);
    passEnded_.wait(lock, [this] { return !passRunning_; });
}

bool TerminalInboxService::passRunning() const
{
    std::lock_guard<std::mutex> lock(passMutex_);
    return passRunning_;
}

TerminalInboxService& TerminalInboxService::instance() { return SharedInstance<TerminalInboxService>::get(); }

void TerminalInboxService::start()
{
    if (!timer_.isActive()) timer_.start();
}

void TerminalInboxService::stop() { timer_.stop(); }

int TerminalInboxService::drainOnce()
{
    {
        std::lock_guard<std::mutex> lock(passMutex_);
        if (passRunning_) return 0;
        passRunning_ = true;
    }
    struct PassEnd {
        TerminalInboxService& inbox;
        ~PassEnd()
        {
            // Told under the lock: the service cannot go before the notice is out.
            std::lock_guard<std::mutex> lock(inbox.passMutex_);
            inbox.passRunning_ = false;
            inbox.passEnded_.notify_all();
        }
    } passEnd{*this};

    int processed = 0;
    for (const Json& record : store_.findRecords(LocalServer::kInbox, "status", "queued")) {
        if (closing_) break;
        try {
            process(record);
            ++processed;
        } catch (const std::exception& e) {
            const QString error = PosError::messageOf(e);
            Log::fail(QStringLiteral("Terminal order ") + textField(record, "client_op_id") +
                      QStringLiteral(" failed: ") + error);
            markFailed(JsonFields::integerOr(record, "id", 0), error);
        }
    }
    return processed;
}

PosOrder TerminalInboxService::acceptedOrder(const Json& record)
{
    const auto payload = record.find("payload");
    if (payload == record.end() || !payload->is_string()) throw PosError(QStringLiteral("payload must be text"));
    const Json json = Json::parse(payload->get<std::string>());
    if (!json.is_object()) throw PosError(QStringLiteral("payload must be a JSON object"));
    PosOrder order = PosOrder::fromJson(json);

    if (!isAcceptedState(order.state))
        throw PosError(QStringLiteral("order state %1 is not accepted").arg(order.state));
    const BranchContext branch = BranchContext::instance();
    const auto session = store_.findRecord(kSessions, order.sessionId);
    const QString sessionState = session ? textField(*session, "state") : QString();
    if (!session || (sessionState != QLatin1String("opened") && sessionState != QLatin1String("opening_control")) ||
        textField(*session, "terminal_id") != branch.terminalId()) {
        throw PosError(QStringLiteral("session %1 is not an open shift of this till").arg(order.sessionId));
    }
    for (const PosOrderLine& line : order.lines) {
        if (!store_.findRecord("products", line.productId) &&
            store_.findRecords("product_variants", "id", line.productId).empty())
            throw PosError(QStringLiteral("product %1 does not exist").arg(line.productId));
    }

    // This till's ids, numbers and figures, whatever the terminal sent.
    const OrderTotals totals = PosOrderService::calculateOrderTotals(order.lines);
    order.amountTotal = totals.total;
    order.amountTax = totals.tax;
    order.id.reset();
    order.externalId.reset();
    order.odooId.reset();
    order.synced = false;
    order.branchId = branch.branchId();
    const QString device = textField(record, "device_uuid");
    if (!device.isEmpty()) order.terminalId = device;
    for (PosOrderLine& line : order.lines) {
        line.id.reset();
        line.orderId.reset();
    }
    return order;
}

void TerminalInboxService::process(const Json& record)
{
    const long long recordId = JsonFields::integerOr(record, "id", 0);
    const PosOrder order = acceptedOrder(record);
    PosOrder draft = order;
    draft.state = QStringLiteral("draft");

    outbox_.writeEvent(QStringLiteral("pos.order.created"), draft.toJson());
    std::vector<std::string> tables = PosOrderService::unitTables();
    tables.emplace_back(LocalServer::kInbox);
    const long long orderId = store_.inUnit(tables, [&](StoreUnit& unit) {
        StoreTable& inbox = unit.table(LocalServer::kInbox);
        // A record another pass took meanwhile is left alone.
        const auto current = inbox.find(recordId);
        if (!current || textField(*current, "status") != QLatin1String("queued"))
            throw PosError(QStringLiteral("the record was taken meanwhile"));
        const long long id = orders_.insertOrder(unit, draft);
        inbox.merge(recordId, Json{{"status", "processed"}, {"order_id", id}, {"processed_at", Time::nowLocalIso()}});
        return id;
    });

    if (order.state == QLatin1String("paid") || order.state == QLatin1String("done")) {
        PosOrder sale = order;
        sale.id = orderId;
        try {
            orders_.updateOrder(orderId, sale);
        } catch (const std::exception& e) {
            // The order stays a draft of this till; the terminal learns why.
            const QString error = QStringLiteral("stored as a draft, not completed: ") + PosError::messageOf(e);
            Log::fail(QStringLiteral("Terminal order ") + textField(record, "client_op_id") +
                      QStringLiteral(" failed: ") + error);
            markFailed(recordId, error, orderId);
        }
    }
}

void TerminalInboxService::markFailed(long long id, const QString& error, std::optional<long long> orderId)
{
    Json change{{"status", "failed"}, {"error", error}, {"processed_at", Time::nowLocalIso()}};
    if (orderId) change["order_id"] = *orderId;
    store_.mergeRecord(LocalServer::kInbox, id, change);
}
