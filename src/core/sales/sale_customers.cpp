/*
 * Gathers the non-supplier partners in one pass, moving each into the list behind the shared
 * search.
 */
#include "core/sales/sale_customers.h"

#include "core/partners/partner_store.h"

#include <algorithm>

SaleCustomers SaleCustomers::load(PartnerStore& partners)
{
    SaleCustomers out;
    std::vector<Partner> customers;
    for (Partner& p : partners.partners()) {
        if (p.isSupplier) continue;
        // The id is read before the move below; a partner without one counts as 0.
        out.newest = std::max(out.newest, p.id.value_or(0));
        customers.push_back(std::move(p));
    }
    out.search = std::make_shared<CustomerSearch>(CustomerSearch::pickerList(std::move(customers)));
    return out;
}
