#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class ProductMoveService;
class StoreUnit;

// The stock moves of a document's lines (a confirmed customer invoice, a
// received vendor bill), written inside the document's unit: every line's
// move is checked before any is written, so a refused line leaves nothing.
// The on-hand quantities follow once the unit has committed.
namespace DocumentStock {

struct Line {
    long long productId = 0;
    QString productName;
    double quantity = 0.0;  // signed: in above 0, out below
    std::optional<long long> variantId;
    std::optional<QString> variantName;
    std::optional<long long> uomId;  // the unit the quantity is given in
};

// A product and its variant (none for the template itself).
using Moved = std::vector<std::pair<long long, std::optional<long long>>>;

struct Document {
    QString moveType;  // "sale", "purchase"
    QString notes;
    long long referenceId = 0;
    QString referenceName;
    QDateTime date;
};

// Checks every line's move, then writes them into the unit (which holds
// "product_moves"); gives what moved, each product and variant once.
Moved book(ProductMoveService& moves, StoreUnit& unit, const Document& document, const std::vector<Line>& lines);

// After the commit: the on-hand quantities of what moved; a failure is
// logged and waits for the next rebuild.
void recalculate(ProductMoveService& moves, const Moved& moved);

}  // namespace DocumentStock
