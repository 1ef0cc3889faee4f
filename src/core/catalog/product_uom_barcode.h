#pragma once

#include "core/common/json.h"

#include <QString>

// One extra barcode of a product template, valid for one unit of measure.
// Stored inside the template's row under "uom_barcodes", with camel-case keys.
struct ProductUOMBarcode {
    QString uomId;  // the unit's id as text
    QString uomName;
    QString barcode;

    // Reads one member of "uom_barcodes": uomId is the stored value's text
    // form (a number 3 reads as "3"); a missing value reads as the empty text.
    // Throws a FormatError when the item is not an object or uomName or
    // barcode is not text.
    static ProductUOMBarcode fromMap(const Json& map);
    Json toMap() const;

    bool operator==(const ProductUOMBarcode&) const = default;
};
