/*
 * Decides whether a template can be deleted or must be archived because it is in use, and carries
 * that out in the store. The single and the bulk removal meet in the same overload of remove,
 * which takes usage already read. Writes go through inUnit, which is given the tables it needs.
 */
#include "core/catalog/product_template_removal.h"

#include "core/catalog/catalog_accessors.h"
#include "core/catalog/catalog_tables.h"
#include "core/catalog/product_usage.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

namespace {

using CatalogTables::kProducts;
using CatalogTables::kVariants;

}  // namespace

ProductTemplateRemoval::Result ProductTemplateRemoval::remove(long long templateId)
{
    // Reads the usage for this one id, then follows the same path as a bulk removal.
    return remove(templateId, ProductUsage::of(store_, {templateId}));
}

ProductTemplateRemoval::Result ProductTemplateRemoval::remove(long long templateId, const ProductUsage& usage)
{
    if (usage.inUse(templateId)) return archive(templateId) ? Result::archived : Result::missing;
    return deleteWithVariants(templateId) ? Result::deleted : Result::missing;
}

ProductTemplateRemoval::Summary ProductTemplateRemoval::removeAll(const std::vector<long long>& templateIds)
{
    Summary summary;
    // Usage is read once for all ids before the first removal, not once per template. It stands
    // outside the try, so a failure here ends the whole call.
    const ProductUsage usage = ProductUsage::of(store_, templateIds);
    for (long long id : templateIds) {
        // The try covers one id, so a template that throws is logged and counted as failed while
        // the rest go on.
        try {
            switch (remove(id, usage)) {
                case Result::deleted:
                    ++summary.deleted;
                    break;
                case Result::archived:
                    ++summary.archived;
                    break;
                case Result::missing:
                    ++summary.failed;
                    break;
            }
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("Error removing product %1: ").arg(id) + PosError::displayOf(e));
            ++summary.failed;
        }
    }
    return summary;
}

bool ProductTemplateRemoval::archive(long long templateId)
{
    return store_.inUnit({kProducts}, [&](StoreUnit& unit) {
        // Only the active field is written; the variants are left as they are.
        return CatalogAccessors::updateIn(unit.table(kProducts), templateId, Json{{"active", 0}});
    });
}

bool ProductTemplateRemoval::deleteWithVariants(long long templateId)
{
    return store_.inUnit({kProducts, kVariants}, [&](StoreUnit& unit) {
        // The template goes first: when it is not there, the unit ends with false before any
        // variant is touched.
        if (!CatalogAccessors::removeFrom(unit.table(kProducts), templateId)) return false;
        StoreTable& variants = unit.table(kVariants);
        for (const Json& variant : CatalogAccessors::variantsOf(variants, templateId)) {
            const Json& id = JsonFields::valueOf(variant, "id");
            if (id.is_number_integer())
                CatalogAccessors::removeFrom(variants, id.get<long long>());
            else if (id.is_number_float())
                CatalogAccessors::removeFrom(variants, static_cast<long long>(id.get<double>()));
        }
        return true;
    });
}
