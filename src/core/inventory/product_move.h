#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One signed change of stock, a row of the table "product_moves": positive
// into stock, negative out of it, in the product's own unit. A move of a
// variant carries its template's id as productId and the variant's id as
// variantId. Moves are only ever appended (the start-up repair of moves
// excepted).
struct ProductMove {
    std::optional<long long> id;
    std::optional<QString> externalId;  // moves written here carry none
    long long productId = 0;            // the template's id
    QString productName;
    std::optional<long long> variantId;
    std::optional<QString> variantName;
    double quantity = 0.0;
    QString moveType;  // "sale", "purchase", "out" or "adjustment"
    std::optional<long long> referenceId;
    std::optional<QString> referenceName;
    std::optional<QString> notes;
    QDateTime moveDate;   // local time
    QDateTime createdAt;  // invalid: none
    QDateTime updatedAt;  // invalid: none

    // product_id must be an integer, product_name and move_type texts,
    // quantity a number, move_date an ISO-8601 date-time; id, variant_id and
    // reference_id integers or missing, the other texts texts or missing,
    // created_at and updated_at date-times or missing. Throws FormatError
    // naming the field otherwise.
    static ProductMove fromMap(const Json& row);
    // The fourteen keys in the order of the table; the quantity as a real,
    // move_date as local ISO-8601 text, created_at and updated_at now when
    // the record has none.
    Json toMap() const;
};
