/*
 * Expands a selection of attribute values into product variants and fills them from the form's
 * texts. generate takes its combinations from combinationsFromList, pairs each value with its
 * attribute by position, then lets fill set what depends on the form and draws a barcode. refresh
 * runs the same fill over existing variants, reading the values back from their stored attributes.
 * No state is kept between calls; what ties the steps together is the order of the values, which
 * decides both name and code.
 */
#include "core/catalog/variant_generator.h"

#include "core/catalog/barcode_generator.h"
#include "core/catalog/form_numbers.h"

namespace {

// The first letter of a value, upper-cased (a letter outside the basic
// plane stays whole); nothing for an empty value.
QString initialOf(const QString& value)
{
    if (value.isEmpty()) return {};
    // A first letter stored as a surrogate pair takes two UTF-16 units; cutting after one would
    // leave half a character in the code.
    const int length = value.front().isHighSurrogate() && value.size() > 1 ? 2 : 1;
    return value.left(length).toUpper();
}

}  // namespace

std::vector<QStringList> VariantGenerator::combinationsFromList(const std::vector<QStringList>& lists)
{
    // Starts with one empty combination, not with none: the loops below multiply by the size of
    // result, so an empty start would stay empty.
    std::vector<QStringList> result{QStringList()};
    // Built from the innermost list outwards, so that the first list ends outermost.
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
        std::vector<QStringList> wider;
        // An attribute with an empty list makes this product 0, and the whole result ends empty
        // however many values the others have.
        wider.reserve(result.size() * static_cast<std::size_t>(list->size()));
        for (const QString& value : *list) {
            for (const QStringList& rest : result) {
                // The value goes in front of what the later lists built. For {Red, Blue} and {S,
                // L} the first pass gives [S], [L], the second [Red, S], [Red, L], [Blue, S],
                // [Blue, L].
                QStringList combination{value};
                combination += rest;
                wider.push_back(std::move(combination));
            }
        }
        result = std::move(wider);
    }
    return result;
}

std::vector<QStringList> VariantGenerator::combinations(const Selection& selection)
{
    // Without this return the empty product would come back as one combination with no values, and
    // generate would make a variant without attributes.
    if (selection.empty()) return {};
    std::vector<QStringList> lists;
    lists.reserve(selection.size());
    for (const auto& [attribute, values] : selection) lists.push_back(values);
    return combinationsFromList(lists);
}

QString VariantGenerator::variantName(const QString& templateName, const QStringList& values)
{
    return templateName + QStringLiteral(" - ") + values.join(QLatin1Char(' '));
}

std::optional<QString> VariantGenerator::variantCode(const QString& reference, const QStringList& values, int position)
{
    if (reference.isEmpty()) return std::nullopt;
    QString initials;
    for (const QString& value : values) initials += initialOf(value);
    // The number keeps codes apart when initials coincide: Black and Blue at positions 0 and 1
    // give SH-B1 and SH-B2.
    return reference + QLatin1Char('-') + initials + QString::number(position + 1);
}

// Sets just what both generate and refresh derive from the form; anything assigned here is
// overwritten on a refresh, so barcode and attributes stay out.
void VariantGenerator::fill(ProductVariant& variant, const QStringList& values, int position, const Inputs& inputs)
{
    variant.name = variantName(inputs.name, values);
    variant.defaultCode = variantCode(inputs.internalReference, values, position);
    variant.listPrice = FormNumbers::parseOrZero(inputs.listPrice);
    variant.standardPrice = FormNumbers::parseOrZero(inputs.standardPrice);
    variant.minQty = FormNumbers::parseOrZero(inputs.minQty);
    variant.maxQty = FormNumbers::parseOrZero(inputs.maxQty);
    variant.allowNegativeStock = inputs.allowNegativeStock;
    variant.image1920 = inputs.imageUrl.isEmpty() ? std::nullopt : std::optional<QString>(inputs.imageUrl);
    variant.productTmplId = inputs.templateId;
}

std::vector<ProductVariant> VariantGenerator::generate(const Selection& selection, const Inputs& inputs,
                                                       BarcodeGenerator& barcodes)
{
    std::vector<ProductVariant> variants;
    const std::vector<QStringList> all = combinations(selection);
    variants.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        ProductVariant variant;
        ProductVariant::AttributeMap attributes;
        // Indexing by k relies on a combination holding one value per attribute in the selection's
        // order.
        for (std::size_t k = 0; k < selection.size(); ++k) attributes.emplace_back(selection[k].first, all[i][k]);
        variant.attributeValues = std::move(attributes);
        fill(variant, all[i], static_cast<int>(i), inputs);
        variant.barcode = barcodes.next();
        variant.minSalePrice = std::nullopt;
        variant.active = true;
        variant.expirationTracking = false;
        variant.qtyAvailable = 0.0;
        variants.push_back(std::move(variant));
    }
    return variants;
}

void VariantGenerator::refresh(std::vector<ProductVariant>& variants, const Inputs& inputs)
{
    // The code number follows the current index, so removing a variant from the list renumbers the
    // ones after it.
    for (std::size_t i = 0; i < variants.size(); ++i) {
        QStringList values;
        if (variants[i].attributeValues)
            for (const auto& [attribute, value] : *variants[i].attributeValues) values << value;
        fill(variants[i], values, static_cast<int>(i), inputs);
    }
}
