#pragma once

#include <QString>
#include <optional>

// One line of a stock count as the count screen holds it, the count sheet
// (StockCountCsv) writes it and the count (StockAdjustmentService) processes
// it: a template or a variant (with its template), its quantity on hand
// before counting, the quantity counted and its unit cost.
struct StockCountLine {
    enum class Kind { product, variant };

    Kind kind = Kind::product;
    long long id = 0;  // of the template or the variant
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<double> onhandQty;
    std::optional<double> count;
    std::optional<double> cost;
    std::optional<long long> productTmplId;  // a variant's template
};
