#pragma once

#include "core/common/json.h"

#include <vector>

class SimpleDatabaseService;

// The one partner table of the table store (customers, suppliers and
// delivery contractors), shared by the partner, accounting, checkout,
// selling, sales, purchasing and delivery features.
//
// Threads: any thread, as the store.
class PartnerAccessors {
public:
    explicit PartnerAccessors(SimpleDatabaseService& store) : store_(store) {}

    std::vector<Json> getPartners();
    void writePartners(const std::vector<Json>& partners);
    // Partners whose is_customer is the number 1 (1 or 1.0), true or "1".
    std::vector<Json> getCustomers();
    // Partners whose is_supplier is true, the integer 1, "1" or "true" in any case.
    std::vector<Json> getSuppliers();

private:
    SimpleDatabaseService& store_;
};
