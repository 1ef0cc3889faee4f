#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// A delivery man as the delivery screens see him: a contractor partner of a
// till that is not enrolled, or a service man of the cloud on an enrolled
// one. Never stored itself.
struct DeliveryMan {
    long long id = 0;
    QString name;
    QString identityNumber;
    QString motorcycleNumber;
    std::optional<QString> phone;
    bool isActive = false;

    // The one reading of both sources: texts that are missing, empty or not
    // texts become empty (the phone none); on an enrolled till every service
    // man is active, otherwise is_active must be 1 or true. Throws
    // FormatError when the id is not an integer.
    static DeliveryMan fromRow(const Json& row, bool enrolled);
    // The strict reading of the shift's board and the delivery men list:
    // the name must be a text (an empty one too); the identity and
    // motorcycle numbers are the texts as stored, empty when missing; the
    // phone the text as stored (an empty text stays one), none when
    // missing. Any of them holding another kind, or an id that is not an
    // integer, throws FormatError. is_active as fromRow reads it.
    static DeliveryMan fromStrictRow(const Json& row, bool enrolled);

    // The list's search: the query (lower-cased, not trimmed) in the
    // lower-cased name, identity number, motorcycle number or phone.
    bool matches(const QString& query) const;
    // The identity number as a list shows it: a mask and its last four
    // characters ("••••5678"); empty when he has none. The whole number is
    // shown only in his form.
    QString identityEnding() const;
};
