#pragma once

#include "core/common/json.h"

#include <functional>
#include <optional>
#include <vector>

class SimpleDatabaseService;

// The products, product variants and product attributes of the table store,
// shared by the catalogue, stock, checkout, selling, sales, purchasing and
// manufacturing features. A change of one product or variant is one store
// unit that reads and writes only the rows of its id (through the id
// column), so its cost does not grow with the catalogue, and concurrent
// writers of the table can neither drop each other's change nor hand out the
// same id. The attributes, a small table, are changed whole.
//
// Threads: any thread, as the store.
class CatalogAccessors {
public:
    explicit CatalogAccessors(SimpleDatabaseService& store) : store_(store) {}

    std::vector<Json> getProducts();
    // All variants, or those whose product_tmpl_id, as text, is templateId's.
    std::vector<Json> getProductVariants(std::optional<long long> templateId = std::nullopt);
    // Appends the product and returns its id: a missing, null or zero id
    // becomes the largest stored id plus one (the largest must be an
    // integer); created_at and updated_at are
    // set to now. The caller's map receives the id and both stamps. A given
    // id that is not an integer is refused before anything is written.
    long long insertProduct(Json& product);
    // Merges the changes into the first product whose id, as text, is the
    // id's, with that id and a new updated_at; false (nothing written) when
    // none matches.
    bool updateProduct(long long id, const Json& changes);
    // Removes every product whose id equals the id; false (nothing written)
    // when none was removed.
    bool deleteProduct(long long id);
    long long insertProductVariant(Json& variant);
    // As updateProduct; throws "Variant with id <id> not found" when none matches.
    long long updateProductVariant(long long id, const Json& changes);
    // Removes every variant whose id equals the id; writes the table even when
    // none was removed.
    void deleteProductVariant(long long id);

    // The attributes with values as texts and required as a strict boolean;
    // the four defaults are written first when the table was never written.
    std::vector<Json> getProductAttributes();
    // Appends a copy with id = largest integer id + 1 and returns that id.
    long long insertProductAttribute(const Json& attribute);
    // Puts every entry into the first attribute of the same id; false when none.
    bool updateProductAttribute(const Json& attribute);
    bool deleteProductAttribute(long long id);

private:
    long long insertRecord(const char* table, Json& record);
    // Returns false, with nothing written, when no record matched.
    bool updateRecord(const char* table, long long id, const Json& changes, bool trace);
    // Removes every record whose id equals the id; returns how many. Nothing
    // is written when none was, unless writeAlways.
    std::size_t removeRecords(const char* table, long long id, bool writeAlways);
    // The attribute list as stored after the defaults are put in when due,
    // normalised; the change may leave it as it is (false: nothing written).
    void changeAttributes(const std::function<bool(std::vector<Json>&)>& change);

    SimpleDatabaseService& store_;
};
