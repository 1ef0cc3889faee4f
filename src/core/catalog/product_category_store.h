#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>
#include <vector>

class SimpleDatabaseService;

// The categories screen's changes of "product_categories" (ProductCategory
// rows). Each reads and writes the table under its write lock in one call
// (SimpleDatabaseService::updateTable), so a change made meanwhile by
// another screen or an import stays.
//
// Threads: any, as the store.
class ProductCategoryStore {
public:
    explicit ProductCategoryStore(SimpleDatabaseService& store) : store_(store) {}

    // Every row, in stored order.
    std::vector<Json> all();
    // Appends a new category (ProductCategory::newRecord with the next id) and
    // returns its row. Throws as newRecord and nextId do.
    Json add(const QString& name, std::optional<long long> printerId);
    // Renames the first row of this id and sets its printer; false, writing
    // nothing, when no row has it.
    bool edit(long long id, const QString& name, std::optional<long long> printerId);
    // Removes every row of this id; false, writing nothing, when none has it.
    bool remove(long long id);

private:
    SimpleDatabaseService& store_;
};
