/*
 * Converts quantities and unit prices between units of one category through each unit's ratio to a
 * common reference, and sets up the tables this rests on. A conversion between two units fetches
 * both with lookUp, which refuses unknown units and differing categories, then divides the ratios
 * and rejects a result that is not finite. initialize adds missing standard categories, gives
 * older units a category and adds missing standard units, passing the category ids from the first
 * step to the others. These changes go through editTable, which writes a table back only when the
 * step asks for it.
 */
#include "core/inventory/uom_conversion_service.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/standard_uoms.h"
#include "core/inventory/uom_category_error.h"

#include <algorithm>
#include <cmath>
#include <set>

using StandardUoms::norm;

namespace {

using JsonFields::valueOf;

QString shown(const Json& value) { return JsonText::toText(value, QStringLiteral("null")); }

// How many reference units one of this unit makes. A ratio that is not above
// 0 would turn a price or a quantity into an infinite or undefined number.
double ratioOf(const Json& unit)
{
    JsonFields::requireObject(unit);
    // A unit without a ratio counts as a reference unit with ratio 1; a stored ratio of 0, below 0
    // or infinite fails.
    const double ratio = JsonFields::realOr(unit, "conversion_ratio", 1.0);
    if (!(ratio > 0.0) || !std::isfinite(ratio)) {
        throw PosError(QStringLiteral("Invalid conversion ratio of UOM %1 (id %2): %3; a ratio must be above 0")
                           .arg(shown(valueOf(unit, "name")), shown(valueOf(unit, "id")), QString::number(ratio)));
    }
    return ratio;
}

// Rounds to the nearest multiple of the step, halves away from zero; a step
// that is not above 0 leaves the value as it is.
double applyRounding(double value, double step)
{
    // With a step of 0.01, 2.346 is 234.6 steps, rounds to 235 and gives 2.35.
    if (!(step > 0.0)) return value;
    return std::round(value / step) * step;
}

// Two valid ratios can still overflow when divided, such as 1e200 by 1e-200.
double checkedFinite(double value)
{
    if (!std::isfinite(value)) throw PosError(QStringLiteral("The converted value is not a finite number"));
    return value;
}

// The ids of the rows, to hand out the ones after the largest; a missing id
// counts as 0, an id that is not a number fails.
RecordIds::NextId idsOf(const std::vector<Json>& rows)
{
    RecordIds::NextId ids(RecordIds::Rule::largerMustBeInteger);
    for (const Json& row : rows) ids.see(valueOf(row, "id"));
    return ids;
}

long long idOr(const UomConversionService::CategoryIds& ids, const QString& name, long long fallback)
{
    const auto it = ids.find(name);
    return it == ids.end() ? fallback : it->second;
}

}  // namespace

struct UomConversionService::Pair {
    Json from;
    Json to;
};

UomConversionService::UomConversionService(SimpleDatabaseService& store) : store_(store) {}

std::optional<Json> UomConversionService::getUomById(long long id)
{
    for (Json& unit : store_.readTable(kUomTable)) {
        if (valueOf(unit, "id") == Json(id)) return std::move(unit);
    }
    return std::nullopt;
}

std::vector<Json> UomConversionService::getUomsInCategory(long long categoryId)
{
    std::vector<Json> units = store_.readTable(kUomTable);
    std::erase_if(units, [&](const Json& unit) { return valueOf(unit, "category_id") != Json(categoryId); });
    return units;
}

std::vector<Json> UomConversionService::getCategories() { return store_.readTable(kCategoryTable); }

UomConversionService::Pair UomConversionService::lookUp(long long from, long long to)
{
    // One read serves both units, so they come from the same state of the table; the first row
    // with a matching id counts.
    std::optional<Json> fromUnit, toUnit;
    for (Json& unit : store_.readTable(kUomTable)) {
        const Json& id = valueOf(unit, "id");
        if (!fromUnit && id == Json(from)) fromUnit = unit;
        if (!toUnit && id == Json(to)) toUnit = unit;
    }
    if (!fromUnit || !toUnit) throw PosError(QStringLiteral("UOM not found: from=%1, to=%2").arg(from).arg(to));
    const Json& fromCategory = valueOf(*fromUnit, "category_id");
    const Json& toCategory = valueOf(*toUnit, "category_id");
    // Compared as stored, so two units whose categories are both null pass as equal. The message
    // needs both units, which are moved out only after this check.
    if (fromCategory != toCategory) {
        throw UomCategoryError(QStringLiteral("Cannot convert between different UOM categories: %1 (category %2) to %3 "
                                              "(category %4)")
                                   .arg(shown(valueOf(*fromUnit, "name")), shown(fromCategory),
                                        shown(valueOf(*toUnit, "name")), shown(toCategory)));
    }
    return {std::move(*fromUnit), std::move(*toUnit)};
}

double UomConversionService::convertQty(long long from, long long to, double quantity)
{
    // The same unit returns the quantity untouched, without lookup or rounding, even for an id
    // that is not stored.
    if (from == to) return quantity;
    const Pair units = lookUp(from, to);
    // Goes through the reference unit: 30 of a unit with ratio 1 into one with ratio 12 gives 30 ×
    // 1 / 12 = 2.5. The target's step then applies, 0.01 when missing, and a result under half a
    // step becomes 0.
    const double converted = quantity * ratioOf(units.from) / ratioOf(units.to);
    return checkedFinite(applyRounding(converted, JsonFields::realOr(units.to, "rounding", 0.01)));
}

double UomConversionService::getConversionRatio(long long from, long long to)
{
    if (from == to) return 1.0;
    const Pair units = lookUp(from, to);
    return checkedFinite(ratioOf(units.from) / ratioOf(units.to));
}

double UomConversionService::calculatePriceForUom(long long from, long long to, double price)
{
    // A unit price moves opposite to a quantity: from ratio 1 to ratio 12 the conversion ratio is
    // 1/12, so a price of 2 becomes 24. The price is not rounded.
    return checkedFinite(price * (1.0 / getConversionRatio(from, to)));
}

void UomConversionService::initialize()
{
    // The order matters: both later steps need the category ids, and the migration takes a table
    // whose first row has a category_id as done. Run last, it could find that key set by the
    // repair of standard units and skip the other rows.
    const CategoryIds ids = initializeStandardCategories();
    migrateExistingUoms(ids);
    initializeStandardUoms(ids);
}

UomConversionService::CategoryIds UomConversionService::initializeStandardCategories()
{
    CategoryIds ids;
    int added = 0;
    editTable(kCategoryTable, [&](std::vector<Json>& rows) {
        // Both results start afresh inside the change, so running it again would not count twice.
        ids.clear();
        added = 0;
        RecordIds::NextId next = idsOf(rows);
        const QString now = Time::nowLocalIso();
        for (const auto& standard : StandardUoms::categories()) {
            const auto found = std::find_if(rows.begin(), rows.end(), [&](const Json& row) {
                return StandardUoms::matchesCategory(row, standard);
            });
            // A category already stored keeps its row and its id. The map is keyed by the
            // standard's name rather than the row's, which is how the later steps look it up.
            if (found != rows.end()) {
                ids[standard.name] = JsonFields::requireWholeNumber(*found, "id");
                continue;
            }
            const long long id = next.take();
            rows.push_back(Json{
                {"id", id},
                {"name", standard.name},
                {"name_ar", standard.nameAr},
                {"sequence", standard.sequence},
                {"active", true},
                {"created_at", now},
                {"updated_at", now},
            });
            ids[standard.name] = id;
            ++added;
        }
        return added > 0;
    });
    if (added > 0) Log::ok(QStringLiteral("Added %1 standard UOM categories").arg(added));
    return ids;
}

void UomConversionService::migrateExistingUoms(const CategoryIds& ids)
{
    // Keywords name their category by the numbers 1 to 4, which need not be the stored ids. If
    // Weight is stored with id 7, number 2 leads to 7; a name missing from ids falls back to the
    // number itself.
    const std::map<int, long long> byNumber{
        {1, idOr(ids, QStringLiteral("Unit"), 1)},
        {2, idOr(ids, QStringLiteral("Weight"), 2)},
        {3, idOr(ids, QStringLiteral("Volume"), 3)},
        {4, idOr(ids, QStringLiteral("Length"), 4)},
    };
    // Stays empty when nothing is migrated, so a migration that matched no keyword still logs its
    // 0.
    std::optional<int> migrated;
    editTable(kUomTable, [&](std::vector<Json>& rows) {
        if (rows.empty()) {
            Log::info(QStringLiteral("No UOMs to migrate"));
            return false;
        }
        // Only the first row is looked at, and the presence of the key is enough, even with a null
        // value.
        if (rows.front().is_object() && rows.front().contains("category_id")) {
            Log::info(QStringLiteral("UOMs already migrated"));
            return false;
        }
        migrated = 0;
        const QString now = Time::nowLocalIso();
        for (Json& row : rows) {
            JsonFields::requireObject(row);
            if (const StandardUoms::Keyword* keyword = StandardUoms::classify(norm(valueOf(row, "name")))) {
                row["category_id"] = byNumber.at(keyword->category);
                row["conversion_ratio"] = keyword->ratio;
                row["uom_type"] = keyword->type;
                ++*migrated;
            } else {
                // A name that no keyword fits becomes a reference unit of category number 1 and is
                // left out of the logged count.
                row["category_id"] = byNumber.at(1);
                row["conversion_ratio"] = 1.0;
                row["uom_type"] = "reference";
            }
            row["rounding"] = 0.01;
            row["updated_at"] = now;
        }
        return true;
    });
    if (migrated) Log::ok(QStringLiteral("Migrated %1 UOMs to categories").arg(*migrated));
}

void UomConversionService::initializeStandardUoms(const CategoryIds& ids)
{
    const std::vector<Json> categories = getCategories();
    // Whether a category_id names a stored category.
    const auto namesCategory = [&](const Json& categoryId) {
        return !categoryId.is_null() && std::any_of(categories.begin(), categories.end(), [&](const Json& category) {
            return valueOf(category, "id") == categoryId;
        });
    };
    int added = 0;
    int repaired = 0;
    editTable(kUomTable, [&](std::vector<Json>& rows) {
        added = repaired = 0;
        // Takes the full name and the English part of each row, so a standard unit stored under
        // either is not added again.
        std::set<QString> known;
        for (const Json& row : rows) {
            JsonFields::requireObject(row);
            const QString name = norm(valueOf(row, "name"));
            known.insert(name);
            known.insert(StandardUoms::englishPart(name));
        }
        RecordIds::NextId next = idsOf(rows);
        const QString now = Time::nowLocalIso();
        for (const auto& standard : StandardUoms::units()) {
            const auto category = ids.find(standard.category);
            if (category == ids.end()) continue;
            const Json categoryId = category->second;
            const QString full = norm(Json(standard.name));
            const QString english = StandardUoms::englishPart(full);
            if (!known.contains(full) && !known.contains(english)) {
                rows.push_back(Json{
                    {"id", next.take()},
                    {"name", standard.name},
                    {"category_id", categoryId},
                    {"conversion_ratio", standard.ratio},
                    {"uom_type", standard.type},
                    {"rounding", 0.01},
                    {"active", true},
                    {"created_at", now},
                    {"updated_at", now},
                });
                ++added;
                continue;
            }
            for (Json& row : rows) {
                const QString name = norm(valueOf(row, "name"));
                if (name != full && StandardUoms::englishPart(name) != english) continue;
                const Json& current = valueOf(row, "category_id");
                // Only a link that is null or names no stored category is repaired; a unit placed
                // in another existing category stays there. Ratio and type are filled in only when
                // missing, so stored values are kept.
                if (current == categoryId || namesCategory(current)) continue;
                row["category_id"] = categoryId;
                if (JsonFields::isMissing(row, "conversion_ratio")) row["conversion_ratio"] = standard.ratio;
                if (JsonFields::isMissing(row, "uom_type")) row["uom_type"] = standard.type;
                row["updated_at"] = now;
                ++repaired;
            }
        }
        return added > 0 || repaired > 0;
    });
    if (added > 0 || repaired > 0)
        Log::ok(QStringLiteral("Added %1 standard UOMs, repaired %2 category links").arg(added).arg(repaired));
}

void UomConversionService::editTable(const std::string& table, const std::function<bool(std::vector<Json>&)>& change)
{
    // The read, the change and the write share one store unit. When change returns false or
    // throws, replaceAll is not reached and the rows edited in memory are dropped.
    store_.inUnit({table}, [&](StoreUnit& unit) {
        StoreTable& stored = unit.table(table);
        std::vector<Json> rows = stored.all();
        if (change(rows)) stored.replaceAll(rows);
    });
}
