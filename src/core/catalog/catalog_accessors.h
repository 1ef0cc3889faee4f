#pragma once

#include "core/common/json.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class SimpleDatabaseService;
class StoreTable;

// The products, product variants and product attributes of the table store,
// shared by the catalogue, stock, checkout, selling, sales, purchasing and
// manufacturing features. Each change runs in one store unit, so concurrent
// writers of the table can neither drop each other's change nor hand out the
// same id. Products and variants grow with business: their changes find the
// rows through the id index and write only the rows they change.
//
// Threads: any thread, as the store.
class CatalogAccessors {
public:
    explicit CatalogAccessors(SimpleDatabaseService& store) : store_(store) {}

    std::vector<Json> getProducts();
    // The stored text of every product row, in stored order, as it is read.
    void forEachProductText(const std::function<void(std::string_view text)>& fn);
    // All variants, or those whose product_tmpl_id, as text, is templateId's.
    std::vector<Json> getProductVariants(std::optional<long long> templateId = std::nullopt);
    // The first product (variant) whose id, as text, is the id's, through the
    // id index; none when none matches. The rows updateProduct and
    // updateProductVariant change.
    std::optional<Json> getProductById(long long id);
    std::optional<Json> getProductVariantById(long long id);
    // Appends the product and returns its id: a missing, null or zero id
    // becomes the largest stored id plus one (refused when that largest id is
    // stored as a fraction or as text, or is the largest id there may be);
    // created_at and updated_at are set to now. The caller's map receives the
    // id and both stamps. A given id that is not an integer, or lies beyond
    // RecordIds::kLargestId (either sign), is refused before anything is
    // written.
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
    // Removes every variant whose id equals the id, if any.
    void deleteProductVariant(long long id);

    // The attributes with values as texts and required as a strict boolean;
    // the four defaults are written first when the table was never written.
    std::vector<Json> getProductAttributes();
    // Appends a copy with id = largest integer id + 1 and returns that id.
    long long insertProductAttribute(const Json& attribute);
    // Puts every entry into the first attribute of the same id; false when none.
    bool updateProductAttribute(const Json& attribute);
    bool deleteProductAttribute(long long id);

    // The largest id of a store unit's products or variants (0 when none).
    // Refused when it is stored as a fraction or as text.
    static long long largestIdOf(StoreTable& rows);
    // The id a new product or variant of a store unit's table gets: the one
    // after largestIdOf (1 in an empty table; refused past the largest id,
    // RecordIds::after).
    static long long nextIdOf(StoreTable& rows);

    // The same changes of products and variants on a table of a store unit
    // that the caller runs over several tables (a template with its variants).
    // A refused record throws before anything is written.
    //
    // The record as appended (with its id and stamps); its id as insertProduct gives it.
    static Json insertInto(StoreTable& rows, const Json& record);
    // As updateProduct; false when no record matched.
    static bool updateIn(StoreTable& rows, long long id, const Json& changes, bool trace = false);
    // Removes the records whose id equals the id as a number (7 and 7.0, not
    // "7"); false, with nothing written, when there is none.
    static bool removeFrom(StoreTable& rows, long long id);
    // The variants whose product_tmpl_id, as text, is the template id's, in
    // stored order, through the product_tmpl_id index.
    static std::vector<Json> variantsOf(StoreTable& variants, long long templateId);
    // Keeps the rows whose product_tmpl_id, as text, is the template id's.
    static void keepVariantsOf(std::vector<Json>& rows, long long templateId);

private:
    long long insertRecord(const char* table, Json& record);
    std::optional<Json> findRecord(const char* table, long long id);
    bool removeRecords(const char* table, long long id);
    // Returns false, with nothing written, when no record matched.
    bool updateRecord(const char* table, long long id, const Json& changes, bool trace);
    // The attribute list as stored after the defaults are put in when due,
    // normalised; the change may leave it as it is (false: nothing written).
    void changeAttributes(const std::function<bool(std::vector<Json>&)>& change);

    SimpleDatabaseService& store_;
};
