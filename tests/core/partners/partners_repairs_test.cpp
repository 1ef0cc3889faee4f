/*
 * Runs the repairs that bring older customer, supplier and delivery-man tables together into the
 * partners table, and checks the rows they leave behind. Customers keep their ids while suppliers
 * may get new ones, so much of the checking is about references elsewhere following the right
 * partner. Both repairs must also leave the data alone when they run a second time. Most tests
 * call a repair directly on tables they wrote; the last one lets it run by itself when the store
 * opens.
 */
#include "core/partners/partners_repairs.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/partners/partners_registration.h"
#include "support/log_capture.h"
#include "support/startup_repairs_scope.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The repairs object works on the store declared before it, and the store on the folder before
// that, so the order of the members matters.
struct PartnersRepairsTest : ::testing::Test {
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    PartnersRepairs repairs{store};
    LogCapture log;
};

// Finds a row by id, since the position of merged and added rows is not what most checks are
// about. A row without an id compares as null and does not match; the result is null when nothing
// is found.
Json byId(const std::vector<Json>& records, long long id)
{
    for (const auto& r : records) {
        if (r.value("id", Json()) == Json(id)) return r;
    }
    return Json();
}

}  // namespace

TEST_F(PartnersRepairsTest, MigrateToPartnersMergesByNameAndMovesSupplierReferences)
{
    // Customers keep ids 1, 2 and 6. Supplier 5 "bob" matches Bob despite the letter case and
    // becomes 2, supplier 8 has no name and joins customer 6, and supplier 1 "Cid" matches nobody
    // and gets a new id, 7. That makes four partners out of six rows.
    store.writeTable("customers",
                     {Json{{"id", 1}, {"name", "Ann"}}, Json{{"id", 2}, {"name", "Bob"}, {"email", nullptr}},
                      Json{{"id", 6}, {"name", nullptr}}});
    store.writeTable("suppliers", {Json{{"id", 5}, {"name", "bob"}, {"email", "b@x.com"}, {"phone", "010"}},
                                   Json{{"id", 1}, {"name", "Cid"}}, Json{{"id", 8}, {"name", nullptr}}});
    // Order 1 names its supplier by partner_id and order 2 by supplier_id, so both keys are
    // covered. Order 3 points to 4, which is no supplier's old id, and must stay as it is.
    store.writeTable("purchase_orders", {Json{{"id", 1}, {"partner_id", 5}}, Json{{"id", 2}, {"supplier_id", 1}},
                                         Json{{"id", 3}, {"partner_id", 4}}});
    // Both payments hold partner id 1, and only partner_type tells Cid's from Ann's.
    store.writeTable("payments", {Json{{"id", 1}, {"partner_type", "supplier"}, {"partner_id", 1}},
                                  Json{{"id", 2}, {"partner_type", "customer"}, {"partner_id", 1}}});
    // Ledger: the customer Ann (id 1) and the supplier Cid (old id 1) share an id.
    store.writeTable("journal_entries", {Json{{"id", 1},
                                              {"reference_type", "pos_order"},
                                              {"reference_id", 9},
                                              {"lines", {Json{{"account_code", "1200"}, {"partner_id", 1}}}}},
                                         Json{{"id", 2},
                                              {"reference_type", "purchase_order"},
                                              {"reference_id", 2},
                                              {"lines", {Json{{"account_code", "5000"}, {"partner_id", 1}}}}},
                                         Json{{"id", 3},
                                              {"reference_type", "manual"},
                                              {"lines", {Json{{"account_code", "2000"}, {"partner_id", 1}}}}}});
    repairs.migrateToPartners();

    const auto partners = store.readTable("partners");
    ASSERT_EQ(partners.size(), 4u);
    EXPECT_EQ(partners[0]["id"], 1);
    EXPECT_EQ(partners[1]["id"], 2);
    const Json bob = byId(partners, 2);
    EXPECT_EQ(bob["is_customer"], 1);
    EXPECT_EQ(bob["is_supplier"], 1);
    // Bob's own email was null, so the supplier's fills the gap.
    EXPECT_EQ(bob["email"], "b@x.com");
    EXPECT_EQ(bob["phone"], "010");
    const Json cid = byId(partners, 7);  // largest id so far (6) plus one
    EXPECT_EQ(cid["name"], "Cid");
    EXPECT_EQ(cid["report_language"], "en");
    EXPECT_EQ(byId(partners, 6)["is_supplier"], 1);  // nameless supplier merged into nameless customer

    const auto orders = store.readTable("purchase_orders");
    EXPECT_EQ(byId(orders, 1)["partner_id"], 2);
    EXPECT_EQ(byId(orders, 2)["partner_id"], 7);
    // The old key is rewritten along with partner_id, so the two cannot disagree.
    EXPECT_EQ(byId(orders, 2)["supplier_id"], 7);
    EXPECT_EQ(byId(orders, 3)["partner_id"], 4);
    const auto payments = store.readTable("payments");
    EXPECT_EQ(byId(payments, 1)["partner_id"], 7);
    EXPECT_EQ(byId(payments, 2)["partner_id"], 1);
    const auto entries = store.readTable("journal_entries");
    EXPECT_EQ(byId(entries, 1)["lines"][0]["partner_id"], 1);  // Ann's sale stays with Ann
    EXPECT_EQ(byId(entries, 2)["lines"][0]["partner_id"], 7);  // Cid's bill follows Cid
    EXPECT_EQ(byId(entries, 3)["lines"][0]["partner_id"], 7);  // payable line follows Cid
    EXPECT_TRUE(byId(entries, 3).contains("updated_at"));
    // The source table is left in place, which means a second run would find its rows again.
    EXPECT_EQ(store.readTable("customers").size(), 3u);
    EXPECT_TRUE(log.contains("Migration to partners completed."));

    // With a partners mirror present nothing runs again.
    store.writeTable("partners", {});
    repairs.migrateToPartners();
    EXPECT_TRUE(store.readTable("partners").empty());
}

TEST_F(PartnersRepairsTest, MigrateToPartnersFailsOnNonIntegerId)
{
    // The id is text here. The repair throws instead of converting it, unlike Partner::fromMap,
    // which reads "17" as 17.
    store.writeTable("customers", {Json{{"id", "1"}, {"name", "Ann"}}});
    EXPECT_THROW(repairs.migrateToPartners(), std::exception);
}

TEST_F(PartnersRepairsTest, DeliveryMenBecomeContractorsOnce)
{
    store.writeTable("partners", {Json{{"id", 3},
                                       {"name", "Sam"},
                                       {"phone", nullptr},
                                       {"identity_number", "ID-1"},
                                       {"motorcycle_number", "M-1"}}});
    // The first row matches Sam regardless of case. The two Joes share a name, and the last row
    // has none.
    store.writeTable(
        "delivery_men",
        {Json{{"name", "sam"}, {"phone", "011"}, {"identity_number", nullptr}, {"motorcycle_number", "M-2"}},
         Json{{"name", "Joe"}}, Json{{"name", "Joe"}}, Json{{"phone", "9"}}});
    QFile mirror(home.dataDir() + "/delivery_men.json");
    ASSERT_TRUE(mirror.open(QIODevice::WriteOnly));
    mirror.write("[]");
    mirror.close();
    repairs.migrateDeliveryMenToContractors();

    auto partners = store.readTable("partners");
    // Sam is updated in place and each of the other three rows adds a partner. The two Joes do not
    // merge with each other, so they take ids 4 and 5.
    ASSERT_EQ(partners.size(), 4u);
    EXPECT_EQ(partners[0]["is_contractor"], 1);
    EXPECT_EQ(partners[0]["phone"], "011");
    EXPECT_EQ(partners[0]["identity_number"], "ID-1");  // never replaced by an empty value
    // A value the delivery man does have replaces the partner's: M-1 becomes M-2. This is why a
    // second run would undo later edits.
    EXPECT_EQ(partners[0]["motorcycle_number"], "M-2");
    EXPECT_EQ(partners[1]["id"], 4);
    EXPECT_EQ(partners[1]["name"], "Joe");
    EXPECT_EQ(partners[2]["id"], 5);
    EXPECT_EQ(partners[2]["name"], "Joe");
    EXPECT_EQ(partners[3]["name"], "Unknown");
    EXPECT_EQ(partners[3]["addresses"], "[]");
    EXPECT_EQ(partners[3]["is_active"], 1);
    EXPECT_TRUE(QFile::exists(home.dataDir() + "/delivery_men.json.backup"));

    // A later edit of the partner survives the next start.
    partners[0]["motorcycle_number"] = "M-9";
    store.writeTable("partners", partners);
    repairs.migrateDeliveryMenToContractors();
    EXPECT_EQ(store.readTable("partners")[0]["motorcycle_number"], "M-9");
    EXPECT_EQ(store.readTable("partners").size(), 4u);
}

TEST(PartnersRepairs, LegacyCustomersBecomePartnersAtTheStartThatImportsThem)
{
    TempDataFolder home;
    // The file and the registered repairs must both be there before the store is built, because
    // the import and the repairs happen while it opens. The inner block closes the store before
    // the scope and the folder go away.
    ASSERT_TRUE(TestFiles::write(home.dataDir() + QStringLiteral("/customers.json"),
                                 R"([{"id":1,"name":"Ann"},{"id":2,"name":"Bob"}])"));
    const StartupRepairsScope repairs(registerPartnersRepairs);
    {
        SimpleDatabaseService store(home.dataDir());
        EXPECT_EQ(store.readTable("customers").size(), 2u);
        // The start-up repairs ran over the imported tables.
        EXPECT_EQ(store.readTable("partners").size(), 2u);
    }
}
