/*
 * Starts each product at its cloud quantity and adds the local moves that quantity does not hold
 * yet. The public calls turn stock rows into figures with figuresOf and pass them with the moves
 * to apply, which decides move by move. A Reflected object lives for one public call and caches
 * the order sequences and the reflected limit, so apply can run for many products on one reading
 * of the log. Failed reads of the stock table are absorbed by the compute calls, while failed
 * reads of the moves reach their caller.
 */
#include "core/inventory/working_stock.h"

#include "core/common/json_fields.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/product_move_service.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using JsonFields::valueOf;

// A number, truncated toward zero; none for anything else.
std::optional<long long> numberAsId(const Json& value)
{
    if (value.is_number_integer()) return value.get<long long>();
    // The finite check comes first because casting NaN or infinity to an integer is undefined. A
    // stored 7.9 gives 7 and -7.9 gives -7.
    if (value.is_number_float() && std::isfinite(value.get<double>()))
        return static_cast<long long>(std::trunc(value.get<double>()));
    return std::nullopt;
}

// A stored time; none when the value is not a time text.
QDateTime timeOf(const Json& value)
{
    return value.is_string() ? Time::parseIso(QString::fromStdString(value.get<std::string>())) : QDateTime();
}

// A cloud time: a text without a zone is UTC.
QDateTime cloudTimeOf(const Json& value)
{
    QDateTime t = timeOf(value);
    // setTimeZone keeps the clock reading and changes only its zone, so 10:00 becomes 10:00 UTC. A
    // conversion with toUTC would shift it by the machine's offset.
    if (t.isValid() && t.timeSpec() == Qt::LocalTime) t.setTimeZone(QTimeZone::utc());
    return t;
}

}  // namespace

// An invalid syncedAt can never cover a move by date, so all moves of such a product are added to
// qty.
struct WorkingStock::CloudFigure {
    double qty = 0.0;
    QDateTime syncedAt;  // invalid: none
};

std::map<long long, double> WorkingStock::computeAll()
{
    // The moves are read outside the overload's try block, so a failure here reaches the caller.
    return computeAll(store_.readTable(ProductMoveService::kTable));
}

std::map<long long, double> WorkingStock::computeAll(const std::vector<Json>& moves)
{
    Figures figures;
    try {
        figures = figuresOf(store_.readTable(kStockTable), std::nullopt);
    } catch (const std::exception&) {
        return {};
    }
    if (figures.empty()) return {};
    Reflected reflected;
    return apply(figures, moves, reflected);
}

std::optional<double> WorkingStock::computeFor(long long productId)
{
    const auto working = computeFor(std::vector<long long>{productId});
    const auto found = working.find(productId);
    return found == working.end() ? std::nullopt : std::optional<double>(found->second);
}

std::map<long long, double> WorkingStock::computeFor(const std::vector<long long>& productIds)
{
    std::map<long long, double> out;
    // Declared outside the loop so that all products share one reading of the cloud log and of the
    // limit.
    Reflected reflected;
    for (const long long productId : productIds) {
        Figures figures;
        try {
            figures = figuresOf(store_.findRecords(kStockTable, "product_id", Json(productId)), productId);
        } catch (const std::exception&) {
            // A failed stock read leaves out this product only; the others are still computed.
            continue;
        }
        if (figures.empty()) continue;
        const auto working =
            apply(figures, store_.findRecords(ProductMoveService::kTable, "product_id", Json(productId)), reflected);
        // at() finds the key because figuresOf kept rows of productId only, figures is not empty,
        // and apply returns an entry for each figure.
        out[productId] = working.at(productId);
    }
    return out;
}

bool WorkingStock::hasCloudFigure(long long productId)
{
    // Nothing is caught here, unlike in computeFor: a caller must be able to tell a failed read
    // from a product without a figure.
    return !figuresOf(store_.findRecords(kStockTable, "product_id", Json(productId)), productId).empty();
}

WorkingStock::Figures WorkingStock::figuresOf(const std::vector<Json>& rows, std::optional<long long> productId)
{
    Figures figures;
    for (const Json& row : rows) {
        const std::optional<long long> id = numberAsId(valueOf(row, "product_id"));
        // The id is compared again after conversion, so a row of another product cannot enter the
        // figures whatever the lookup returned.
        if (!id || (productId && *id != *productId)) continue;
        const Json& qty = valueOf(row, "qty");
        // A row whose qty is not a number still gives a figure, of 0, so the product counts as
        // having cloud stock.
        figures[*id] = {qty.is_number() ? qty.get<double>() : 0.0, cloudTimeOf(valueOf(row, "synced_at"))};
    }
    return figures;
}

std::map<long long, double> WorkingStock::apply(const Figures& figures, const std::vector<Json>& moves,
                                                Reflected& reflected)
{
    std::map<long long, double> working;
    // Seeding from the figures keeps products without moves in the result, at their cloud
    // quantity.
    for (const auto& [id, figure] : figures) working[id] = figure.qty;
    std::optional<std::map<QString, long long>>& sent = reflected.orders;
    std::optional<long long>& reflects = reflected.seq;
    for (const Json& move : moves) {
        const std::optional<long long> id = numberAsId(valueOf(move, "product_id"));
        if (!id) continue;
        const auto figure = figures.find(*id);
        if (figure == figures.end()) continue;
        const double quantity = JsonFields::realOr(move, "quantity", 0.0);
        const QDateTime moveDate = timeOf(valueOf(move, "move_date"));
        // The limit is inclusive: a move dated exactly at syncedAt counts as covered. If either
        // time is invalid the test is false and the move is added.
        const bool reflectedByTime =
            figure->second.syncedAt.isValid() && moveDate.isValid() && moveDate <= figure->second.syncedAt;
        const Json& reference = valueOf(move, "reference_name");
        if (reflectedByTime && reference.is_string()) {
            if (!sent) sent = orderSequences();
            if (!reflects) reflects = reflectsSeq();
            const auto seq = sent->find(QString::fromStdString(reference.get<std::string>()));
            // With a figure of 10 and a limit of 5, a move of -2 within the figure's time is
            // skipped when its order has seq 4, leaving 10. With seq 6, or with an order the log
            // does not name, it is added and gives 8.
            if (seq != sent->end() && seq->second <= *reflects) continue;  // the cloud figure holds it
        }
        working[*id] += quantity;
    }
    return working;
}

bool WorkingStock::isOrderOperation(const Json& opType)
{
    // The comparison is exact and between JSON values, so null, a number or another letter case is
    // no order operation.
    return std::any_of(std::begin(kOrderOperations), std::end(kOrderOperations),
                       [&](const char* type) { return opType == Json(type); });
}

std::map<QString, long long> WorkingStock::orderSequences()
{
    std::map<QString, long long> sequences;
    try {
        for (const char* type : kOrderOperations) {
            for (const Json& row : store_.findRecords(kCloudLogTable, "op_type", Json(type))) {
                if (valueOf(row, "op_type") != Json(type)) continue;
                const std::optional<long long> seq = numberAsId(valueOf(row, "seq"));
                if (!seq) continue;
                // The payload may be stored as an object or as JSON text. It is copied because the
                // text form is replaced by its parsed value.
                Json payload = valueOf(row, "payload");
                if (payload.is_string())
                    payload = JsonText::parseOrDiscarded(QString::fromStdString(payload.get<std::string>()));
                if (!payload.is_object()) continue;
                const Json& ref = valueOf(payload, "order_ref");
                // Empty references are dropped, so a move with an empty reference_name can never
                // match an order.
                if (!ref.is_string() || ref.get<std::string>().empty()) continue;
                // A later row replaces an earlier one. Refunds are read after sales, so a
                // reference found under both types keeps the refund's seq.
                sequences[QString::fromStdString(ref.get<std::string>())] = *seq;
            }
        }
    } catch (const std::exception&) {
        // An unreadable cloud log holds no operations for this count.
    }
    return sequences;
}

long long WorkingStock::reflectsSeq()
{
    try {
        const std::optional<QString> stored = store_.migrationState(QString::fromLatin1(kReflectsSeqKey));
        if (!stored) return 0;
        bool ok = false;
        const long long seq = stored->trimmed().toLongLong(&ok);
        // A missing, unreadable or non-numeric value gives 0, so operations with a positive seq
        // count as not reflected and their moves are added.
        return ok ? seq : 0;
    } catch (const std::exception&) {
        return 0;
    }
}
