#pragma once

#include <QString>
#include <vector>

class StoreUnit;

// Who holds a barcode in the catalogue: a product template, a variant, or a
// unit barcode of a template. A scan takes the first holder it finds, so a
// barcode must have one holder only. Every look-up goes through the barcode
// indexes of "products" and "product_variants" and the index of the
// templates' unit barcodes, never through a whole table.
//
// Threads: any, inside a store unit over both tables.
class CatalogBarcodes {
public:
    struct Holder {
        enum class Kind { product, variant, unit };
        Kind kind = Kind::product;
        long long id = 0;  // the template's id for a unit barcode
        QString name;
    };

    CatalogBarcodes() = delete;

    // Every holder of the barcode (compared as exact text), templates first,
    // then variants, then unit barcodes (one per unit that carries it); none
    // for the empty text.
    static std::vector<Holder> holders(StoreUnit& unit, const QString& barcode);
    // The holders other than one place of its own: the first holder of own's
    // kind and id is left out.
    static std::vector<Holder> othersThan(StoreUnit& unit, const QString& barcode, const Holder& own);
    // "product "Tea"", "variant "Tea L"", "a unit of product "Tea"".
    static QString describe(const Holder& holder);
    // "Barcode "<barcode>" is already used by " and the holder.
    static QString takenMessage(const QString& barcode, const Holder& holder);
};
