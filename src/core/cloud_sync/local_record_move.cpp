#include "core/cloud_sync/local_record_move.h"

#include "core/cloud_seams/cloud_reply.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/data/store_unit.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace {

// Where a record holds the id it names.
enum class Holds {
    field,    // a field of its own
    members,  // a member of each object of a list (the lines)
    ids,      // a list of ids
};

struct Naming {
    const char* table;
    Holds holds;
    const char* list;   // members: the list of objects
    const char* field;  // the field or member holding the id
    // The indexed column (field, ids) or listed name (members) that finds
    // the records naming an id; none: the table's texts are read through.
    const char* index;
    // A table the pull writes too: only the till's own records are rewritten.
    bool tillOnly = false;
};

// The document tables whose lines name products and variants.
constexpr const char* kLineTables[] = {"pos_orders", "customer_invoices", "sale_orders", "supplier_returns",
                                       "stock_adjustment_reports"};

const std::map<std::string, std::vector<Naming>>& namings()
{
    static const std::map<std::string, std::vector<Naming>> namings = [] {
        std::map<std::string, std::vector<Naming>> n;
        auto& products = n["products"];
        products = {
            {"product_variants", Holds::field, nullptr, "product_tmpl_id", "product_tmpl_id", true},
            {"product_moves", Holds::field, nullptr, "product_id", "product_id"},
            {"stock_lots", Holds::field, nullptr, "product_id", "product_id"},
            {"purchase_orders", Holds::members, "lines", "product_id", "line_product"},
            {"restaurant_bom", Holds::field, nullptr, "product_id", "product_id"},
            {"restaurant_bom_line", Holds::field, nullptr, "ingredient_id", nullptr},
            {"manufacturing_orders", Holds::field, nullptr, "product_id", "product_id"},
            {"manufacturing_order_lines", Holds::field, nullptr, "product_id", "product_id"},
        };
        auto& variants = n["product_variants"];
        variants = {
            {"product_moves", Holds::field, nullptr, "variant_id", "variant_id"},
            {"purchase_orders", Holds::members, "lines", "variant_id", "line_variant"},
            {"restaurant_bom", Holds::field, nullptr, "product_variant_id", "product_variant_id"},
            {"restaurant_bom_line", Holds::field, nullptr, "ingredient_variant_id", nullptr},
            {"manufacturing_orders", Holds::field, nullptr, "product_variant_id", nullptr},
            {"manufacturing_order_lines", Holds::field, nullptr, "product_variant_id", nullptr},
        };
        for (const char* table : kLineTables) {
            products.push_back({table, Holds::members, "lines", "product_id", nullptr});
            variants.push_back({table, Holds::members, "lines", "variant_id", nullptr});
        }
        n["payment_methods"] = {
            {"payments", Holds::field, nullptr, "payment_method_id", nullptr},
            {"payments", Holds::members, "payment_lines", "payment_method_id", nullptr},
            {"sale_orders", Holds::field, nullptr, "payment_method_id", nullptr},
        };
        n["pos_categories"] = {
            {"products", Holds::ids, nullptr, "pos_categ_ids", nullptr, true},
            {"pos_categories", Holds::field, nullptr, "parent_id", "parent_id", true},
        };
        n["taxes"] = {{"products", Holds::ids, nullptr, "tax_odoo_ids", nullptr, true}};
        return n;
    }();
    return namings;
}

// old id -> new id, of one kind's moves.
using IdMap = std::map<long long, long long>;

// The moved id a value names; none for anything else.
std::optional<long long> movedIdOf(const Json& value, const IdMap& ids)
{
    if (!value.is_number()) return std::nullopt;
    const std::optional<long long> id = CloudReply::wholeNumber(value);
    if (!id || !ids.contains(*id)) return std::nullopt;
    return id;
}

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether the stored text may name a moved id under the key: a number, or a
// list of numbers, right after "key": is one. Only a hint (the record is
// read to be sure), so that a table is read through without parsing all of it.
bool mentions(std::string_view text, const std::string& quotedKey, const IdMap& ids)
{
    for (std::size_t at = text.find(quotedKey); at != std::string_view::npos;
         at = text.find(quotedKey, at + quotedKey.size())) {
        std::size_t i = at + quotedKey.size();
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) ++i;
        if (i >= text.size() || text[i] != ':') continue;
        ++i;
        while (i < text.size()) {
            const char c = text[i];
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '[' || c == ',') {
                ++i;
                continue;
            }
            if (!isNumberCharacter(c)) break;
            std::size_t end = i;
            while (end < text.size() && isNumberCharacter(text[end])) ++end;
            double value = 0;
            const auto read = std::from_chars(text.data() + i, text.data() + end, value);
            if (read.ec == std::errc() && movedIdOf(Json(value), ids)) return true;
            i = end;
        }
    }
    return false;
}

// Points the records of one naming at the new ids; counts, per old id, the
// records that named it.
void repointNaming(StoreUnit& unit, const Naming& naming, const IdMap& ids, std::map<long long, std::size_t>& counts)
{
    StoreTable& table = unit.table(naming.table);
    // By record id: a record naming two moved ids changes once, with both.
    std::map<long long, Json> candidates;
    const auto take = [&](Json record) {
        if (!record.is_object()) return;
        if (const std::optional<long long> id = JsonFields::lenientId(record, "id"))
            candidates.try_emplace(*id, std::move(record));
    };
    if (naming.index) {
        for (const auto& [oldId, newId] : ids) {
            (void)newId;
            for (Json& record : naming.holds == Holds::members ? table.whereListed(naming.index, Json(oldId))
                                                               : table.where(naming.index, Json(oldId)))
                take(std::move(record));
        }
    } else {
        const std::string key = std::string("\"") + naming.field + "\"";
        table.forEachText([&](std::string_view text) {
            if (!mentions(text, key, ids)) return;
            try {
                take(JsonText::parseLimited(text));
            } catch (const std::exception&) {
                // A text that does not read is left as it is.
            }
        });
    }
    for (auto& [id, record] : candidates) {
        if (naming.tillOnly && JsonFields::lenientId(record, "odoo_id")) continue;
        std::set<long long> named;
        const auto point = [&](Json& value) {
            const std::optional<long long> old = movedIdOf(value, ids);
            if (!old) return false;
            value = ids.at(*old);
            named.insert(*old);
            return true;
        };
        Json change = Json::object();
        if (naming.holds == Holds::field) {
            Json value = JsonFields::valueOf(record, naming.field);
            if (point(value)) change[naming.field] = std::move(value);
        } else {
            const char* key = naming.holds == Holds::members ? naming.list : naming.field;
            Json list = JsonFields::valueOf(record, key);
            if (!list.is_array()) continue;
            bool changed = false;
            for (Json& element : list) {
                if (naming.holds == Holds::members) {
                    if (!element.is_object() || !element.contains(naming.field)) continue;
                    changed = point(element[naming.field]) || changed;
                } else {
                    changed = point(element) || changed;
                }
            }
            if (changed) change[key] = std::move(list);
        }
        if (change.empty()) continue;
        table.merge(id, change);
        for (const long long old : named) ++counts[old];
    }
}

}  // namespace

namespace LocalRecordMove {

bool isLocal(const Json& stored, long long cloudId) { return JsonFields::lenientId(stored, "odoo_id") != cloudId; }

const std::vector<std::string>& namingTables()
{
    static const std::vector<std::string> tables = [] {
        std::set<std::string> names;
        for (const auto& [kind, list] : namings()) {
            (void)kind;
            for (const Naming& naming : list) names.insert(naming.table);
        }
        return std::vector<std::string>(names.begin(), names.end());
    }();
    return tables;
}

void Batch::move(StoreUnit& unit, const std::string& kind, const Json& stored, long long newId)
{
    const std::optional<long long> oldId = JsonFields::lenientId(stored, "id");
    if (!oldId) return;
    StoreTable& rows = unit.table(kind);
    Json moved = stored;
    moved["id"] = newId;
    rows.remove(*oldId);
    rows.append(moved);
    moved_[kind][*oldId] = Moved{newId, JsonFields::textOr(stored, "name", QString())};
}

void Batch::repoint(StoreUnit& unit)
{
    for (const auto& [kind, moves] : moved_) {
        IdMap ids;
        for (const auto& [oldId, move] : moves) ids.emplace(oldId, move.to);
        std::map<long long, std::size_t> counts;
        if (const auto found = namings().find(kind); found != namings().end()) {
            for (const Naming& naming : found->second) repointNaming(unit, naming, ids, counts);
        }
        for (const auto& [oldId, move] : moves) {
            Log::info(QStringLiteral("Catalog pull: the till's own %1 record %2 (\"%3\") moved to id %4, with the %5 "
                                     "record(s) naming it: the cloud's record %2 takes its id")
                          .arg(QString::fromStdString(kind))
                          .arg(oldId)
                          .arg(move.name)
                          .arg(move.to)
                          .arg(counts[oldId]));
        }
    }
    moved_.clear();
}

}  // namespace LocalRecordMove
