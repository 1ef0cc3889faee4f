/*
 * Writes partners whose flags are stored in many JSON forms and checks which of them the customer
 * and supplier lists take in.
 */
#include "core/partners/partner_accessors.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// The order of the members counts: the store needs the folder and the accessors need the store,
// and they are destroyed in reverse.
struct PartnerAccessorTest : ::testing::Test {
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    PartnerAccessors partners{store};
};

}  // namespace

TEST_F(PartnerAccessorTest, CustomerAndSupplierFlags)
{
    struct Case {
        Json flag;
        bool customer;
        bool supplier;
    };
    // The two lists read a flag differently: 1.0 counts for customers only, the text "true" in any
    // of these letter cases for suppliers only. Other numbers and texts, such as 2 or "yes", count
    // for neither.
    const Case cases[] = {
        {1, true, true},
        {1.0, true, false},
        {true, true, true},
        {"1", true, true},
        {"true", false, true},
        {"TRUE", false, true},
        {"True", false, true},
        {0, false, false},
        {false, false, false},
        {nullptr, false, false},
        {"yes", false, false},
        {2, false, false},
        {Json::array(), false, false},
    };
    std::vector<Json> table;
    for (size_t i = 0; i < std::size(cases); ++i)
        table.push_back(Json{{"id", i + 1}, {"is_customer", cases[i].flag}, {"is_supplier", cases[i].flag}});
    table.push_back(Json{{"id", 99}, {"name", "no flags"}});
    partners.writePartners(table);
    EXPECT_EQ(partners.getPartners(), table);

    const auto idsOf = [](const std::vector<Json>& list) {
        std::set<size_t> ids;
        // Turns an id back into its index in cases. The row without flags would show up as 98,
        // which neither expected set holds.
        for (const auto& p : list) ids.insert(p["id"].get<size_t>() - 1);
        return ids;
    };
    std::set<size_t> customers;
    std::set<size_t> suppliers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].customer) customers.insert(i);
        if (cases[i].supplier) suppliers.insert(i);
    }
    EXPECT_EQ(idsOf(partners.getCustomers()), customers);
    EXPECT_EQ(idsOf(partners.getSuppliers()), suppliers);
}
