/*
 * Keeps orders as JSON rows, decoding them with PosOrder::fromJson for readers and encoding them
 * with toJson for storage. Writes run in a StoreUnit that also holds the refund-link table, and
 * the marks for order ids, line ids and daily numbers move in that same unit, so rows, links and
 * marks commit together. Lines get their numbers only after checkStoredLines has raised the line
 * mark over what is already stored. changeOrder also holds the completion's tables, runs the
 * completion ahead of the row's save, and calls finish only after the commit.
 */
#include "core/checkout/pos_order_service.h"
#include "core/checkout/refund_remainder_check.h"

#include "core/checkout/order_completion.h"
#include "core/checkout/order_transition.h"
#include "core/checkout/sold_products_index.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

#include <QUuid>
#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A throw from fromJson abandons the whole list, so callers never get a partial result.
std::vector<PosOrder> parsed(const std::vector<Json>& rows)
{
    std::vector<PosOrder> orders;
    orders.reserve(rows.size());
    for (const Json& row : rows) orders.push_back(PosOrder::fromJson(row));
    return orders;
}

// Erasing keeps the remaining orders in their relative order, so a filtered read is still in
// storage order.
template <typename Keep>
std::vector<PosOrder> filtered(std::vector<PosOrder> orders, Keep keep)
{
    std::erase_if(orders, [&](const PosOrder& order) { return !keep(order); });
    return orders;
}

// Keys a save leaves as stored when the record holds none.
constexpr const char* kKeptWhenNone[] = {"external_id", "odoo_id", "branch_id", "terminal_id"};

// The stored date_order texts of the days first to last: ISO texts of a day
// begin with its date, and "~" sorts after every character that may follow it.
std::pair<Json, Json> daysText(const QDate& first, const QDate& last)
{
    // For 4 to 6 March 2024 the bounds are "2024-03-04" and "2024-03-06~"; a text such as
    // "2024-03-06T23:59" still falls inside, as "T" sorts before "~".
    return {first.toString(Qt::ISODate).toStdString(), (last.toString(Qt::ISODate) + QLatin1Char('~')).toStdString()};
}

long long stateNumber(StoreUnit& unit, const char* key)
{
    // An absent mark reads as 0, which suits callers that go on to take the larger of it and the
    // ids they find.
    const auto value = unit.migrationState(QString::fromLatin1(key));
    return value ? value->toLongLong() : 0;
}

void setStateNumber(StoreUnit& unit, const char* key, long long value)
{
    unit.setMigrationState(QString::fromLatin1(key), QString::number(value));
}

std::optional<long long> integerOf(const Json& map, const char* key)
{
    if (!map.is_object()) return std::nullopt;
    const auto it = map.find(key);
    // The JSON type decides, not the value: 5 is taken, while 5.0 and "5" give none.
    if (it == map.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<long long>();
}

// The number a name of the day ends in: the day's date, "-" and digits.
std::optional<long long> dailyNumberOf(const QString& name, const QString& day)
{
    // In "AB12-20240305-0042" the last dash is at 13, the eight characters before it are the day,
    // and the result is 42. A name without a dash gives -1 here and is turned away by the same
    // test as one too short to hold the day.
    const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
    if (dash < day.size() || name.mid(dash - day.size(), day.size()) != day) return std::nullopt;
    const QString digits = name.mid(dash + 1);
    // toLongLong would also accept a leading sign or spaces, so anything but digits is refused
    // first.
    if (digits.isEmpty() || std::any_of(digits.begin(), digits.end(), [](QChar c) { return !c.isDigit(); }))
        return std::nullopt;
    bool ok = false;
    // A run of digits too long for a long long clears ok, and the name then counts as having no
    // number.
    const long long number = digits.toLongLong(&ok);
    return ok ? std::optional<long long>(number) : std::nullopt;
}

// Today's date as order names write it.
QString dayOf(const QDateTime& now)
{
    // 5 March 2024 gives "20240305". dailyNumberOf matches this text inside order names and inside
    // the stored mark, so a change of format would make the numbers already stored for the day
    // unreadable to it.
    return QString::number(now.date().year()) + now.toString(QStringLiteral("MMdd"));
}

// Digits of the terminal prefix count too: "AB12-20240305-0042" becomes "12202403050042".
QString barcodeOf(const QString& name)
{
    QString digits;
    for (const QChar c : name) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    }
    return digits.isEmpty() ? name : digits;
}

}  // namespace

PosOrderService& PosOrderService::instance() { return SharedInstance<PosOrderService>::get(); }

// Only references are kept, so the store, the outbox and the completion must outlive the service.
PosOrderService::PosOrderService(SimpleDatabaseService& store, OutboxService& outbox, OrderCompletion& completion)
    : store_(store),
      outbox_(outbox),
      completion_(completion)
{}

const std::vector<std::string>& PosOrderService::unitTables()
{
    static const std::vector<std::string> tables{kTable, kRefundLinesTable};
    return tables;
}

std::vector<PosOrder> PosOrderService::getAllOrders() { return parsed(store_.readTable(kTable)); }

std::vector<PosOrder> PosOrderService::getOrdersBySession(long long sessionId)
{
    return parsed(store_.findRecords(kTable, "session_id", sessionId));
}

namespace {

// The fields read for a shift's figures under their own keys, so that they are
// read by the same rules as PosOrder::fromJson.
Json storedFields(const std::vector<const char*>& keys, const std::vector<Json>& row)
{
    // Values are matched to keys by position, so each caller must list its keys in the order of
    // its paths, the order's own fields before those of a tender or line. Keys beyond the end of a
    // short row stay absent.
    Json fields = Json::object();
    for (std::size_t i = 0; i < keys.size() && i < row.size(); ++i) fields[keys[i]] = row[i];
    return fields;
}

QString storedOrderState(const Json& fields)
{
    return JsonFields::optionalText(fields, "state").value_or(QStringLiteral("draft"));
}

}  // namespace

std::vector<PosOrderService::SessionOrderFigure> PosOrderService::getSessionOrderFigures(long long sessionId)
{
    // The first line is fetched only to tell whether the order has one; its content is not used.
    static const std::vector<const char*> keys{"state", "amount_total", "first_line"};
    std::vector<SessionOrderFigure> figures;
    for (const auto& row :
         store_.findFields(kTable, "session_id", sessionId, {"$.state", "$.amount_total", "$.lines[0]"})) {
        const Json fields = storedFields(keys, row);
        figures.push_back(SessionOrderFigure{storedOrderState(fields), JsonFields::realOr(fields, "amount_total", 0),
                                             !JsonFields::isMissing(fields, "first_line")});
    }
    return figures;
}

std::vector<PosOrderService::SessionTender> PosOrderService::getSessionTenders(long long sessionId)
{
    static const std::vector<const char*> keys{"state", "payment_method", "amount"};
    std::vector<SessionTender> tenders;
    for (const auto& row : store_.findFields(kTable, "session_id", sessionId, {"$.state"}, "$.payments",
                                             {"$.payment_method", "$.amount"})) {
        const Json fields = storedFields(keys, row);
        tenders.push_back(SessionTender{storedOrderState(fields), JsonFields::requireText(fields, "payment_method"),
                                        JsonFields::realOr(fields, "amount", 0)});
    }
    return tenders;
}

std::vector<PosOrderService::SessionLine> PosOrderService::getSessionLines(long long sessionId)
{
    static const std::vector<const char*> keys{"state",        "product_id", "variant_id",
                                               "product_name", "qty",        "price_subtotal_incl"};
    std::vector<SessionLine> lines;
    for (const auto& row :
         store_.findFields(kTable, "session_id", sessionId, {"$.state"}, "$.lines",
                           {"$.product_id", "$.variant_id", "$.product_name", "$.qty", "$.price_subtotal_incl"})) {
        const Json fields = storedFields(keys, row);
        // A line without "qty" counts as 1 and one without "price_subtotal_incl" as 0, but a
        // missing product id or name ends the whole read with an exception.
        lines.push_back(SessionLine{
            storedOrderState(fields), JsonFields::requireWholeNumber(fields, "product_id"),
            JsonFields::optionalWholeNumber(fields, "variant_id"), JsonFields::requireText(fields, "product_name"),
            JsonFields::realOr(fields, "qty", 1), JsonFields::realOr(fields, "price_subtotal_incl", 0)});
    }
    return lines;
}

std::optional<PosOrder> PosOrderService::getOrderById(long long id)
{
    const auto row = store_.findRecord(kTable, id);
    if (!row) return std::nullopt;
    return PosOrder::fromJson(*row);
}

std::vector<PosOrder> PosOrderService::getOrdersByDate(const QDateTime& date)
{
    // A day on each side for the texts written with a zone of their own.
    const QDate day = date.date();
    const auto [from, to] = daysText(day.addDays(-1), day.addDays(1));
    // The text search is only a coarse net: for 5 March it brings in texts dated 4 to 6 March, and
    // the parsed dateOrder then decides which belong to the 5th.
    return filtered(parsed(store_.findRecordsBetween(kTable, "date_order", from, to)),
                    [&](const PosOrder& order) { return order.dateOrder.date() == day; });
}

std::vector<PosOrder> PosOrderService::getOrdersByDateRange(const QDateTime& from, const QDateTime& to)
{
    // These are fixed spans of 24 hours, not calendar days, so across a clock change the local
    // hour of the bound shifts.
    const QDateTime after = from.addSecs(-24 * 3600);
    const QDateTime before = to.addSecs(24 * 3600);
    // The search works on whole local dates with a day to spare on each side, for texts written in
    // another zone; the exact bounds are applied to the parsed dates below.
    const auto [low, high] = daysText(after.toLocalTime().date().addDays(-1), before.toLocalTime().date().addDays(1));
    return filtered(parsed(store_.findRecordsBetween(kTable, "date_order", low, high)),
                    [&](const PosOrder& order) { return order.dateOrder > after && order.dateOrder < before; });
}

std::vector<Json> PosOrderService::getTopSellingProducts()
{
    std::vector<Json> top;
    // The lambda fills top by reference, so this relies on withDatabase having run it by the time
    // it returns.
    store_.withDatabase([&](AppDatabase& db) { top = SoldProductsIndex::topSellers(db, 5); });
    return top;
}

std::vector<PosOrder> PosOrderService::getDraftOrders(long long sessionId)
{
    const std::vector<PosOrder> orders = getOrdersBySession(sessionId);
    Log::debug(
        QStringLiteral("DEBUG getDraftOrders: Found %1 orders for session %2").arg(orders.size()).arg(sessionId));
    for (const auto& order : orders) {
        // With debug logging off, no message text is built for the orders.
        if (!Log::debugOn()) break;
        Log::debug(QStringLiteral("DEBUG getDraftOrders: Order %1 - %2 - State: \"%3\"")
                       .arg(order.id ? QString::number(*order.id) : QStringLiteral("null"), order.name, order.state));
    }
    auto drafts = filtered(orders, [](const PosOrder& order) { return order.state == QLatin1String("draft"); });
    Log::debug(QStringLiteral("DEBUG getDraftOrders: Filtered to %1 draft orders").arg(drafts.size()));
    return drafts;
}

std::vector<PosOrder> PosOrderService::getPendingDeliveryOrders(long long sessionId)
{
    return filtered(getOrdersBySession(sessionId), [](const PosOrder& order) {
        return order.forDelivery &&
               (order.state == QLatin1String("draft") || order.state == QLatin1String("for_delivery"));
    });
}

QString PosOrderService::UnreadableOrder::label() const
{
    // An order with id 17 and no name reads "#17", and one with neither reads "#?".
    if (!name.isEmpty()) return name;
    return id ? QStringLiteral("#") + QString::number(*id) : QStringLiteral("#?");
}

std::optional<PosOrderService::UnreadableOrder> PosOrderService::firstUnreadableOrder(long long sessionId)
{
    for (const Json& row : store_.findRecords(kTable, "session_id", sessionId)) {
        try {
            (void)PosOrder::fromJson(row);
        } catch (const std::exception& e) {
            // The row has just failed to decode, so its fields are taken leniently: a name that is
            // not text is left empty, and label falls back on the id.
            const Json& name = JsonFields::valueOf(row, "name");
            return UnreadableOrder{JsonFields::lenientId(row, "id"),
                                   name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString(),
                                   PosError::messageOf(e)};
        }
    }
    return std::nullopt;
}

std::vector<PosOrder> PosOrderService::getParkedDrafts(long long sessionId)
{
    // Drafts without an id are left out because carryParkedDrafts dereferences the id unchecked.
    return filtered(getOrdersBySession(sessionId), [](const PosOrder& order) {
        return order.state == QLatin1String("draft") && !order.forDelivery && !order.lines.empty() && order.id;
    });
}

std::size_t PosOrderService::carryParkedDrafts(long long sessionId)
{
    // Read before the unit opens, so that a shift with nothing parked opens none. The list only
    // names candidates, which is why each row is read again inside the unit.
    const std::vector<PosOrder> parked = getParkedDrafts(sessionId);
    if (parked.empty()) return 0;
    return store_.inUnit(unitTables(), [&](StoreUnit& unit) {
        std::size_t marked = 0;
        for (const PosOrder& draft : parked) {
            // The stored row decides: a draft paid or emptied meanwhile stays.
            const auto row = unit.table(kTable).find(*draft.id);
            if (!row) continue;
            const PosOrder stored = PosOrder::fromJson(*row);
            if (stored.state != QLatin1String("draft") || stored.lines.empty() || stored.sessionId != sessionId)
                continue;
            // Only the mark is merged in; the draft keeps its session until takeCarriedDrafts
            // moves it.
            unit.table(kTable).merge(*draft.id, Json{{kCarriedKey, true}});
            ++marked;
        }
        return marked;
    });
}

std::size_t PosOrderService::takeCarriedDrafts(long long sessionId)
{
    return store_.inUnit(unitTables(), [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(kTable);
        std::size_t taken = 0;
        for (Json row : rows.where("state", "draft")) {
            // Drafts without the mark belong to their own shift and are left where they are.
            if (!JsonFields::isBooleanTrue(row, kCarriedKey)) continue;
            const auto id = JsonFields::lenientId(row, "id");
            if (!id) continue;
            // A merge leaves stored keys that the new record lacks, so it could not remove the
            // mark; the key is erased from a copy of the raw row and the whole row is replaced.
            row.erase(kCarriedKey);
            row["session_id"] = sessionId;
            row["updated_at"] = Time::toLocalIso(Clock::now());
            rows.replace(*id, row);
            ++taken;
        }
        return taken;
    });
}

void PosOrderService::checkStoredLines(StoreUnit& unit)
{
    // Looked at again inside the unit, as another thread may have finished the check between the
    // public overload's look and this unit's turn.
    if (unit.migrationState(QString::fromLatin1(kLinesCheckedKey)) == QLatin1String("1")) return;
    StoreTable& links = unit.table(kRefundLinesTable);
    RecordIds::NextId lineIds(RecordIds::Rule::integersOnly);
    // Starting from the stored mark keeps it from falling: with a mark of 90 and stored lines only
    // up to 84, it stays 90 and the ids of deleted lines are not reused.
    lineIds.see(stateNumber(unit, kLastLineIdKey));
    // One order decoded at a time: a million decoded orders held at once
    // would take gigabytes.
    unit.table(kTable).forEachText([&](std::string_view text) {
        const Json order = AppDatabase::decodeData(text);
        const auto lines = order.find("lines");
        if (lines == order.end() || !lines->is_array()) return;
        for (const Json& line : *lines) {
            if (line.is_object()) lineIds.see(JsonFields::valueOf(line, "id"));
        }
        // An order without an integer id gets no links, though its line ids have already counted
        // towards the mark.
        if (const auto id = integerOf(order, "id")) linkRefundLines(links, *id, *lines);
    });
    // The mark, the links and the flag commit together, so a check that fails midway is not taken
    // as done and runs again from the start.
    setStateNumber(unit, kLastLineIdKey, lineIds.largest());
    unit.setMigrationState(QString::fromLatin1(kLinesCheckedKey), QStringLiteral("1"));
}

void PosOrderService::checkStoredLines()
{
    // Once the check is done, this look spares later callers a write unit.
    if (store_.migrationState(QString::fromLatin1(kLinesCheckedKey)) == QLatin1String("1")) return;
    store_.inUnit(unitTables(), [&](StoreUnit& unit) { checkStoredLines(unit); });
}

long long PosOrderService::lastLineId(StoreUnit& unit)
{
    // The check must come before the mark is read: lines stored by other writers may have ids
    // above it, and new lines would then repeat them.
    checkStoredLines(unit);
    return stateNumber(unit, kLastLineIdKey);
}

void PosOrderService::linkRefundLines(StoreTable& links, long long orderId, const Json& lines)
{
    for (const Json& line : lines) {
        const auto id = integerOf(line, "id");
        const auto refunded = integerOf(line, "refunded_order_line_id");
        // Ordinary sold lines stop here, as only a line that names the line it returns gets a
        // link.
        if (!id || !refunded) continue;
        const Json link{{"id", *id}, {"order_id", orderId}, {"refunded_order_line_id", *refunded}};
        // The link's id is the refund line's id, so running this again over the same lines adds no
        // duplicates, and a link that has not changed is not written.
        const auto stored = links.find(*id);
        if (!stored) {
            links.append(link);
        } else if (*stored != link) {
            links.replace(*id, link);
        }
    }
}

long long PosOrderService::createOrder(const PosOrder& order)
{
    outbox_.writeEvent(QStringLiteral("pos.order.created"), order.toJson());
    return store_.inUnit(unitTables(), [&](StoreUnit& unit) { return insertOrder(unit, order); });
}

long long PosOrderService::insertOrder(StoreUnit& unit, const PosOrder& order)
{
    StoreTable& rows = unit.table(kTable);
    // Both sources are needed: if order 41 was the last and has been deleted, the rows may end at
    // 40 but the mark still says 41, so the next id is 42. The rows count when another writer
    // stored an id above the mark.
    const long long id = RecordIds::after(std::max(rows.largestId(), stateNumber(unit, kLastOrderIdKey)));
    long long lineId = lastLineId(unit);

    PosOrder stored = order;
    stored.id = id;
    for (auto& line : stored.lines) {
        // Ids handed in with the lines are replaced. With a mark of 90, three lines become 91, 92
        // and 93, and 93 is stored as the new mark.
        line.id = lineId = RecordIds::after(lineId);
        line.orderId = id;
    }
    stored.barcode = barcodeOf(order.name);
    stored.createdAt = stored.updatedAt = Clock::now();
    Json record = stored.toJson();
    store_.branch().stamp(record);

    rows.append(record);
    // The links are made from the record, whose lines carry the new ids; those of the order handed
    // in may have none.
    linkRefundLines(unit.table(kRefundLinesTable), id, record["lines"]);
    setStateNumber(unit, kLastOrderIdKey, id);
    setStateNumber(unit, kLastLineIdKey, lineId);
    noteDailyNumber(unit, order.name);
    return id;
}

void PosOrderService::noteDailyNumber(StoreUnit& unit, const QString& name)
{
    const QString day = dayOf(Clock::now());
    const auto number = dailyNumberOf(name, day);
    if (!number) return;
    const QString key = QString::fromLatin1(kLastNumberKey);
    const auto last = unit.migrationState(key);
    // A mark from an earlier day does not match today and counts as 0, so the first number of a
    // new day replaces it even when it is lower.
    if (last && dailyNumberOf(*last, day).value_or(0) >= *number) return;
    // Written without prefix or padding, as "20240305-1", which dailyNumberOf can still read since
    // its dash stands right after the eight characters of the day.
    unit.setMigrationState(key, day + QLatin1Char('-') + QString::number(*number));
}

bool PosOrderService::updateOrder(long long id, const PosOrder& order)
{
    // The stored order is ignored here, but changeOrder still checks the result against it.
    return changeOrder(id, [&order](const PosOrder&) { return order; });
}

bool PosOrderService::changeOrder(long long id, const OrderChange& change)
{
    // A copy of the shared list is extended, since the completion writes its own tables in this
    // same unit and they must be held from its start.
    std::vector<std::string> tables = unitTables();
    const auto completing = completion_.unitTables();
    tables.insert(tables.end(), completing.begin(), completing.end());
    OrderCompletion::AfterCommit after;
    const bool saved = store_.inUnit(tables, [&](StoreUnit& unit) {
        const auto current = unit.table(kTable).find(id);
        if (!current) return false;
        // A stored order that cannot be read is not written over.
        const PosOrder old = PosOrder::fromJson(*current);
        const PosOrder order = change(old);
        const OrderTransition transition = OrderTransition::of(old.state, order.state);
        if (transition.refused) {
            throw PosError(QString::fromLatin1(order.state == QLatin1String("cancelled") ? kCompletedNotCancelled
                                                                                         : kCompletedNotReopened));
        }
        // Checked before anything is written, and against the row read in this unit rather than
        // the caller's copy.
        if (OrderTransition::isCompleted(old.state) && !keepsTheSale(old, order))
            throw PosError(QString::fromLatin1(kCompletedNotRewritten));

        PosOrder saving = order;
        saving.id = id;
        if (transition.completes) {
            // A sale is dated when it is paid; its draft's opening stays in
            // created_at. A caller that dated the payment itself keeps its date.
            if (saving.dateOrder == old.dateOrder) saving.dateOrder = Clock::now();
            // What two refunds picked from one sale return together is held
            // against the sale once, when each is completed.
            RefundRemainderCheck::check(unit, saving, id);
            completion_.complete(unit, saving, after);
        }
        saveOrder(unit, id, saving);
        if (transition.cloud != OrderTransition::Cloud::none) {
            // Read back after the save, because only the stored row has the line ids that
            // saveOrder gave out and the keys the merge left in place.
            const Json row = unit.table(kTable).find(id).value_or(Json::object());
            if (transition.cloud == OrderTransition::Cloud::paid) {
                completion_.recordPaid(unit, saving, row, after);
            } else {
                completion_.recordVoided(unit, saving, row, after);
            }
        }
        return true;
    });
    // The work gathered in after belongs to a committed sale; an exception from the unit also
    // leaves before finish is reached.
    if (!saved) return false;
    Log::debug(QStringLiteral("DEBUG updateOrder: Order updated in database"));
    completion_.finish(after);
    return true;
}

bool PosOrderService::keepsTheSale(const PosOrder& stored, const PosOrder& saved)
{
    // The JSON forms are compared exactly, without a tolerance for amounts, and lists compare in
    // order, so the same lines in another sequence count as a change.
    const auto sale = [](const PosOrder& order) {
        const Json all = order.toJson();
        Json kept = Json::object();
        for (const char* key : {"lines", "payments", "amount_total", "amount_tax", "amount_paid", "amount_return",
                                "delivery_fee", "delivery_shortfall"})
            kept[key] = all.value(key, Json());
        for (const char* list : {"lines", "payments"}) {
            // The stored items name their order while a caller's copy may not, so the field is
            // blanked on both sides.
            for (Json& item : kept[list]) item["order_id"] = nullptr;
        }
        return kept;
    };
    return sale(stored) == sale(saved);
}

bool PosOrderService::saveOrder(StoreUnit& unit, long long id, const PosOrder& order)
{
    StoreTable& rows = unit.table(kTable);
    const auto current = rows.find(id);
    if (!current) return false;
    (void)PosOrder::fromJson(*current);  // a stored order that cannot be read is not written over

    const long long last = lastLineId(unit);
    long long lineId = last;
    for (const auto& line : order.lines) lineId = std::max(lineId, line.id.value_or(0));
    PosOrder saved = order;
    saved.id = id;
    for (auto& line : saved.lines) {
        if (!line.id) line.id = ++lineId;
        line.orderId = id;
    }
    saved.updatedAt = Clock::now();
    Json record = saved.toJson();
    // The cloud's ids and the till's stamps come from other writers and from
    // the first save: a record that holds none leaves the stored ones alone.
    for (const char* key : kKeptWhenNone) {
        // A null would be merged over the stored value, so the key is dropped from the record
        // instead.
        if (record[key].is_null()) record.erase(key);
    }

    rows.merge(id, record);
    linkRefundLines(unit.table(kRefundLinesTable), id, record["lines"]);
    if (lineId != last) setStateNumber(unit, kLastLineIdKey, lineId);
    return true;
}

bool PosOrderService::deleteOrder(long long id)
{
    return store_.inUnit(unitTables(), [&](StoreUnit& unit) { return deleteOrder(unit, id); });
}

bool PosOrderService::deleteOrder(StoreUnit& unit, long long id)
{
    StoreTable& rows = unit.table(kTable);
    // The row is not decoded as a PosOrder, so an order that fromJson refuses can still be judged
    // by its state and traces.
    const auto current = rows.find(id);
    if (!current) return false;
    // A sale is undone by a refund: removing it would leave its moves, entry
    // and payments behind without their order. The completion writes under
    // this table's lock, so what is read here stands until the unit ends.
    if (OrderTransition::isCompleted(JsonText::toText(JsonFields::valueOf(*current, "state"))) ||
        completion_.hasTraces(id, JsonText::toText(JsonFields::valueOf(*current, "name")))) {
        throw PosError(QString::fromLatin1(kSaleNotDeleted));
    }
    // The refund links of the order stay: a link whose order is gone is
    // passed over, and the order's ids are never handed out again.
    return rows.remove(id);
}

QString PosOrderService::generateDailyOrderNumber()
{
    // One reading of the clock serves both the day text and the search, so a call around midnight
    // does not mix two days.
    const QDateTime now = Clock::now();
    const QString day = dayOf(now);
    const std::vector<PosOrder> today = getOrdersByDate(now);
    long long used = static_cast<long long>(today.size());
    // With three orders today, a highest name of 7 and a mark of 9, used ends at 9 and the new
    // name ends in "0010". Nothing is reserved here: the number counts as used once insertOrder
    // has stored the name.
    for (const auto& order : today) used = std::max(used, dailyNumberOf(order.name, day).value_or(0));
    // The number of an order of today that was deleted again is not given twice either.
    const auto last = store_.migrationState(QString::fromLatin1(kLastNumberKey));
    if (last) used = std::max(used, dailyNumberOf(*last, day).value_or(0));
    return terminalOrderPrefix() + day + QLatin1Char('-') + QStringLiteral("%1").arg(used + 1, 4, 10, QLatin1Char('0'));
}

QString PosOrderService::terminalOrderPrefix() const
{
    try {
        QString id = store_.branch().terminalId();
        // A terminal id "3f-a9c1" gives the prefix "3fa9-".
        id.remove(QLatin1Char('-'));
        return id.size() >= 4 ? id.left(4) + QLatin1Char('-') : QString();
    } catch (...) {
        return {};
    }
}

OrderTotals PosOrderService::calculateOrderTotals(const std::vector<PosOrderLine>& lines, MoneyScale scale)
{
    double excl = 0;
    double tax = 0;
    for (const auto& line : lines) {
        excl += line.priceSubtotal;
        tax += line.priceSubtotalIncl - line.priceSubtotal;
    }
    // The sums are rounded once, at the end, and the total from the unrounded sums. At two
    // decimals, 1.004 and 0.004 give 1.00 and 0.00, but a total of 1.01.
    return {Money::round(excl, scale), Money::round(tax, scale), Money::round(excl + tax, scale)};
}

bool PosOrderService::isPayLaterTender(const PosPaymentLine& tender, const std::vector<Json>& methods)
{
    const QString key = tender.paymentMethod.trimmed().toLower();
    // The first method with the tender's name settles the answer, even when it is no: a method
    // called "On account" of another type is not pay later. The words below are tried only when no
    // method has the name.
    for (const Json& method : methods) {
        const Json& name = JsonFields::valueOf(method, "name");
        if (name.is_null() || JsonText::toText(name).trimmed().toLower() != key) continue;
        return JsonText::toText(JsonFields::valueOf(method, "type")) == QLatin1String("customer_account");
    }
    if (key == QLatin1String("customer_account")) return true;
    for (const char* words : {"customer account", "on account", "حساب العميل", "ذمة", "آجل", "اجل"}) {
        if (key.contains(QString::fromUtf8(words))) return true;
    }
    return false;
}

std::map<long long, double> PosOrderService::getRefundedQuantities(long long orderId)
{
    // Without this, refund lines stored by other writers might have no link yet and their
    // quantities would be left out.
    checkStoredLines();
    std::map<long long, double> refunded;
    const auto order = getOrderById(orderId);
    if (!order) return refunded;
    std::set<long long> lineIds;
    for (const auto& line : order->lines) {
        if (line.id) lineIds.insert(*line.id);
    }
    // A set, so that a refund returning several lines of this order is read and counted once.
    std::set<long long> refunds;
    for (const long long lineId : lineIds) {
        for (const Json& link : store_.findRecords(kRefundLinesTable, "refunded_order_line_id", lineId)) {
            const auto refund = integerOf(link, "order_id");
            if (refund && *refund != orderId) refunds.insert(*refund);
        }
    }
    for (const long long refundId : refunds) {
        const auto refund = getOrderById(refundId);
        // A link only points to a candidate; the refund's own row decides, so deleted and
        // unfinished refunds add nothing.
        if (!refund || !OrderTransition::isCompleted(refund->state)) continue;
        for (const auto& line : refund->lines) {
            if (line.refundedOrderLineId && lineIds.count(*line.refundedOrderLineId))
                refunded[*line.refundedOrderLineId] += std::fabs(line.qty);
        }
    }
    return refunded;
}
