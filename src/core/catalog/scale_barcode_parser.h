#pragma once

#include "core/common/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class SettingsService;

// The barcodes of a weighing scale: 13 characters, a prefix (one of
// prefixes), from the third character on the product code
// (productCodeDigits, compared as text with a scale product's "scale_code"),
// then the weight (weightDigits, a whole number that weightDivisor turns
// into the quantity); the last character is not read. The digits never carry
// a price.
//
// A code that does not fit (another length, no prefix, fields that do not
// fit into 13 characters, a weight that is not a number, no scale product of
// that code, a divisor below 1) is not a scale barcode and is looked up as
// an ordinary one. A code that names a scale product with a weight of 0 is
// refused: nothing weighed is nothing to sell.
//
// Threads: any; no state beyond the settings it was given.
class ScaleBarcodeParser {
public:
    static constexpr int kCodeLength = 13;

    struct Settings {
        bool enabled = false;
        QStringList prefixes{QStringLiteral("20"), QStringLiteral("21")};
        int productCodeDigits = 5;
        int weightDigits = 5;
        int weightDivisor = 1000;

        // enable_barcode_scale, scale_barcode_prefixes, scale_product_code_digits,
        // scale_weight_digits and scale_weight_divisor.
        static Settings from(const SettingsService& settings);
    };

    struct Match {
        // Position of the product in the catalogue handed in.
        std::size_t productIndex = 0;
        double quantity = 0;
        // The weight digits read 0: the code names the product but is refused.
        bool zeroWeight = false;
    };

    // What the code says, before any product is looked up.
    struct Reading {
        QString productCode;
        double quantity = 0;
        bool zeroWeight = false;
    };

    explicit ScaleBarcodeParser(Settings settings);

    // code: trimmed and lower-cased. None when it is not a scale barcode by
    // its form (or the scale is switched off).
    std::optional<Reading> read(const QString& code) const;

    // code: trimmed and lower-cased. products: the till's product entries
    // (is_scale_product true or 1, scale_code). None when the code is not a
    // scale barcode of one of them (or the scale is switched off).
    std::optional<Match> parse(const QString& code, const std::vector<Json>& products) const;

    const Settings& settings() const { return settings_; }

private:
    Settings settings_;
};
