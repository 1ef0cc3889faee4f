/*
 * Repairs catalogue data in two separate ways: it adds the Service Item product when none is
 * found, and it relinks variants whose template is not among the stored products by comparing
 * names. Both read whole tables into memory, change that copy and write it back in one call, so an
 * exception on the way leaves the stored table as it was. The relinking fills ProductNames from
 * the products first and then asks it for the best match of each unlinked variant.
 */
#include "core/catalog/catalog_repairs.h"

#include "core/catalog/catalog_accessors.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"

#include <QStringView>
#include <optional>
#include <unordered_map>
#include <unordered_set>

bool CatalogRepairs::isServiceItem(const QString& name, const QString& defaultCode)
{
    // Case is the only thing ignored: a name with blanks around it does not match.
    return name.toLower() == QLatin1String("service item") || defaultCode.toLower() == QLatin1String("service");
}

void CatalogRepairs::ensureServiceItemProduct()
{
    // An exception ends here as a log entry, so a bad product row does not stop the caller.
    try {
        // The product as this repair makes it is found through the indexed
        // columns; only a catalogue without it is read whole.
        const auto isServiceItem = [](const Json& p) {
            return CatalogRepairs::isServiceItem(JsonFields::textOr(p, "name", QString()),
                                                 JsonFields::textOr(p, "default_code", QString()));
        };
        for (const auto& [column, value] : {std::pair{"name", "Service Item"}, std::pair{"default_code", "SERVICE"}}) {
            const auto found = store_.findRecords("products", column, value);
            if (std::any_of(found.begin(), found.end(), isServiceItem)) {
                Log::info(QStringLiteral("Service Item product already exists"));
                return;
            }
        }
        // The look-ups above ask for one spelling each; this full pass also finds others, such as
        // "SERVICE ITEM" or the reference "service".
        auto products = CatalogAccessors(store_).getProducts();
        if (std::any_of(products.begin(), products.end(), isServiceItem)) {
            Log::info(QStringLiteral("Service Item product already exists"));
            return;
        }
        // Rows without an id are skipped, while an id that requireInteger refuses throws, which
        // leaves the table unwritten.
        RecordIds::NextId ids(RecordIds::Rule::integersOnly);
        for (const Json& p : products) {
            if (!JsonFields::isMissing(p, "id"))
                ids.see(JsonFields::requireInteger(p, "id", QStringLiteral("Product id")));
        }
        const long long id = ids.take();
        const QString now = Time::nowLocalIso();
        products.push_back(Json{{"id", id},
                                {"name", "Service Item"},
                                {"default_code", "SERVICE"},
                                {"barcode", "SERVICE001"},
                                {"list_price", 0.0},
                                {"standard_price", 0.0},
                                {"type", "service"},
                                {"active", 1},
                                {"can_be_sold", 1},
                                {"can_be_purchased", 0},
                                {"allow_negative_stock", 1},
                                {"qty_available", 0.0},
                                {"description", "Service item for delivery fees and other services"},
                                {"created_at", now},
                                {"updated_at", now}});
        // The list must hold every product read above plus the new one, as it is written as the
        // whole table.
        store_.writeTable("products", products);
        Log::info(QStringLiteral("Created Service Item product (ID: %1)").arg(id));
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error creating Service Item product: ") + QString::fromUtf8(e.what()));
    }
}

namespace {

// The lower-case trimmed product names, each with the id of the last product
// of that name and the place of its first, looked up in one step.
class ProductNames {
public:
    void add(const QString& key, long long id)
    {
        // try_emplace leaves an existing entry alone, so a repeated name keeps its place and only
        // its id is replaced: "tea" with id 3 and then id 9 ends as id 9 at place 0.
        const auto [it, added] = byName_.try_emplace(key, Entry{id, next_});
        if (added) {
            ++next_;
        } else {
            it->second.id = id;
        }
    }
    // The longest name (the first placed among equally long ones) that the
    // variant's lower-case name starts with, or that occurs in it followed by
    // "-" or " -"; the empty name matches nothing.
    std::optional<std::pair<qsizetype, long long>> match(const QString& lower) const
    {
        // The parts of the variant's name are looked up in the map instead of testing every
        // product, so the work grows with the length of that name and not with the catalogue.
        const Entry* best = nullptr;
        qsizetype bestLength = 0;
        const auto consider = [&](QStringView candidate) {
            // Products without a name are stored under the empty key, and the slices below can be
            // empty, so this check keeps the two from meeting.
            if (candidate.isEmpty()) return;
            const auto it = byName_.find(candidate.toString());
            if (it == byName_.end()) return;
            const Entry& entry = it->second;
            // Length decides first, then the earlier place: for "red tea-l" with products "red"
            // and "tea", both three long, the one added first wins.
            if (!best || candidate.size() > bestLength ||
                (candidate.size() == bestLength && entry.place < best->place)) {
                best = &entry;
                bestLength = candidate.size();
            }
        };
        const QStringView name(lower);
        for (qsizetype end = 1; end <= name.size(); ++end) consider(name.first(end));
        // Every stretch that ends at a dash is tried. In "hot tea - l" the dash is at 8, so begin
        // 4 gives "tea " and, with the blank dropped, "tea". Stored names are trimmed, so only the
        // second form can match.
        for (qsizetype dash = 0; dash < name.size(); ++dash) {
            if (name[dash] != QLatin1Char('-')) continue;
            for (qsizetype begin = 0; begin < dash; ++begin) {
                consider(name.sliced(begin, dash - begin));
                if (dash - begin >= 1 && name[dash - 1] == QLatin1Char(' '))
                    consider(name.sliced(begin, dash - 1 - begin));
            }
        }
        if (!best) return std::nullopt;
        return std::make_pair(bestLength, best->id);
    }

private:
    struct Entry {
        long long id;
        std::size_t place;
    };
    std::unordered_map<QString, Entry> byName_;
    std::size_t next_ = 0;
};

}  // namespace

Json CatalogRepairs::fixVariantAssociations()
{
    // Without variants there is nothing to link, and the catalogue is not read.
    if (store_.countRecords("product_variants") == 0) return Json{{"fixed", 0}, {"notFound", 0}};
    CatalogAccessors catalog(store_);
    const auto products = catalog.getProducts();
    auto variants = catalog.getProductVariants();
    ProductNames names;
    std::unordered_set<long long> productIds;
    for (const Json& p : products) {
        const long long id = JsonFields::requireInteger(p, "id", QStringLiteral("Product id"));
        productIds.insert(id);
        // The key must be lower-cased as the variant's name is before match, or the look-up would
        // miss.
        names.add(JsonFields::textOr(p, "name", QString()).toLower().trimmed(), id);
    }
    int fixed = 0;
    int notFound = 0;
    for (Json& variant : variants) {
        // This is a copy because the row's link is overwritten below and the old value is still
        // needed for the log.
        const Json current = JsonFields::valueOf(variant, "product_tmpl_id");
        if (!current.is_null())
            JsonFields::requireInteger(variant, "product_tmpl_id", QStringLiteral("Variant template id"));
        // A variant linked to a stored product is left alone: its name may
        // start with another product's name ("Cola" and "Cola Zero").
        if (current.is_number_integer() && productIds.count(current.get<long long>())) continue;
        const QString name = JsonFields::textOr(variant, "name", QString());
        // With products "Cola" (id 1) and "Cola Zero" (id 2), a variant "Cola Zero - Can" matches
        // both names and gets id 2, the longer one.
        const auto match = names.match(name.toLower());
        if (!match) {
            Log::info(QStringLiteral("Could not find template for variant: ") + name);
            // The variant keeps its old link and is only counted.
            ++notFound;
            continue;
        }
        // A link that already equals the match is neither stamped nor counted as fixed.
        if (current == Json(match->second)) continue;
        variant["product_tmpl_id"] = match->second;
        variant["updated_at"] = Time::nowLocalIso();
        Log::info(QStringLiteral("Fixed variant \"") + name + QStringLiteral("\": ") +
                  JsonText::toText(current, QStringLiteral("null")) + QStringLiteral(" -> ") +
                  QString::number(match->second));
        ++fixed;
    }
    // One write covers all the fixes; without any, the table is not touched.
    if (fixed > 0) {
        store_.writeTable("product_variants", variants);
        Log::info(QStringLiteral("Fixed %1 variant associations").arg(fixed));
    }
    return Json{{"fixed", fixed}, {"notFound", notFound}};
}
