#pragma once

#include <vector>

class ProductUsage;
class SimpleDatabaseService;

// Takes product templates out of the catalogue. A template that orders,
// bills, invoices or stock moves refer to is archived (its active flag
// becomes 0, so lists no longer show it and those records keep what they
// name); any other is deleted together with its variants, in one store unit
// over "products" and "product_variants", so that no variant is left behind
// without its template. Rows are found through the id and product_tmpl_id
// indexes.
//
// Threads: any, as the store (a bulk removal reads the document tables once:
// run it off the UI thread).
class ProductTemplateRemoval {
public:
    enum class Result { deleted, archived, missing };

    struct Summary {
        int deleted = 0;
        int archived = 0;
        int failed = 0;  // the template was not stored, or its change failed
    };

    explicit ProductTemplateRemoval(SimpleDatabaseService& store) : store_(store) {}

    // Deletes or archives one template, as its usage says.
    Result remove(long long templateId);
    Result remove(long long templateId, const ProductUsage& usage);
    // Each template in the given order, the usage built once for all; a
    // failure of one is counted and the next one goes on.
    Summary removeAll(const std::vector<long long>& templateIds);

    // Sets active to 0 on the template; false when it is not stored.
    bool archive(long long templateId);
    // Deletes the template and its variants; false when it is not stored.
    bool deleteWithVariants(long long templateId);

private:
    SimpleDatabaseService& store_;
};
