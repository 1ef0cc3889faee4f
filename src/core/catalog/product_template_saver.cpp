/*
 * Saves a new or edited product template with its picture, variants and vendor prices. The picture
 * is settled first, outside the store unit. Inside the unit the reference is checked, a missing
 * barcode generated, the template row written, the stored variants brought in line with the
 * requested ones and the barcodes checked last, so that a throw there still undoes the rows
 * written before it. The vendor prices follow under the template id the unit produced, and the
 * outcome gathers ids, counts and warnings on the way.
 */
#include "core/catalog/product_template_saver.h"

#include "core/catalog/barcode_generator.h"
#include "core/catalog/catalog_accessors.h"
#include "core/catalog/catalog_barcodes.h"
#include "core/catalog/catalog_tables.h"
#include "core/catalog/variant_reconciliation.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/data/database_service.h"
#include "core/data/image_storage_service.h"
#include "core/data/product_picture_source.h"
#include "core/data/simple_database_service.h"

#include <QSet>

namespace {

using CatalogTables::kProducts;
using CatalogTables::kVariants;

// Only a stored string matches: a default_code held as the number 12 is not the text "12", so rows
// from the index lookup are compared once more here.
bool sameText(const Json& value, const QString& text) { return value.is_string() && JsonText::toText(value) == text; }

}  // namespace

ProductTemplateSaver::ReferenceTaken::ReferenceTaken(const QString& reference)
    : PosError(QStringLiteral("Internal Reference \"%1\" already exists. Please use a unique value.").arg(reference)),
      reference_(reference)
{}

ProductTemplateSaver::ProductTemplateSaver(SimpleDatabaseService& store, DatabaseService& legacy,
                                           ImageStorageService& images)
    : store_(store),
      legacy_(legacy),
      images_(images)
{}

// The template being edited and its own variants are skipped, so these may share a reference: with
// ownId 7, a variant whose product_tmpl_id is 7 does not count, while one under 8 does.
bool ProductTemplateSaver::referenceTaken(StoreUnit& unit, const QString& reference, std::optional<long long> ownId)
{
    const QString own = ownId ? QString::number(*ownId) : QString();
    for (const Json& row : unit.table(kProducts).where("default_code", Json(reference))) {
        if (!sameText(JsonFields::valueOf(row, "default_code"), reference)) continue;
        if (ownId && JsonText::toText(JsonFields::valueOf(row, "id")) == own) continue;
        return true;
    }
    for (const Json& row : unit.table(kVariants).where("default_code", Json(reference))) {
        if (!sameText(JsonFields::valueOf(row, "default_code"), reference)) continue;
        if (ownId && JsonText::toText(JsonFields::valueOf(row, "product_tmpl_id")) == own) continue;
        return true;
    }
    return false;
}

bool ProductTemplateSaver::barcodeStored(StoreUnit& unit, const QString& barcode)
{
    return !CatalogBarcodes::holders(unit, barcode).empty();
}

Json ProductTemplateSaver::imageValue(const Request& request, Outcome& outcome)
{
    // What is stored when no local copy comes about further down: the address or path as typed, or
    // null when it is empty.
    const Json typed = request.imageUrl.isEmpty() ? Json(nullptr) : Json(request.imageUrl);
    // A picked file takes precedence, so the stored path is examined only without one. The refusal
    // returns before saveImageFile could open the path.
    if (!request.pickedImage && request.storedImage) {
        if (ProductPictureSource(images_).kindOf(*request.storedImage) != ProductPictureSource::Kind::file) {
            Log::line(QStringLiteral("Picture outside the images folder refused: ") + *request.storedImage);
            return *request.storedImage;
        }
    }
    if (const std::optional<QString> source = request.pickedImage ? request.pickedImage : request.storedImage) {
        if (const std::optional<QString> copy = images_.saveImageFile(*source)) return *copy;
        outcome.imageWarning = QStringLiteral("Warning: Failed to save image file");
        return typed;
    }
    // A failed download does not stop the save: it is logged, sets no imageWarning, and the
    // address itself is stored. The prefix test covers https as well.
    if (request.imageUrl.startsWith(QLatin1String("http"))) {
        try {
            if (const std::optional<QString> local = images_.saveImageFromUrl(request.imageUrl)) return *local;
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("Failed to download image from URL: ") + PosError::displayOf(e));
        }
    }
    return typed;
}

ProductTemplateSaver::Outcome ProductTemplateSaver::save(Request request)
{
    Outcome outcome;
    const QString reference = JsonText::toText(JsonFields::valueOf(request.row, "default_code")).trimmed();
    // The picture first: a download must not hold the tables' write locks.
    request.row["image_1920"] = imageValue(request, outcome);

    store_.inUnit({kProducts, kVariants}, [&](StoreUnit& unit) {
        StoreTable& products = unit.table(kProducts);
        StoreTable& variants = unit.table(kVariants);
        // An empty reference is not looked up, so several templates may go without one.
        if (!reference.isEmpty() && referenceTaken(unit, reference, request.templateId))
            throw ReferenceTaken(reference);

        BarcodeGenerator barcodes;
        const auto taken = [&](const QString& barcode) { return barcodeStored(unit, barcode); };
        const QString typedBarcode = JsonText::toText(JsonFields::valueOf(request.row, "barcode"));
        if (typedBarcode.isEmpty()) {
            request.row["barcode"] = barcodes.next(taken);
        } else {
            barcodes.claim(typedBarcode);
        }

        long long id = 0;
        // An edit does not fall back to an insert: when the id is gone, the throw ends the unit
        // before a variant is touched.
        if (request.templateId) {
            id = *request.templateId;
            if (!CatalogAccessors::updateIn(products, id, request.row, true))
                throw PosError(QStringLiteral("Product template %1 no longer exists").arg(id));
        } else {
            id = CatalogAccessors::insertInto(products, request.row)["id"].get<long long>();
        }
        outcome.templateId = id;

        const std::vector<Json> storedRows =
            request.templateId ? CatalogAccessors::variantsOf(variants, id) : std::vector<Json>();
        if (request.variants.empty()) {
            if (request.templateId)
                Log::debug(QStringLiteral("DEBUG: Deleting all %1 variants as generated list is empty")
                               .arg(storedRows.size()));
            for (const Json& row : storedRows) {
                const std::optional<long long> variantId = JsonFields::optionalWholeNumber(row, "id");
                if (variantId && CatalogAccessors::removeFrom(variants, *variantId)) ++outcome.deleted;
            }
        } else {
            std::vector<ProductVariant> stored;
            stored.reserve(storedRows.size());
            for (const Json& row : storedRows) stored.push_back(ProductVariant::fromMap(row));
            VariantReconciliation::Plan plan = VariantReconciliation::plan(request.variants, stored, id);
            Log::debug(QStringLiteral("DEBUG: Variants to create: %1").arg(plan.toCreate.size()));
            Log::debug(QStringLiteral("DEBUG: Variants to update: %1").arg(plan.toKeep.size()));
            Log::debug(QStringLiteral("DEBUG: Variants to delete: %1").arg(plan.toDelete.size()));

            for (ProductVariant& variant : plan.toCreate) {
                // A barcode made when the values were picked is checked again
                // now: it must be valid and taken by no product or variant.
                const QString barcode = variant.barcode.value_or(QString());
                // The claim comes last, so a barcode rejected by an earlier test is not claimed.
                // The variants to delete are still stored at this point, so a barcode one of them
                // holds counts as taken here.
                if (barcode.isEmpty() || !BarcodeGenerator::isValidEan13(barcode) || taken(barcode) ||
                    !barcodes.claim(barcode))
                    variant.barcode = barcodes.next(taken);
                Json row = variant.toMap();
                // The variant's map has an id key even when the variant has no id, so the key is
                // dropped before the insert.
                row.erase("id");
                CatalogAccessors::insertInto(variants, row);
                ++outcome.created;
            }
            for (const VariantReconciliation::Kept& kept : plan.toKeep)
                if (CatalogAccessors::updateIn(variants, kept.id, kept.changes)) ++outcome.kept;
            for (long long variantId : plan.toDelete)
                if (CatalogAccessors::removeFrom(variants, variantId)) ++outcome.deleted;
        }
        // The template's barcodes have no holder but their own place.
        using Kind = CatalogBarcodes::Holder::Kind;
        // Holders are looked up among the rows as they now stand, so this has to follow the writes
        // and deletes above. A place is a kind plus an id: when the template's own barcode is also
        // one of its unit barcodes, the unit is a second holder and the save is refused.
        const auto refuseTaken = [&](const QString& barcode, Kind kind) {
            const std::vector<CatalogBarcodes::Holder> others =
                CatalogBarcodes::othersThan(unit, barcode, {kind, id, QString()});
            if (!others.empty()) throw BarcodeTaken(CatalogBarcodes::takenMessage(barcode, others.front()));
        };
        refuseTaken(JsonText::toText(JsonFields::valueOf(request.row, "barcode")), Kind::product);
        const Json& units = JsonFields::valueOf(request.row, "uom_barcodes");
        if (units.is_array()) {
            for (const Json& item : units)
                refuseTaken(JsonText::toText(JsonFields::valueOf(item, "barcode")), Kind::unit);
        }
        outcome.storedRow = products.find(id).value_or(Json());
    });

    // The template and variants are already committed here, so a vendor failure is reported in the
    // outcome; a throw would tell the caller that nothing was written.
    try {
        legacy_.replaceProductSupplierInfo(outcome.templateId, request.vendors);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("ERROR saving vendors: ") + PosError::displayOf(e));
        outcome.vendorError = PosError::displayOf(e);
    }
    return outcome;
}
