#pragma once

#include "core/common/json.h"

#include <QString>
#include <vector>

class SimpleDatabaseService;

// The units screen's changes of "product_uom". Each is one read, change and
// write of the (small) table under its write lock
// (SimpleDatabaseService::updateTableIf), ids handed out inside it, so that
// a change another screen, an import or the start-up set-up makes meanwhile
// stays.
//
// A unit that products or variants name (as their unit, their purchase unit
// or the unit of one of a product's unit barcodes) is not deleted: their
// quantities and prices could no longer be converted. The products and
// variants are found through indexed columns, so the cost follows the
// number of those that name the unit, not the size of the catalogue.
//
// Threads: any, as the store. usage() and remove() read the catalogue:
// screens run them off the UI thread.
class UomStore {
public:
    // What the unit dialog gives.
    struct Fields {
        QString name;  // trimmed
        long long categoryId = 0;
        double ratio = 1.0;
        QString type;  // "reference", "bigger" or "smaller"
    };

    // How many products and variants name a unit.
    struct Usage {
        int products = 0;
        int variants = 0;
        int total() const { return products + variants; }
    };

    // What remove() did.
    enum class Removal { removed, inUse, missing };

    explicit UomStore(SimpleDatabaseService& store) : store_(store) {}

    // Every unit, in stored order.
    std::vector<Json> units();
    // Every unit category, in stored order, active or not.
    std::vector<Json> categories();

    // Appends a unit with the largest id plus one (1 in an empty table),
    // rounding 0.01 and active; returns its row.
    Json add(const Fields& fields);
    // Writes the fields, rounding 0.01 and updated_at into the first unit of
    // this id, its other keys kept; false, writing nothing, when no unit has
    // it (deleted meanwhile).
    bool edit(long long id, const Fields& fields);
    // Appends each of the sixteen standard names (UomRules::standardUnitNames)
    // that no unit bears exactly, with id, name, active and the stamps only;
    // returns how many were added.
    int addStandardNames();

    // The products and variants that name the unit.
    Usage usage(long long id);
    // Removes every unit of this id unless a product or variant names it,
    // checked and removed under the write locks of the three tables. usage
    // receives what names it.
    Removal remove(long long id, Usage* usage = nullptr);

private:
    SimpleDatabaseService& store_;
};
