#pragma once

#include "core/common/json.h"

#include <QString>

enum class RingIssuanceStatus { pending, done, failed };

// The programming of one person's ring in the ring set-up.
struct RingIssuance {
    int personIndex = 1;  // from 1
    int cardNumber = 0;   // the card linked to the ring
    int greenMinutes = 0;
    int redMinutes = 0;
    RingIssuanceStatus status = RingIssuanceStatus::pending;  // the one field that changes

    // "person_index", "card_number", "green_minutes", "red_minutes", "status" in that order.
    Json toJson() const;
    static QString statusName(RingIssuanceStatus status);
};
