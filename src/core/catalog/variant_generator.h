#pragma once

#include "core/catalog/product_variant.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class BarcodeGenerator;

// The variants of a product template as combinations of picked attribute
// values: one variant per combination, the first attribute's values
// changing slowest.
class VariantGenerator {
public:
    // Attribute name to the picked values, both in the order they were picked.
    using Selection = std::vector<std::pair<QString, QStringList>>;

    // What a generated variant takes from the template form's fields.
    struct Inputs {
        QString name;
        QString internalReference;
        QString listPrice;  // field texts, 0 when not a number
        QString standardPrice;
        QString minQty;
        QString maxQty;
        bool allowNegativeStock = false;
        QString imageUrl;  // none when empty
        long long templateId = 0;
    };

    // Every combination, one value per attribute, in the selection's order.
    // No attribute: none.
    static std::vector<QStringList> combinations(const Selection& selection);
    // The cartesian product of the lists, the first outermost; no list gives
    // one empty combination.
    static std::vector<QStringList> combinationsFromList(const std::vector<QStringList>& lists);

    // One new variant per combination, with a barcode of its own from the
    // generator; no id and no units.
    static std::vector<ProductVariant> generate(const Selection& selection, const Inputs& inputs,
                                                BarcodeGenerator& barcodes);
    // Gives generated variants the name, code, prices, quantities, flag and
    // image of the fields as they stand now; their attributes and barcodes
    // stay. The position in the list numbers the codes.
    static void refresh(std::vector<ProductVariant>& variants, const Inputs& inputs);

    // "Shirt - Red L"
    static QString variantName(const QString& templateName, const QStringList& values);
    // "SH-RL1" for the reference SH, the values Red and L at position 0; none
    // without a reference.
    static std::optional<QString> variantCode(const QString& reference, const QStringList& values, int position);

private:
    static void fill(ProductVariant& variant, const QStringList& values, int position, const Inputs& inputs);
};
