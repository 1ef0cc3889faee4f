#pragma once

#include <set>
#include <vector>

class SimpleDatabaseService;

// Which product templates the business's records refer to: a line of a
// point-of-sale order, of a purchase order or of a customer invoice whose
// product_id is the template's id, or a stock move of the template. A
// template in use is archived rather than deleted, so that those records
// keep what they name.
//
// The set is built once for a whole set of templates: the stock moves are
// asked through their product_id index for one move of each template, then
// each document table is read once, one document at a time, for the
// templates no move named, until none is left.
// When a table cannot be read, or a document read holds lines that are not
// a list, nothing can be decided and every template counts as in use. A
// document without lines is skipped.
//
// Threads: any, as the store (the reads take long on a large store: run
// them off the UI thread).
class ProductUsage {
public:
    // The usage of the given templates.
    static ProductUsage of(SimpleDatabaseService& store, const std::vector<long long>& templateIds);

    bool inUse(long long templateId) const { return undecided_ || used_.count(templateId) > 0; }
    // Whether a table could not be read or examined.
    bool undecided() const { return undecided_; }

private:
    std::set<long long> used_;
    bool undecided_ = false;
};
