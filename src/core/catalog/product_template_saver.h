#pragma once

#include "core/catalog/product_variant.h"
#include "core/common/json.h"
#include "core/common/pos_error.h"

#include <QString>
#include <optional>
#include <vector>

class DatabaseService;
class ImageStorageService;
class SimpleDatabaseService;
class StoreUnit;

// Writes what the product template form holds: the template row, its
// variants and its vendor prices.
//
// The template and its variants are written in one store unit over
// "products" and "product_variants": all of it or nothing, each row found
// through the id and product_tmpl_id indexes, so the cost follows the
// template's own rows, not the size of the tables. The vendor prices live in
// the legacy database and are replaced there in one transaction once the
// unit has committed; their failure is reported in the outcome.
//
// Threads: any (a picture given by its address is downloaded here, so run it
// off the UI thread).
class ProductTemplateSaver {
public:
    // The internal reference is used by another product or variant.
    class ReferenceTaken : public PosError {
    public:
        explicit ReferenceTaken(const QString& reference);
        const QString& reference() const { return reference_; }

    private:
        QString reference_;
    };
    // A barcode of the template (its own or a unit's) is used by another
    // product, variant or unit barcode, or twice by the template itself.
    class BarcodeTaken : public PosError {
    public:
        using PosError::PosError;
    };

    struct Request {
        // The stored template being edited; none for a new template.
        std::optional<long long> templateId;
        // The template row, in its key order; an empty barcode gets a
        // generated one, image_1920 is worked out from the two below.
        Json row;
        std::optional<QString> pickedImage;  // a picture file the user picked, copied into the images folder
        // The local picture of the stored row: copied again when it lies in
        // the images folder; any other path is refused (never read) and
        // stays the template's reference as it was.
        std::optional<QString> storedImage;
        QString imageUrl;  // else an address to download, or a path
        // What the template's variants become (matched with the stored ones).
        std::vector<ProductVariant> variants;
        // The template's whole list of vendor prices.
        std::vector<Json> vendors;
    };

    struct Outcome {
        long long templateId = 0;
        Json storedRow;  // the template as stored now
        std::size_t created = 0;
        std::size_t kept = 0;
        std::size_t deleted = 0;
        std::optional<QString> imageWarning;  // the picture file could not be copied
        std::optional<QString> vendorError;   // the vendor prices were left as they were
    };

    ProductTemplateSaver(SimpleDatabaseService& store, DatabaseService& legacy, ImageStorageService& images);

    // Throws ReferenceTaken, BarcodeTaken (the barcodes are checked on the
    // rows as written, so a barcode the save takes from a variant it deletes
    // is free), or PosError when the edited template is no longer stored or a
    // stored row cannot be read; nothing is written then.
    Outcome save(Request request);

    // Whether another template (not ownId) or a variant of another template
    // stores this internal reference exactly. Through the default_code indexes.
    static bool referenceTaken(StoreUnit& unit, const QString& reference, std::optional<long long> ownId);
    // Whether a template, a variant or a unit barcode of a template stores
    // this barcode. Through the barcode indexes (CatalogBarcodes).
    static bool barcodeStored(StoreUnit& unit, const QString& barcode);

private:
    Json imageValue(const Request& request, Outcome& outcome);

    SimpleDatabaseService& store_;
    DatabaseService& legacy_;
    ImageStorageService& images_;
};
