/*
 * Turns the orders that terminals left in the inbox table into orders of this till. A timer starts
 * passes in the background; drainOnce takes the queued records one by one, and process validates
 * each order, stores it as a draft if it is new, then updates it to its final state and marks the
 * record. passRunning_, guarded by passMutex_, keeps passes from overlapping and lets the
 * destructor wait for one. The draft and its inbox mark are written in one store unit, so a pass
 * that was cut short can be resumed from the record's order_id.
 */
#include "core/branch_server/terminal_inbox_service.h"

#include "core/branch_server/local_server.h"
#include "core/checkout/order_transition.h"
#include "core/checkout/pos_order.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

namespace {

const char* const kSessions = "pos_sessions";

// An order in any other state is refused by acceptedOrder, and its record ends as failed.
bool isAcceptedState(const QString& state)
{
    return state == QLatin1String("draft") || state == QLatin1String("for_delivery") ||
           state == QLatin1String("paid") || state == QLatin1String("done");
}

// An absent, null or non-text field reads as empty, so the comparisons below need no separate
// check for it.
QString textField(const Json& record, const char* key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

TerminalInboxService::TerminalInboxService(SimpleDatabaseService& store, PosOrderService& orders, OutboxService& outbox)
    : store_(store),
      orders_(orders),
      outbox_(outbox),
      checks_(store, orders)
{
    timer_.setInterval(kInterval);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Only saves a useless background run; drainOnce makes the binding test under the lock.
        if (passRunning()) return;
        AsyncRun::run(
            this, [this] { return drainOnce(); }, [](int) {});
    });
}

TerminalInboxService::~TerminalInboxService()
{
    // The timer goes first, so that no further tick starts a pass while the destructor waits.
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

// Ends only the ticks: a pass already under way carries on.
void TerminalInboxService::stop() { timer_.stop(); }

int TerminalInboxService::drainOnce()
{
    {
        std::lock_guard<std::mutex> lock(passMutex_);
        // Test and set happen under one lock, so of two simultaneous callers one runs the pass and
        // the other returns 0.
        if (passRunning_) return 0;
        passRunning_ = true;
    }
    // Clears the flag on every way out, including an exception from the store; a flag left set
    // would block later passes and make the destructor wait forever.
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
    // The queue is read once, so a record that arrives during the pass waits for the next one.
    for (const Json& record : store_.findRecords(LocalServer::kInbox, "status", "queued")) {
        // The records not yet reached stay queued.
        if (closing_) break;
        try {
            process(record);
            // Counts records whose process call returned, which includes one that process itself
            // marked failed after keeping its draft.
            ++processed;
        } catch (const std::exception& e) {
            // The error is caught per record, so one bad order does not hold back those behind it.
            const QString error = PosError::messageOf(e);
            Log::fail(QStringLiteral("Terminal order ") + textField(record, "client_op_id") +
                      QStringLiteral(" failed: ") + error);
            markFailed(JsonFields::integerOr(record, "id", 0), error);
        }
    }
    return processed;
}

// Builds the order from the record's payload in two stages: first it refuses what this till cannot
// take, then it overwrites what the sender must not decide. Nothing is written here; the text of a
// PosError thrown here becomes the record's error.
PosOrder TerminalInboxService::acceptedOrder(const Json& record)
{
    const auto payload = record.find("payload");
    if (payload == record.end() || !payload->is_string()) throw PosError(QStringLiteral("payload must be text"));
    const Json json = JsonText::parseLimited(std::string_view(payload->get_ref<const std::string&>()));
    if (!json.is_object()) throw PosError(QStringLiteral("payload must be a JSON object"));
    PosOrder order = PosOrder::fromJson(json);

    if (!isAcceptedState(order.state))
        throw PosError(QStringLiteral("order state %1 is not accepted").arg(order.state));
    const BranchContext branch = store_.branch();
    // The shift must exist, be open or opening, and belong to this till's terminal; a session
    // without a state is refused as well.
    const auto session = store_.findRecord(kSessions, order.sessionId);
    const QString sessionState = session ? textField(*session, "state") : QString();
    if (!session || (sessionState != QLatin1String("opened") && sessionState != QLatin1String("opening_control")) ||
        textField(*session, "terminal_id") != branch.terminalId()) {
        throw PosError(QStringLiteral("session %1 is not an open shift of this till").arg(order.sessionId));
    }
    for (const PosOrderLine& line : order.lines) {
        // A line may name either a product or a variant, so it is refused only when both lookups
        // find nothing.
        if (!store_.findRecord("products", line.productId) &&
            store_.findRecords("product_variants", "id", line.productId).empty())
            throw PosError(QStringLiteral("product %1 does not exist").arg(line.productId));
    }

    // This till's ids, numbers and figures, whatever the terminal sent.
    const OrderTotals totals = PosOrderService::calculateOrderTotals(order.lines);
    order.amountTotal = totals.total;
    order.amountTax = totals.tax;
    // Taken from the payment lines: an order that claims 50 paid but carries payments of 20 and 10
    // gets 30.
    order.amountPaid =
        Money::sumOf(
            order.payments, [](const PosPaymentLine& tender) { return tender.amount; }, MoneyScale::branch())
            .toReal();
    // Ids from the payload do not identify rows of this store; process later sets the id of the
    // order kept here.
    order.id.reset();
    order.externalId.reset();
    order.odooId.reset();
    order.synced = false;
    order.branchId = branch.branchId();
    // The record's device_uuid wins over the terminal named in the payload; this till's own id is
    // the last resort, so terminalId is set from here on.
    const QString device = textField(record, "device_uuid");
    // The terminal the order is this till's record of; insertOrder stamps this till's own on one without.
    order.terminalId = device.isEmpty() ? order.terminalId.value_or(branch.terminalId()) : device;
    for (PosOrderLine& line : order.lines) {
        line.id.reset();
        line.orderId.reset();
    }
    return order;
}

// Finds the order that an earlier pass or submission left here. The record's own order_id comes
// first; if it is absent or its order is gone, the name decides, but only together with the same
// terminal. An equal name from another terminal is no match and is refused later by storeDraft.
std::optional<PosOrder> TerminalInboxService::storedOrderOf(const Json& record, const PosOrder& order)
{
    if (const auto named = JsonFields::lenientId(record, "order_id")) {
        if (auto stored = orders_.getOrderById(*named)) return stored;
    }
    for (const Json& row : store_.findRecords(PosOrderService::kTable, "name", order.name.toStdString())) {
        if (textField(row, "terminal_id") == order.terminalId) return PosOrder::fromJson(row);
    }
    return std::nullopt;
}

// Takes one record to its end. With a stored draft it goes straight to the update; otherwise it
// stores a draft first, so that a failed completion still leaves the order on this till. An
// exception that leaves this method makes drainOnce mark the record failed.
void TerminalInboxService::process(const Json& record)
{
    const long long recordId = JsonFields::integerOr(record, "id", 0);
    const PosOrder order = acceptedOrder(record);
    const bool completes = OrderTransition::isCompleted(order.state);

    const std::optional<PosOrder> stored = storedOrderOf(record, order);
    if (stored && OrderTransition::isCompleted(stored->state)) {
        // A pass that stopped after completing the record's order left only the mark.
        if (JsonFields::lenientId(record, "order_id") == stored->id) return markProcessed(recordId, *stored->id);
        throw PosError(QStringLiteral("order name %1 is already used").arg(order.name));
    }
    // Runs before storeDraft, so an exception here leaves no new draft behind.
    checks_.check(order, stored ? stored->id : std::nullopt);

    long long orderId = 0;
    if (stored) {
        orderId = *stored->id;
    } else {
        orderId = storeDraft(record, order, completes);
        // storeDraft has already marked the record of a new open order as processed, so nothing
        // remains to be done.
        if (!completes) return;
    }
    PosOrder saving = order;
    saving.id = orderId;
    // An open order is kept as a draft, as when it was first stored.
    if (!completes) saving.state = QStringLiteral("draft");
    try {
        orders_.updateOrder(orderId, saving);
    } catch (const std::exception& e) {
        // An open order has no completion to report, so its error goes to drainOnce like any
        // other.
        if (!completes) throw;
        // The order stays a draft of this till; the terminal learns why, and
        // a later submission of the order goes on with this draft.
        const QString error = QStringLiteral("stored as a draft, not completed: ") + PosError::messageOf(e);
        Log::fail(QStringLiteral("Terminal order ") + textField(record, "client_op_id") + QStringLiteral(" failed: ") +
                  error);
        // The draft's id is stored with the error, so the failed record still points to the order
        // that was kept.
        markFailed(recordId, error, orderId);
        return;
    }
    markProcessed(recordId, orderId);
}

// Inserts the order and links the inbox record to it in the same unit, then returns the new id.
// Without that link, a repeated pass would have to find the draft by name and terminal.
long long TerminalInboxService::storeDraft(const Json& record, const PosOrder& order, bool completes)
{
    const long long recordId = JsonFields::integerOr(record, "id", 0);
    PosOrder draft = order;
    draft.state = QStringLiteral("draft");

    outbox_.writeEvent(QStringLiteral("pos.order.created"), draft.toJson());
    std::vector<std::string> tables = PosOrderService::unitTables();
    // The inbox joins the order tables because the unit reads and changes it too.
    tables.emplace_back(LocalServer::kInbox);
    const long long orderId = store_.inUnit(tables, [&](StoreUnit& unit) {
        StoreTable& inbox = unit.table(LocalServer::kInbox);
        // A record another pass took meanwhile is left alone.
        const auto current = inbox.find(recordId);
        if (!current || textField(*current, "status") != QLatin1String("queued"))
            throw PosError(QStringLiteral("the record was taken meanwhile"));
        // Looks at the name across all terminals, unlike storedOrderOf, which matches only the
        // sender's own.
        if (!unit.table(PosOrderService::kTable).where("name", order.name.toStdString()).empty())
            throw PosError(QStringLiteral("order name %1 is already used").arg(order.name));
        const long long id = orders_.insertOrder(unit, draft);
        Json mark{{"order_id", id}};
        // A record whose order must still be completed keeps the status "queued" and gains only
        // order_id, so a pass that ends before the completion is picked up again by the next one.
        if (!completes) {
            mark["status"] = "processed";
            mark["processed_at"] = Time::nowLocalIso();
        }
        inbox.merge(recordId, mark);
        return id;
    });
    Log::debug(QStringLiteral("DEBUG terminal inbox: order %1 of %2 stored as a draft")
                   .arg(orderId)
                   .arg(textField(record, "client_op_id")));
    return orderId;
}

void TerminalInboxService::markProcessed(long long id, long long orderId)
{
    store_.mergeRecord(
        LocalServer::kInbox, id,
        Json{
            {"status", "processed"}, {"order_id", orderId}, {"error", nullptr}, {"processed_at", Time::nowLocalIso()}});
}

void TerminalInboxService::markFailed(long long id, const QString& error, std::optional<long long> orderId)
{
    Json change{{"status", "failed"}, {"error", error}, {"processed_at", Time::nowLocalIso()}};
    // Without an id the key is left out of the change, so a link written earlier by storeDraft is
    // not overwritten with null.
    if (orderId) change["order_id"] = *orderId;
    store_.mergeRecord(LocalServer::kInbox, id, change);
}
