#pragma once

#include "core/common/json.h"
#include "core/manufacturing/manufacturing_order_line.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A manufacturing order: a quantity of one product, or of one variant of
// it, made from the components of a recipe. Its status moves from "draft"
// through "confirmed" and "in_progress" to "done", or to "cancelled"
// (ManufacturingService). The product, variant and recipe names are joined
// on read, never stored.
struct ManufacturingOrder {
    static constexpr const char* kDraft = "draft";
    static constexpr const char* kConfirmed = "confirmed";
    static constexpr const char* kInProgress = "in_progress";
    static constexpr const char* kDone = "done";
    static constexpr const char* kCancelled = "cancelled";

    std::optional<long long> id;
    QString reference;
    long long productId = 0;
    std::optional<QString> productName;
    std::optional<long long> productVariantId;
    std::optional<QString> variantName;
    std::optional<long long> bomId;
    std::optional<QString> bomName;
    double quantityToProduce = 1.0;
    QString status = QString::fromLatin1(kDraft);
    std::optional<QDateTime> scheduledDate;
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;
    std::optional<QString> responsible;
    std::optional<QString> notes;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::vector<ManufacturingOrderLine> lines;  // filled by the readers

    // reference must be text and product_id an integer; a missing quantity
    // reads as 1.0 and a missing status as "draft"; a value of the wrong kind
    // or a date that does not parse fails the read. Lines stay empty.
    static ManufacturingOrder fromMap(const Json& row);

    // The status in words, in English whatever the language ("In Progress");
    // an unknown status as it stands.
    static QString statusLabelOf(const QString& status);
    QString statusLabel() const { return statusLabelOf(status); }
    bool hasStatus(const char* s) const { return status == QLatin1String(s); }
};
