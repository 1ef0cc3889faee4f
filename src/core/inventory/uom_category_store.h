#pragma once

#include "core/common/json.h"

#include <QString>
#include <vector>

class SimpleDatabaseService;

// The unit categories screen's changes of "product_uom_category". Each is
// one read, change and write of the (small) table under its write lock
// (SimpleDatabaseService::updateTableIf), ids handed out inside it, so that a
// change made meanwhile stays. Deleting a category leaves its units as they
// are: they keep its id and still convert among themselves.
//
// Threads: any, as the store.
class UomCategoryStore {
public:
    explicit UomCategoryStore(SimpleDatabaseService& store) : store_(store) {}

    // Every category, in stored order.
    std::vector<Json> all();
    // Appends a category with the largest id plus one (1 in an empty table),
    // active and stamped now; returns its row.
    Json add(const QString& name, const QString& nameAr, int sequence);
    // Sets name, name_ar, sequence and updated_at of the first category of
    // this id; false, writing nothing, when none has it.
    bool edit(long long id, const QString& name, const QString& nameAr, int sequence);
    // Removes every category of this id; false, writing nothing, when none
    // has it.
    bool remove(long long id);

private:
    SimpleDatabaseService& store_;
};
