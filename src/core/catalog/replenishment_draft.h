#pragma once

#include "core/catalog/product_template.h"
#include "core/catalog/product_variant.h"
#include "core/common/json.h"

#include <QString>
#include <optional>
#include <vector>

// The draft vendor bill that replenishing a product prepares: one unit of
// the product at its cost, from the supplier it was bought from last (else
// the supplier of the newest bill). Nothing is stored: the bill form takes
// the draft, or, without a supplier, the line alone so that the user picks
// the vendor there.
struct ReplenishmentDraft {
    Json line;                 // the bill line for one unit
    std::optional<Json> bill;  // the draft bill, when a supplier was found

    // What a bill line is looked for: a product (its product_id) or a variant.
    struct Bought {
        long long id = 0;
        bool variant = false;
    };

    // bills: the vendor bills as stored (partner_id, order_date, lines);
    // suppliers: the partner rows that are suppliers (id, name). The newest
    // bill by order date (stored order among equal dates) with a line of this
    // product names the supplier; without one, the newest bill of all; a
    // partner id that is no supplier gives none.
    static ReplenishmentDraft prepare(const ProductTemplate& product, const std::vector<Json>& bills,
                                      const std::vector<Json>& suppliers, const QString& billName, const QString& now);
    // The same for one variant: the line is the variant's (its purchase unit
    // and cost, its template as the product and the variant apart), and the supplier comes from the newest bill with a line of
    // the variant, else of its template, else the newest bill of all.
    static ReplenishmentDraft prepare(const ProductVariant& variant, const std::vector<Json>& bills,
                                      const std::vector<Json>& suppliers, const QString& billName, const QString& now);

private:
    // The draft for `line` from the newest bill that mentions the first of
    // `bought` it finds, else the newest bill.
    static ReplenishmentDraft draftFor(Json line, double cost, const std::vector<Bought>& bought,
                                       const std::vector<Json>& bills, const std::vector<Json>& suppliers,
                                       const QString& billName, const QString& now);
};
