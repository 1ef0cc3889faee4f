/*
 * Checks what happens to partner rows on their way through PartnerStore, with a
 * SimpleDatabaseService in a temporary folder behind it. The tests put raw rows straight into the
 * table, past PartnerStore, so the rows can hold keys and values that another writer might leave
 * there. They then save, update or look up through PartnerStore and, for writes, read the raw row
 * back to see what was merged, what changed its form and what stayed.
 */
#include "core/partners/partner_store.h"
#include "core/data/simple_database_service.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

class PartnerStoreTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. The database needs the folder's
    // path and the partner store needs the database, so the declarations must not be reordered.
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    PartnerStore partners{store};
};

TEST_F(PartnerStoreTest, ASaveMergesIntoTheStoredRowAndKeepsAMalformedAddress)
{
    const Json good{{"id", 1}, {"partner_id", 4}, {"label", "Home"}, {"street", "1 Nile St"}, {"is_default", 1}};
    const Json malformed{{"id", 2}, {"partner_id", 4}, {"label", "Shop"}};  // no street
    Json addresses = Json::array({good, malformed});
    // The addresses column holds its list as JSON text, hence dump(). is_customer goes in as a
    // bool and is expected back as the integer 1 once the partner is saved.
    store.appendRecords(PartnerStore::kTable, {Json{{"id", 4},
                                                    {"name", "Mona"},
                                                    {"odoo_id", 812},
                                                    {"external_id", "c-4"},
                                                    {"is_customer", true},
                                                    {"addresses", addresses.dump()}}});

    Partner mona = *partners.find(4);
    ASSERT_EQ(mona.addresses.size(), 1u);  // the malformed one is skipped, not the list emptied
    EXPECT_EQ(mona.addresses[0].label, "Home");
    mona.phone = QStringLiteral("0100");
    EXPECT_EQ(partners.save(mona), 4);

    const Json row = *store.findRecord(PartnerStore::kTable, 4);
    EXPECT_EQ(row["odoo_id"], 812);
    EXPECT_EQ(row["external_id"], "c-4");
    EXPECT_EQ(row["phone"], "0100");
    EXPECT_EQ(row["is_customer"], 1);
    const Json stored = Json::parse(row["addresses"].get<std::string>());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]["street"], "1 Nile St");
    EXPECT_EQ(stored[1], malformed);
    EXPECT_EQ(store.countRecords(PartnerStore::kTable), 1u);
}

TEST_F(PartnerStoreTest, ANewPartnerTakesTheNextId)
{
    store.appendRecords(PartnerStore::kTable, {Json{{"id", 7}, {"name", "A"}}});
    // A partner without an id gets one above the largest stored: 7 + 1 = 8.
    EXPECT_EQ(partners.save(Partner(std::nullopt, QStringLiteral("B"))), 8);
    EXPECT_EQ(partners.find(8)->name, "B");
    EXPECT_FALSE(partners.find(9).has_value());
    ASSERT_EQ(partners.partners().size(), 2u);
    EXPECT_EQ(partners.customers().size(), 1u);  // "A" has no is_customer key: not listed
    EXPECT_TRUE(partners.suppliers().empty());
}

TEST_F(PartnerStoreTest, AnUpdateChangesTheStoredRecordAndWritesNothingForAMissingId)
{
    store.appendRecords(PartnerStore::kTable,
                        {Json{{"id", 3}, {"name", "Karim"}, {"odoo_id", 77}, {"motorcycle_number", "M-1"}}});
    // The callback gets the partner read from the stored row, and what it returns is merged over
    // that row. That is why odoo_id survives although the callback never touches it.
    EXPECT_TRUE(partners.update(3, [](Partner stored) {
        EXPECT_EQ(stored.motorcycleNumber, QStringLiteral("M-1"));
        stored.name = QStringLiteral("Karim Ali");
        stored.id = 99;  // the id stays the row's
        return stored;
    }));
    const Json row = *store.findRecord(PartnerStore::kTable, 3);
    EXPECT_EQ(row["name"], "Karim Ali");
    EXPECT_EQ(row["odoo_id"], 77);
    EXPECT_EQ(row["motorcycle_number"], "M-1");
    EXPECT_EQ(row["id"], 3);

    bool called = false;
    // With no row 4 the callback must not run at all, and the false result is the caller's only
    // sign that nothing was written.
    EXPECT_FALSE(partners.update(4, [&](const Partner& stored) {
        called = true;
        return stored;
    }));
    EXPECT_FALSE(called);
    EXPECT_EQ(store.countRecords(PartnerStore::kTable), 1u);
}

TEST_F(PartnerStoreTest, TheFirstPartnerOfANameIsFoundByItsExactName)
{
    store.appendRecords(PartnerStore::kTable, {Json{{"id", 7}, {"name", "Sami"}}, Json{{"id", 3}, {"name", "Sami"}},
                                               Json{{"id", 4}, {"name", "sami"}}});
    // Two rows carry this name and the one stored first wins: id 7, not the lower id 3. Letter
    // case counts, so "sami" finds only id 4.
    EXPECT_EQ(partners.firstNamed(QStringLiteral("Sami"))->id, 7);
    EXPECT_EQ(partners.firstNamed(QStringLiteral("sami"))->id, 4);
    EXPECT_FALSE(partners.firstNamed(QStringLiteral("Khaled")));
}
