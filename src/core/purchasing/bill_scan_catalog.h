#pragma once

#include "core/catalog/scale_barcode_parser.h"
#include "core/common/json.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// The products the bill form's scanner looks codes up in (every row of
// "products", in stored order), with the maps of scale codes, unit
// barcodes, barcodes and internal references built once per load, so that a
// scan costs the same at 100,000 products as at ten. Each map keeps the
// first product, in stored order, that holds a code.
//
// A scanned code is trimmed and lower-cased, then looked up in this order:
// with scale barcodes on, a 13-character code as a scale barcode (its
// product code against the scale products' scale_code, stored as text; the
// weight over the divisor is the quantity); a unit barcode (products in
// order, each product's uom_barcodes in order); a product's barcode; an
// internal reference (default_code).
//
// Threads: build on any thread; a built catalogue is only read.
class BillScanCatalog {
public:
    enum class Kind { scale, unitBarcode, barcode, internalReference };

    struct Match {
        Kind kind = Kind::barcode;
        std::size_t productIndex = 0;
        double quantity = 1.0;
        // A unit barcode's unit: its uomId read from its text as an integer
        // (none when it does not read) and its uomName (none when absent).
        std::optional<long long> uomId;
        std::optional<QString> uomName;
    };

    BillScanCatalog() = default;
    BillScanCatalog(std::vector<Json> products, ScaleBarcodeParser::Settings scale);

    // The match of a code as the scanner typed it; none when nothing matches.
    std::optional<Match> find(const QString& scanned) const;

    const std::vector<Json>& products() const { return products_; }
    const Json& at(std::size_t index) const { return products_.at(index); }
    const ScaleBarcodeParser& scaleParser() const { return scale_; }

    // A stored code as the look-ups compare it: its text, trimmed and
    // lower-cased; empty for none, false or an empty text.
    static QString codeKey(const Json& value);

private:
    struct UnitBarcode {
        std::size_t index = 0;
        std::optional<long long> uomId;
        std::optional<QString> uomName;
    };

    std::vector<Json> products_;
    ScaleBarcodeParser scale_{ScaleBarcodeParser::Settings{}};
    QHash<QString, std::size_t> byScaleCode_;
    QHash<QString, UnitBarcode> byUnitBarcode_;
    QHash<QString, std::size_t> byBarcode_;
    QHash<QString, std::size_t> byDefaultCode_;
};
