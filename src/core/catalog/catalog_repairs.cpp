#include "core/catalog/catalog_repairs.h"

#include "core/catalog/catalog_accessors.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"

#include <set>

void CatalogRepairs::ensureServiceItemProduct()
{
    try {
        auto products = CatalogAccessors(store_).getProducts();
        for (const Json& p : products) {
            if (JsonFields::textOr(p, "name", QStringLiteral("null")).toLower() == "service item" ||
                JsonFields::textOr(p, "default_code", QStringLiteral("null")).toLower() == "service") {
                Log::info(QStringLiteral("Service Item product already exists"));
                return;
            }
        }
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
        store_.writeTable("products", products);
        Log::info(QStringLiteral("Created Service Item product (ID: %1)").arg(id));
    } catch (const std::exception& e) {
        Log::info(QStringLiteral("Error creating Service Item product: ") + QString::fromUtf8(e.what()));
    }
}

Json CatalogRepairs::fixVariantAssociations()
{
    CatalogAccessors catalog(store_);
    const auto products = catalog.getProducts();
    auto variants = catalog.getProductVariants();
    // Lower-case trimmed product name -> id, in product order; a later product
    // of the same name takes the id, the name keeps its place.
    std::vector<std::pair<QString, long long>> names;
    std::set<long long> productIds;
    for (const Json& p : products) {
        const long long id = JsonFields::requireInteger(p, "id", QStringLiteral("Product id"));
        productIds.insert(id);
        const QString key = JsonFields::textOr(p, "name", QString()).toLower().trimmed();
        auto it = std::find_if(names.begin(), names.end(), [&](const auto& e) { return e.first == key; });
        if (it == names.end()) {
            names.emplace_back(key, id);
        } else {
            it->second = id;
        }
    }
    int fixed = 0;
    int notFound = 0;
    for (Json& variant : variants) {
        const Json current = JsonFields::valueOf(variant, "product_tmpl_id");
        if (!current.is_null())
            JsonFields::requireInteger(variant, "product_tmpl_id", QStringLiteral("Variant template id"));
        // A variant linked to a stored product is left alone: its name may
        // start with another product's name ("Cola" and "Cola Zero").
        if (current.is_number_integer() && productIds.count(current.get<long long>())) continue;
        const QString name = JsonFields::textOr(variant, "name", QString());
        const QString lower = name.toLower();
        const std::pair<QString, long long>* match = nullptr;
        for (const auto& entry : names) {
            if (entry.first.isEmpty()) continue;  // an empty name would match everything
            if (lower.startsWith(entry.first) || lower.contains(entry.first + " -") ||
                lower.contains(entry.first + "-")) {
                if (!match || entry.first.size() > match->first.size()) match = &entry;
            }
        }
        if (!match) {
            Log::info(QStringLiteral("Could not find template for variant: ") + name);
            ++notFound;
            continue;
        }
        if (current == Json(match->second)) continue;
        variant["product_tmpl_id"] = match->second;
        variant["updated_at"] = Time::nowLocalIso();
        Log::info(QStringLiteral("Fixed variant \"") + name + QStringLiteral("\": ") +
                  JsonText::toText(current, QStringLiteral("null")) + QStringLiteral(" -> ") +
                  QString::number(match->second));
        ++fixed;
    }
    if (fixed > 0) {
        store_.writeTable("product_variants", variants);
        Log::info(QStringLiteral("Fixed %1 variant associations").arg(fixed));
    }
    return Json{{"fixed", fixed}, {"notFound", notFound}};
}
