/*
 * Turns one ring's programming record into JSON with its status written as a word; a value that
 * matches no case reads as "pending", because the switch then falls through to the last return.
 */
#include "core/clock_ring/ring_issuance.h"

QString RingIssuance::statusName(RingIssuanceStatus status)
{
    switch (status) {
        case RingIssuanceStatus::done:
            return QStringLiteral("done");
        case RingIssuanceStatus::failed:
            return QStringLiteral("failed");
        case RingIssuanceStatus::pending:
            break;
    }
    return QStringLiteral("pending");
}

Json RingIssuance::toJson() const
{
    Json json = Json::object();
    json["person_index"] = personIndex;
    json["card_number"] = cardNumber;
    json["green_minutes"] = greenMinutes;
    json["red_minutes"] = redMinutes;
    json["status"] = statusName(status);
    return json;
}
