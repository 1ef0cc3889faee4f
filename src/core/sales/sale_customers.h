#pragma once

#include "core/partners/customer_search.h"

#include <memory>

class PartnerStore;

// The customers a sales document's form offers (a customer invoice's, a
// quotation's): every partner not flagged as supplier, as a picker lists
// them, and the largest partner id among them (the one made last).
struct SaleCustomers {
    std::shared_ptr<CustomerSearch> search;
    long long newest = 0;

    // Reads them; any thread.
    static SaleCustomers load(PartnerStore& partners);
};
