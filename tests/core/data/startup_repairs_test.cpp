/*
 * Seeds tables in a real database inside a temporary folder, runs start-up repairs on them, and
 * checks the resulting records, log text and files. The adapter between the repairs and the
 * database has two ways in: put() seeds a table silently, while writeTable(), the path the repairs
 * use, also counts the write and leaves a mirror file. That difference matters because a partners
 * mirror is what stops the partner migration from running twice. The last test goes past the
 * adapter and hands the database itself to the import decision.
 */
#include "core/data/startup_repairs.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_record_repository.h"
#include "core/data/table_manifest.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Tables over a real core database; writes leave a mirror file as the store does.
class DbTables : public RecordTables {
public:
    explicit DbTables(const QString& folder) : folder_(folder), db_(AppDatabase::open(folder)) {}
    std::vector<Json> readTable(const std::string& t) override { return repo(t).readAll(); }
    // Replaces the whole table, counts the write and leaves a mirror holding an empty array
    // whatever the records are, so a test may rely on the mirror's presence but not on its
    // contents.
    void writeTable(const std::string& t, const std::vector<Json>& records) override
    {
        repo(t).replaceAll(records);
        ++writes[t];
        QFile f(folder_ + "/" + QString::fromStdString(t) + ".json");
        f.open(QIODevice::WriteOnly);
        f.write("[]");
    }
    QString dataFolder() const override { return folder_; }
    std::optional<QString> migrationState(const QString& k) override { return db_->getMigrationState(k); }
    void setMigrationState(const QString& k, const QString& v) override { db_->setMigrationState(k, v); }

    // Seeds a table without counting a write or leaving a mirror, so set-up is neither mistaken
    // for a repair's write nor taken as a sign that a migration has already run.
    void put(const std::string& t, const std::vector<Json>& records) { repo(t).replaceAll(records); }
    AppDatabase& db() { return *db_; }
    // Writes per table made through writeTable(). Indexing a table that was never written yields
    // 0, which lets a test assert that a repair wrote nothing.
    std::map<std::string, int> writes;

private:
    // Ensures the table before handing out a repository, so a repair can read a table that the
    // test did not seed.
    SqliteRecordRepository repo(const std::string& t)
    {
        db_->ensureTable(t);
        return SqliteRecordRepository(*db_, manifestFor(t));
    }
    QString folder_;
    std::unique_ptr<AppDatabase> db_;
};

// Member order matters: the folder must exist before the database opens in it, and the repairs
// need the tables. Destruction runs in reverse, so the database goes before its folder does.
struct RepairFixture : ::testing::Test {
    TempDataFolder home;
    DbTables tables{home.dataDir()};
    StartupRepairs repairs{tables};
    LogCapture log;
};

// Returns a null value when no record has the id. A record without an id never matches, and
// neither does a text id such as "1", because the comparison respects the JSON type.
Json byId(const std::vector<Json>& records, long long id)
{
    for (const auto& r : records) {
        if (r.value("id", Json()) == Json(id)) return r;
    }
    return Json();
}

}  // namespace

TEST_F(RepairFixture, MigrateToPartnersMergesByNameAndMovesSupplierReferences)
{
    // Customers keep their ids 1, 2 and 6. Supplier 5 "bob" joins customer 2 despite the different
    // case, nameless supplier 8 joins nameless customer 6, and Cid matches nobody and becomes 7.
    // Three customers plus one new partner give the four expected below.
    tables.put("customers", {Json{{"id", 1}, {"name", "Ann"}}, Json{{"id", 2}, {"name", "Bob"}, {"email", nullptr}},
                             Json{{"id", 6}, {"name", nullptr}}});
    tables.put("suppliers", {Json{{"id", 5}, {"name", "bob"}, {"email", "b@x.com"}, {"phone", "010"}},
                             Json{{"id", 1}, {"name", "Cid"}}, Json{{"id", 8}, {"name", nullptr}}});
    // Order 1 names its supplier through partner_id and order 2 through supplier_id. Order 3
    // points at 4, which is no supplier's old id, so it must stay as it is.
    tables.put("purchase_orders", {Json{{"id", 1}, {"partner_id", 5}}, Json{{"id", 2}, {"supplier_id", 1}},
                                   Json{{"id", 3}, {"partner_id", 4}}});
    // Both payments carry partner_id 1, and partner_type alone tells whether that means the
    // supplier Cid, who moves to 7, or the customer Ann, who stays at 1.
    tables.put("payments", {Json{{"id", 1}, {"partner_type", "supplier"}, {"partner_id", 1}},
                            Json{{"id", 2}, {"partner_type", "customer"}, {"partner_id", 1}}});
    // Ledger: the customer Ann (id 1) and the supplier Cid (old id 1) share an id.
    tables.put("journal_entries", {Json{{"id", 1},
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

    const auto partners = tables.readTable("partners");
    ASSERT_EQ(partners.size(), 4u);
    EXPECT_EQ(partners[0]["id"], 1);
    EXPECT_EQ(partners[1]["id"], 2);
    const Json bob = byId(partners, 2);
    EXPECT_EQ(bob["is_customer"], 1);
    EXPECT_EQ(bob["is_supplier"], 1);
    // The customer's email was null and the phone missing, so both are filled from the supplier
    // record merged into it.
    EXPECT_EQ(bob["email"], "b@x.com");
    EXPECT_EQ(bob["phone"], "010");
    const Json cid = byId(partners, 7);  // largest id so far (6) plus one
    EXPECT_EQ(cid["name"], "Cid");
    EXPECT_EQ(cid["report_language"], "en");
    EXPECT_EQ(byId(partners, 6)["is_supplier"], 1);  // nameless supplier merged into nameless customer

    const auto orders = tables.readTable("purchase_orders");
    EXPECT_EQ(byId(orders, 1)["partner_id"], 2);
    EXPECT_EQ(byId(orders, 2)["partner_id"], 7);
    EXPECT_EQ(byId(orders, 2)["supplier_id"], 7);
    EXPECT_EQ(byId(orders, 3)["partner_id"], 4);
    const auto payments = tables.readTable("payments");
    EXPECT_EQ(byId(payments, 1)["partner_id"], 7);
    EXPECT_EQ(byId(payments, 2)["partner_id"], 1);
    // Since each ledger line starts with partner_id 1, the repair has to tell Ann from Cid by the
    // entry's reference type and the line's account code.
    const auto entries = tables.readTable("journal_entries");
    EXPECT_EQ(byId(entries, 1)["lines"][0]["partner_id"], 1);  // Ann's sale stays with Ann
    EXPECT_EQ(byId(entries, 2)["lines"][0]["partner_id"], 7);  // Cid's bill follows Cid
    EXPECT_EQ(byId(entries, 3)["lines"][0]["partner_id"], 7);  // payable line follows Cid
    EXPECT_TRUE(byId(entries, 3).contains("updated_at"));
    // The migration leaves the source table in place with its three records.
    EXPECT_EQ(tables.readTable("customers").size(), 3u);
    EXPECT_TRUE(log.contains("Migration to partners completed."));

    // With a partners mirror present nothing runs again.
    tables.put("partners", {});
    // The first run left the mirror through writeTable(), and put() emptied the table without
    // touching it. A second migration would refill partners from the customers, so an empty table
    // proves that it was skipped.
    repairs.migrateToPartners();
    EXPECT_TRUE(tables.readTable("partners").empty());
}

// A text id makes the migration throw to its caller, unlike the service item repair below, which
// turns a bad id into a log message.
TEST_F(RepairFixture, MigrateToPartnersFailsOnNonIntegerId)
{
    tables.put("customers", {Json{{"id", "1"}, {"name", "Ann"}}});
    EXPECT_THROW(repairs.migrateToPartners(), std::exception);
}

TEST_F(RepairFixture, DeliveryMenBecomeContractorsOnce)
{
    tables.put("partners", {Json{{"id", 3},
                                 {"name", "Sam"},
                                 {"phone", nullptr},
                                 {"identity_number", "ID-1"},
                                 {"motorcycle_number", "M-1"}}});
    // "sam" matches partner 3 regardless of case. The two Joes are not matched with each other, so
    // each becomes a partner of its own, and the nameless man becomes a fourth record.
    tables.put("delivery_men",
               {Json{{"name", "sam"}, {"phone", "011"}, {"identity_number", nullptr}, {"motorcycle_number", "M-2"}},
                Json{{"name", "Joe"}}, Json{{"name", "Joe"}}, Json{{"phone", "9"}}});
    // put() leaves no mirror, so the test makes the file whose .backup it looks for afterwards.
    QFile mirror(home.dataDir() + "/delivery_men.json");
    ASSERT_TRUE(mirror.open(QIODevice::WriteOnly));
    mirror.write("[]");
    mirror.close();
    repairs.migrateDeliveryMenToContractors();

    auto partners = tables.readTable("partners");
    ASSERT_EQ(partners.size(), 4u);
    EXPECT_EQ(partners[0]["is_contractor"], 1);
    EXPECT_EQ(partners[0]["phone"], "011");
    EXPECT_EQ(partners[0]["identity_number"], "ID-1");  // never replaced by an empty value
    // A filled incoming value replaces the stored one, M-1 becoming M-2, while the null identity
    // number above left ID-1 alone.
    EXPECT_EQ(partners[0]["motorcycle_number"], "M-2");
    EXPECT_EQ(partners[1]["id"], 4);
    EXPECT_EQ(partners[1]["name"], "Joe");
    EXPECT_EQ(partners[2]["id"], 5);
    EXPECT_EQ(partners[2]["name"], "Joe");
    EXPECT_EQ(partners[3]["name"], "Unknown");
    // The addresses are stored as the text "[]", not as a JSON array.
    EXPECT_EQ(partners[3]["addresses"], "[]");
    EXPECT_EQ(partners[3]["is_active"], 1);
    EXPECT_TRUE(QFile::exists(home.dataDir() + "/delivery_men.json.backup"));

    // A later edit of the partner survives the next start.
    partners[0]["motorcycle_number"] = "M-9";
    tables.put("partners", partners);
    // Merging "sam" a second time would put M-2 back over M-9, so the surviving M-9 shows that the
    // repair ran once.
    repairs.migrateDeliveryMenToContractors();
    EXPECT_EQ(tables.readTable("partners")[0]["motorcycle_number"], "M-9");
    EXPECT_EQ(tables.readTable("partners").size(), 4u);
}

TEST_F(RepairFixture, ServiceItemCreatedOnce)
{
    // The product without an id must not upset the search for the largest one: 4 is the largest,
    // so the new item gets 5.
    tables.put("products", {Json{{"id", 4}, {"name", "Tea"}}, Json{{"name", "No id"}}});
    repairs._ensureServiceItemProduct();
    auto products = tables.readTable("products");
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[2]["id"], 5);
    EXPECT_EQ(products[2]["default_code"], "SERVICE");
    // Compares the printed form because a JSON integer 0 equals 0.0 in a plain comparison; the
    // text proves that the price is stored as a floating-point number.
    EXPECT_EQ(products[2]["list_price"].dump(), "0.0");
    repairs._ensureServiceItemProduct();
    EXPECT_EQ(tables.readTable("products").size(), 3u);
    EXPECT_TRUE(log.contains("Service Item product already exists"));

    // With a text id the repair cannot work out the next one. It logs the failure and returns
    // normally, so no exception reaches the test.
    tables.put("products", {Json{{"id", "x"}}});
    repairs._ensureServiceItemProduct();
    EXPECT_TRUE(log.contains("Error creating Service Item product: "));
}

TEST_F(RepairFixture, LineRepairs)
{
    tables.put(
        "purchase_orders",
        {Json{{"id", 1},
              {"name", "BILL/1"},
              {"lines",
               {Json{{"id", 7}, {"unit_price", 5}, {"subtotal", 10}}, Json{{"unit_price", 1}, {"price_total", 3}}}}}});
    // Line ids are numbered across all orders, not per order: the largest is 4, so the missing
    // ones become 5 in order 1 and 6 in order 2. An order whose lines are null must not stop the
    // repair.
    tables.put("pos_orders", {Json{{"id", 1}, {"lines", {Json{{"id", 4}, {"order_id", 1}}, Json{{"qty", 1}}}}},
                              Json{{"id", 2}, {"lines", {Json{{"qty", 2}}}}}, Json{{"id", 3}, {"lines", nullptr}}});
    tables.put("customer_invoices", {Json{{"id", 1}, {"lines", {Json{{"id", 1}}}}}});
    repairs._fixPurchaseOrderLines();
    repairs._fixPosOrderLines();
    repairs._fixCustomerInvoiceLines();

    const auto po = tables.readTable("purchase_orders")[0]["lines"];
    // Comparing the whole line also proves that the old keys unit_price and subtotal are gone.
    // With no total stored, it comes from the subtotal, 10, with tax 0.0.
    EXPECT_EQ(po[0],
              (Json{{"id", 7}, {"price_unit", 5}, {"price_subtotal", 10}, {"price_tax", 0.0}, {"price_total", 10}}));
    EXPECT_EQ(po[1]["id"], 8);
    // A total already present is kept; the line gets id 8, one above the largest line id, 7.
    EXPECT_EQ(po[1]["price_total"], 3);
    EXPECT_EQ(po[1]["price_unit"], 1);
    const auto pos = tables.readTable("pos_orders");
    EXPECT_EQ(pos[0]["lines"][1]["id"], 5);
    EXPECT_EQ(pos[0]["lines"][1]["order_id"], 1);
    EXPECT_EQ(pos[1]["lines"][0]["id"], 6);
    EXPECT_EQ(pos[1]["lines"][0]["order_id"], 2);
    EXPECT_EQ(tables.writes["customer_invoices"], 0);  // nothing to change, nothing written

    // Lines that are text rather than a list make the repair fail, and the failure ends in the
    // log.
    tables.put("pos_orders", {Json{{"id", 1}, {"lines", "oops"}}});
    repairs._fixPosOrderLines();
    EXPECT_TRUE(log.contains("Error fixing POS order lines: "));
}

TEST_F(RepairFixture, DuplicatePaymentMethods)
{
    struct Case {
        const char* what;
        std::vector<Json> methods;
        std::vector<Json> kept;
    };
    // The key is the odoo_id if there is one, then the id, then the name, and each kind is
    // compared only with its own: odoo_id 7 and id 7 are different methods. The first of several
    // duplicates survives, even when a later one carries more keys.
    const std::vector<Case> cases{
        {"cloud duplicates by odoo id, local id kept apart",
         {Json{{"odoo_id", 7}}, Json{{"odoo_id", 7}, {"name", "Cash"}}, Json{{"id", 7}}},
         {Json{{"odoo_id", 7}}, Json{{"id", 7}}}},
        {"keyless by name, nameless kept",
         {Json{{"name", "Card"}}, Json{{"name", "Card"}}, Json{{"note", "x"}}},
         {Json{{"name", "Card"}}, Json{{"note", "x"}}}},
    };
    for (const auto& c : cases) {
        tables.put("payment_methods", c.methods);
        repairs._removeDuplicatePaymentMethods();
        EXPECT_EQ(tables.readTable("payment_methods"), c.kept) << c.what;
    }
}

TEST_F(RepairFixture, VariantAssociations)
{
    // Product names are trimmed before matching, so " Cola " fits "Cola - 1.5 L". The empty name
    // would be a prefix of everything, yet it must not claim "Water".
    tables.put("products", {Json{{"id", 4}, {"name", " Cola "}}, Json{{"id", 5}, {"name", "Cola Zero"}},
                            Json{{"id", 6}, {"name", ""}}});
    tables.put("product_variants", {Json{{"id", 1}, {"name", "Cola - 1.5 L"}, {"product_tmpl_id", 9}},
                                    Json{{"id", 2}, {"name", "Cola Zero - Can"}, {"product_tmpl_id", 5}},
                                    Json{{"id", 3}, {"name", "Cola Zero - Bottle"}, {"product_tmpl_id", nullptr}},
                                    Json{{"id", 4}, {"name", "Water"}}});
    const Json result = repairs.fixVariantAssociations();
    // Variant 1 points at product 9, which is not stored, and variant 3 has no link, so two are
    // fixed; "Water" matches no product and counts as not found.
    EXPECT_EQ(result, (Json{{"fixed", 2}, {"notFound", 1}}));
    const auto variants = tables.readTable("product_variants");
    EXPECT_EQ(variants[0]["product_tmpl_id"], 4);
    EXPECT_EQ(variants[1]["product_tmpl_id"], 5);  // linked to a stored product: left alone
    EXPECT_EQ(variants[2]["product_tmpl_id"], 5);  // longest matching name wins
    EXPECT_FALSE(variants[3].contains("product_tmpl_id"));
    // Remembers the count so that the second run can be shown to write nothing, although it still
    // reports "Water" as not found.
    const int writes = tables.writes["product_variants"];
    EXPECT_EQ(repairs.fixVariantAssociations(), (Json{{"fixed", 0}, {"notFound", 1}}));
    EXPECT_EQ(tables.writes["product_variants"], writes);
}

TEST_F(RepairFixture, ImportDecision)
{
    // A fresh folder records a fresh install and runs no import.
    StartupRepairs::runImportDecision(home.dataDir(), tables.db());
    EXPECT_EQ(tables.db().getMigrationState("json_migration_clean").value(), "fresh_install");
    EXPECT_FALSE(QDir(home.filePath("vaxel_pos_backups")).exists());

    // An unreadable legacy table refuses start-up with the full message.
    TempDataFolder other;
    DbTables legacy(other.dataDir());
    QFile f(other.dataDir() + "/pos_orders.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Blank content is not valid JSON, so the table counts as unreadable and not as empty.
    f.write("   ");
    f.close();
    try {
        StartupRepairs::runImportDecision(other.dataDir(), legacy.db());
        // FAIL() records the failure and returns from the test instead of throwing, so the handler
        // below does not swallow it.
        FAIL() << "must refuse";
    } catch (const std::exception& e) {
        const std::string msg = e.what();
        // A search from the end limited to position 0 can match only at the start, making this a
        // prefix test. The message is checked in two pieces because the backup path between them
        // varies.
        EXPECT_EQ(msg.rfind("JSON → SQLite migration could not read table(s) pos_orders and no recovery copy was "
                            "usable. Data is preserved (backup: ",
                            0),
                  0u)
            << msg;
        EXPECT_NE(msg.find("). Refusing to continue with partial data — restore or repair the listed .json files "
                           "and restart."),
                  std::string::npos);
    }
    // The report is logged even when the import ends in a refusal.
    EXPECT_TRUE(log.contains("TESK JSON → SQLite migration report"));
}
