#pragma once

#include <QString>
#include <optional>

// What one product's label says: its barcode, the shop's name and telephone
// (none when not known), the currency symbol (may be empty), the sale price
// and the product's name.
struct BarcodeLabel {
    QString barcode;
    std::optional<QString> companyName;
    std::optional<QString> companyPhone;
    QString currencySymbol;
    double price = 0;
    QString productName;

    // The symbol, a blank and the price with two decimals ("SAR 12.50"); the
    // price alone when there is no symbol.
    QString priceText() const;
};
