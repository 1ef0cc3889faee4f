/*
 * Builds the list of items to count from product and variant rows, and holds the typed counts
 * while the list is searched. load picks the rows to read and fromRows turns them into items with
 * one search key each; setLoaded installs both and filters. Searching only rebuilds a list of
 * indexes, so counts typed earlier survive it. After a count has been processed, readOnHand and
 * refreshAdjusted bring the affected items back to their stored quantities.
 */
#include "core/inventory/stock_count_listing.h"

#include "core/catalog/catalog_tables.h"
#include "core/common/json_fields.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/stock_adjustment_service.h"

#include <QHash>
#include <map>
#include <utility>

namespace {

// A name or code as the count shows it: missing, null or false give "".
QString countedText(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    if (value.is_null() || value.is_boolean()) return QString();
    return JsonText::toText(value);
}

// A quantity or cost: a number as a real, anything else 0.
double countedNumber(const Json& row, const char* key)
{
    const Json& value = JsonFields::valueOf(row, key);
    return value.is_number() ? value.get<double>() : 0.0;
}

// The id of a row as text, for matching ids stored as numbers or texts.
QString templateIdText(const Json& row, const char* key) { return JsonText::toText(JsonFields::valueOf(row, key)); }

StockCountListing::Item listedCountItem(const Json& row, StockCountLine::Kind kind, std::optional<long long> templateId)
{
    StockCountListing::Item item;
    StockCountLine& line = item.line;
    line.kind = kind;
    line.id = JsonFields::lenientId(row, "id").value_or(0);
    line.productTmplId = templateId;
    line.name = countedText(row, "name");
    line.code = countedText(row, "default_code");
    line.onhandQty = countedNumber(row, "qty_available");
    // Starting at the on hand makes each item unchanged until setCount gives it another number.
    line.count = line.onhandQty;
    line.cost = countedNumber(row, "standard_price");
    return item;
}

}  // namespace

StockCountListing::Loaded StockCountListing::fromRows(const std::vector<Json>& templates,
                                                      const std::vector<Json>& variants,
                                                      std::optional<long long> productId,
                                                      std::optional<long long> variantId)
{
    // The variants of each template, in table order.
    QHash<QString, std::vector<const Json*>> byTemplate;
    byTemplate.reserve(static_cast<qsizetype>(variants.size()));
    // Keyed by text so that a template id stored as 12 and one stored as "12" fall into the same
    // group; the lookup below turns the template's id into text the same way.
    for (const Json& variant : variants) byTemplate[templateIdText(variant, "product_tmpl_id")].push_back(&variant);
    Loaded loaded;
    for (const Json& row : templates) {
        const std::optional<long long> id = JsonFields::lenientId(row, "id");
        // Rows without a usable id, or outside the requested product, are passed over before the
        // type is looked at, so they do not add to skipped.
        if (!id || (productId && *id != *productId)) continue;
        const Json& type = JsonFields::valueOf(row, "type");
        // A missing type is taken as countable; any other value than "product" is left out and
        // counted in skipped.
        if (!type.is_null() && type != Json("product")) {
            ++loaded.skipped;
            continue;
        }
        const auto own = byTemplate.constFind(QString::number(*id));
        // A template is listed itself only when it has no variants. Otherwise its variants stand
        // for it, so the same stock is not offered for counting twice.
        if (own == byTemplate.constEnd() || own->empty()) {
            loaded.items.push_back(listedCountItem(row, StockCountLine::Kind::product, std::nullopt));
            continue;
        }
        for (const Json* variant : *own) {
            // A variant whose id cannot be read gives none here, which never equals the requested
            // id.
            if (variantId && JsonFields::lenientId(*variant, "id") != variantId) continue;
            loaded.items.push_back(listedCountItem(*variant, StockCountLine::Kind::variant, *id));
        }
    }
    loaded.keys.reserve(loaded.items.size());
    for (const Item& item : loaded.items) {
        // The line break keeps name and code apart: "Mug" with code "M-1" becomes "mug", a break
        // and "m-1", so a search for "m-1" hits while "gm" does not. Keys are in step with the
        // items by index, which filter relies on.
        loaded.keys.push_back(
            (item.line.name.value_or(QString()) + QLatin1Char('\n') + item.line.code.value_or(QString())).toLower());
    }
    return loaded;
}

StockCountListing::Loaded StockCountListing::load(SimpleDatabaseService& store, std::optional<long long> productId,
                                                  std::optional<long long> variantId)
{
    using CatalogTables::kProducts;
    using CatalogTables::kVariants;
    // A variant id takes precedence and needs just two records, the variant and its template. A
    // product id given along with it must be that template's, otherwise the list is empty.
    if (variantId) {
        const std::optional<Json> variant = store.findRecord(kVariants, *variantId);
        if (!variant) return {};
        const std::optional<long long> owner = JsonFields::lenientId(*variant, "product_tmpl_id");
        if (!owner || (productId && *owner != *productId)) return {};
        const std::optional<Json> parent = store.findRecord(kProducts, *owner);
        if (!parent) return {};
        return fromRows({*parent}, {*variant}, owner, variantId);
    }
    if (productId) {
        const std::optional<Json> parent = store.findRecord(kProducts, *productId);
        if (!parent) return {};
        return fromRows({*parent}, store.findRecords(kVariants, "product_tmpl_id", *productId), productId,
                        std::nullopt);
    }
    return fromRows(store.readTable(kProducts), store.readTable(kVariants), std::nullopt, std::nullopt);
}

void StockCountListing::setLoaded(Loaded loaded)
{
    // Items and keys are replaced together and filtered at once, because the indexes in shown_
    // still refer to the previous items.
    items_ = std::move(loaded.items);
    keys_ = std::move(loaded.keys);
    filter();
}

void StockCountListing::setQuery(const QString& query)
{
    query_ = query;
    filter();
}

void StockCountListing::filter()
{
    shown_.clear();
    const QString needle = query_.toLower();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // An empty search shows everything. The indexes are added in ascending order, so the shown
        // rows keep the order of the items.
        if (needle.isEmpty() || keys_[i].contains(needle)) shown_.push_back(i);
    }
}

bool StockCountListing::setCount(std::size_t row, double count)
{
    if (row >= shown_.size()) return false;
    // The row is a position in the filtered list: with items 2 and 5 shown, row 1 sets the count
    // of item 5.
    items_[shown_[row]].line.count = count;
    return true;
}

std::vector<StockCountLine> StockCountListing::lines() const
{
    std::vector<StockCountLine> out;
    // Goes through all items and not just the shown ones, so a count typed before a search was
    // entered is still handed over.
    for (const Item& item : items_) {
        if (StockAdjustmentService::changed(item.line)) out.push_back(item.line);
    }
    return out;
}

std::vector<StockCountLine> StockCountListing::shownLines() const
{
    std::vector<StockCountLine> out;
    out.reserve(shown_.size());
    // Takes each visible item, changed or not, unlike lines.
    for (const std::size_t i : shown_) out.push_back(items_[i].line);
    return out;
}

double StockCountListing::shownValue() const
{
    double total = 0.0;
    for (const std::size_t i : shown_) total += items_[i].line.count.value_or(0.0) * items_[i].line.cost.value_or(0.0);
    return total;
}

void StockCountListing::refreshAdjusted(const std::vector<Refreshed>& adjusted, long long stamp)
{
    std::map<std::pair<bool, long long>, std::optional<double>> now;
    // Kind and id together form the key, as a template and a variant may share an id. If an item
    // appears twice, the later entry holds.
    for (const Refreshed& r : adjusted) now[{r.kind == StockCountLine::Kind::variant, r.id}] = r.onHand;
    for (Item& item : items_) {
        const auto it = now.find({item.line.kind == StockCountLine::Kind::variant, item.line.id});
        if (it == now.end()) continue;
        // No quantity means the record was not found, and the old on hand is kept. The count is
        // reset either way, so the item no longer appears as changed and is not processed a second
        // time.
        if (it->second) item.line.onhandQty = *it->second;
        item.line.count = item.line.onhandQty;
        // Set only on items whose count was reset here; the others keep their stamp and any count
        // still being entered.
        item.resetStamp = stamp;
    }
}

std::vector<StockCountListing::Refreshed> StockCountListing::readOnHand(SimpleDatabaseService& store,
                                                                        const std::vector<StockCountLine>& lines)
{
    std::vector<Refreshed> out;
    out.reserve(lines.size());
    for (const StockCountLine& line : lines) {
        const bool variant = line.kind == StockCountLine::Kind::variant;
        const std::optional<Json> row =
            store.findRecord(variant ? CatalogTables::kVariants : CatalogTables::kProducts, line.id);
        // Stays none when the record is gone, which refreshAdjusted treats differently from a
        // stored quantity of 0.
        std::optional<double> onHand;
        if (row) onHand = countedNumber(*row, "qty_available");
        out.push_back({line.kind, line.id, onHand});
    }
    return out;
}
