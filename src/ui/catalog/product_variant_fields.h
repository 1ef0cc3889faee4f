#pragma once

#include "core/catalog/product_variant_edit.h"
#include "core/common/json.h"

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class CurrencyFormat;
class PrefixedLineEdit;
class ProductVariantEditState;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class VariantVendorCard;

// The fields of the variant edit screen, in cards: the name, codes and
// prices with their units, the minimum quantity and the quantity on hand
// (read-only), expiry tracking, the vendor prices its template shares, and
// the attribute values (shown only). A unit chosen goes into the state at
// once; the texts are read when a save starts.
class ProductVariantFields : public QWidget {
    Q_OBJECT
public:
    // suppliers: read off the UI thread when a vendor is added.
    ProductVariantFields(ProductVariantEditState& state, std::function<std::vector<Json>()> suppliers,
                         CurrencyFormat& currency, QWidget* parent);

    void retranslate(const QString& currencySymbol);
    // The units the state offers, with the chosen ones.
    void showUnits();
    // The cost: shown to whoever may see it, computed (and not typed) while a recipe exists.
    void showCost(bool mayViewCost);
    // The stored cost and quantity on hand of a variant row read again.
    void showStored(const Json& row);
    // The fields as typed now, with the chosen units.
    ProductVariantEdit::Fields typed() const;
    // The message of each field's check under it (hidden when it passed).
    void showErrors(const ProductVariantEdit::Errors& errors);
    QLabel* errorOf(QLineEdit* field) const;

    QLineEdit* nameField() const { return name_; }
    QLineEdit* minSalePriceField() const;
    QLineEdit* defaultCodeField() const { return defaultCode_; }
    QLineEdit* barcodeField() const { return barcode_; }
    QLineEdit* listPriceField() const;
    QLineEdit* costField() const;
    QLineEdit* minQtyField() const { return minQty_; }
    QLineEdit* onHandField() const { return onHand_; }
    QComboBox* salesUnitBox() const { return salesUnit_; }
    QComboBox* costUnitBox() const { return costUnit_; }
    QCheckBox* expirationSwitch() const { return expiration_; }
    QLabel* costNote() const { return costNote_; }
    QWidget* costItem() const { return costItem_; }
    QWidget* attributesCard() const { return attributesCard_; }
    VariantVendorCard* vendorCard() const { return vendorCard_; }

private:
    QWidget* buildBasicCard(QWidget* form, const ProductVariantEdit::Fields& opened);
    QWidget* buildPricingCard(QWidget* form, const ProductVariantEdit::Fields& opened);
    QWidget* buildInventoryCard(QWidget* form, const ProductVariantEdit::Fields& opened);
    QLabel* checkedError(QLineEdit* field, QWidget* host);

    ProductVariantEditState& state_;
    QLineEdit* name_ = nullptr;
    PrefixedLineEdit* minSalePrice_ = nullptr;
    QLineEdit* defaultCode_ = nullptr;
    QLineEdit* barcode_ = nullptr;
    PrefixedLineEdit* listPrice_ = nullptr;
    PrefixedLineEdit* cost_ = nullptr;
    QLineEdit* minQty_ = nullptr;
    QLineEdit* onHand_ = nullptr;
    QComboBox* salesUnit_ = nullptr;
    QComboBox* costUnit_ = nullptr;
    QCheckBox* expiration_ = nullptr;
    QLabel* costNote_ = nullptr;
    QWidget* costItem_ = nullptr;
    QLabel* trackTitle_ = nullptr;
    QWidget* attributesCard_ = nullptr;
    VariantVendorCard* vendorCard_ = nullptr;
    std::vector<std::pair<QLineEdit*, QLabel*>> errors_;
};
