#pragma once

#include "core/partners/partner.h"
#include "core/partners/partner_address.h"

// A partner with the one of its addresses chosen for an order at the till:
// the receiver takes the partner from partner and delivers to address.
struct PartnerWithAddress {
    Partner partner;
    PartnerAddress address;
};
