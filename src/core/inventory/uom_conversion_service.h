#pragma once

#include "core/common/json.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class SimpleDatabaseService;

// Units of measure and their conversion. Units (table "product_uom") belong
// to unit categories (table "product_uom_category"); quantities and prices
// convert between units of one category through each unit's
// conversion_ratio, the number of the category's reference units that one of
// the unit makes (1.0 when missing). Units and categories are JSON records.
//
// Holds only the table store and keeps no cache: every lookup reads the unit
// table anew. Threads: any; writes go through the store's table locks.
class UomConversionService {
public:
    static constexpr const char* kUomTable = "product_uom";
    static constexpr const char* kCategoryTable = "product_uom_category";

    // The standard category's English name to the id of its category record.
    using CategoryIds = std::map<QString, long long>;

    explicit UomConversionService(SimpleDatabaseService& store);

    // The first unit whose id equals the id; none when no unit has it.
    std::optional<Json> getUomById(long long id);
    // The units whose category_id equals the id, inactive ones included, in
    // table order.
    std::vector<Json> getUomsInCategory(long long categoryId);
    // All unit categories, in table order.
    std::vector<Json> getCategories();

    // The quantity in the target unit, rounded to the target unit's rounding
    // step (0.01 when missing; halves away from zero). The same id gives the
    // quantity back unchanged. Throws PosError "UOM not found: from=<from>,
    // to=<to>" when a unit is missing, UomCategoryError "Cannot convert
    // between different UOM categories: <name> (category <id>) to <name>
    // (category <id>)" across categories, and refuses a ratio that is not above 0 or a ratio or
    // rounding that is not a number.
    double convertQty(long long from, long long to, double quantity);
    // ratio(from) / ratio(to), unrounded; 1.0 for the same id. Fails as
    // convertQty does.
    double getConversionRatio(long long from, long long to);
    // The price per target unit for a price per source unit, unrounded.
    double calculatePriceForUom(long long from, long long to, double price);

    // The start-up set-up: the standard categories, the one-time
    // classification of older units, then the standard units. Throws on the
    // first failure; what earlier steps wrote stays written.
    void initialize();
    // Adds the missing standard categories (matched by either name, case and
    // outer blanks ignored) and gives the id of each.
    CategoryIds initializeStandardCategories();
    // Sorts units written before categories existed (the first unit has no
    // category_id key) into categories by the words of their names; runs at
    // most once, as it gives every unit a category.
    void migrateExistingUoms(const CategoryIds& ids);
    // Adds the standard units that no unit names, and moves a unit named like
    // a standard unit into its standard category when its own category is
    // missing or names no existing category (a unit the user put in another
    // category stays there).
    void initializeStandardUoms(const CategoryIds& ids);

private:
    struct Pair;
    Pair lookUp(long long from, long long to);
    // Reads the (small) table and lets change edit its rows in one store
    // unit; the rows are written back only when change returns true.
    void editTable(const std::string& table, const std::function<bool(std::vector<Json>&)>& change);

    SimpleDatabaseService& store_;
};
