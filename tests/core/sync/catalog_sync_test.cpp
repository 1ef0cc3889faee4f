/*
 * Runs the catalog pull against a cloud double that holds rows, counts versions and can be told to
 * fail, then looks at what reached the local store. A pull without a stored version asks for the
 * full catalog page by page; later ones ask for the changes since that version. Rows are written
 * as pages arrive, but the prune, the version, the caps and the revision wait for the whole pull
 * to succeed. The last tests cover threads and a prune with a very long list of ids.
 */
#include "core/checkout/checkout_payment.h"
#include "core/cloud/catalog_sync_service.h"
#include "core/common/pos_error.h"
#include "core/data/store_unit.h"
#include "core/sync/pos_cloud_auth_exception.h"
#include "support/log_capture.h"
#include "sync_fixture.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A product in the form the ERP sends: a reference is a pair of id and name, and an empty value is
// false. The mapping has to turn both into plain fields.
Json cloudProduct(long long id, const std::string& name)
{
    return Json{{"id", id},
                {"external_id", "product_template_" + std::to_string(id)},
                {"name", name},
                {"list_price", 12.5},
                {"categ_id", Json::array({3, "Drinks"})},
                {"uom_id", Json::array({1, "Units"})},
                {"available_in_pos", true},
                {"image_256", false},
                {"pos_categ_ids", Json::array({4})},
                {"taxes_id", Json::array({15})}};
}

class CatalogSyncTest : public SyncFixture {
protected:
    CatalogSyncService& catalog() { return graph().catalogSync; }
    std::optional<Json> row(const std::string& table, long long id) { return store().findRecord(table, id); }
    // Gives no value while the key has not been written, which is how the tests see that a pull
    // did not complete.
    std::optional<QString> state(const char* key) { return store().migrationState(QString::fromLatin1(key)); }
};

TEST_F(CatalogSyncTest, FullPullPagesPrunesStaleCloudRowsAndKeepsLocalOnes)
{
    // One row more than a page of 1000 holds, which forces a second request with a cursor.
    for (long long id = 1; id <= 1001; ++id)
        cloud.putCatalogRow("products", cloudProduct(id, "P" + std::to_string(id)));
    cloud.putCatalogRow("service_men", Json{{"id", 5}, {"name", "Ali"}, {"phone", "0500"}});
    // Three cases for the prune: 5000 has no odoo_id and was made locally, so it stays; 7000 has
    // one the pull does not bring, so it goes; 2 is pulled again and has to merge with what is
    // stored.
    store().appendRecords("products", {Json{{"id", 5000}, {"name", "Made here"}},
                                       Json{{"id", 7000}, {"odoo_id", 7000}, {"name", "Gone in the ERP"}},
                                       Json{{"id", 2}, {"odoo_id", 2}, {"name", "Old name"}, {"qty_available", 4.0}}});
    // A kind the pull brings no rows of is left as it is.
    store().appendRecords("taxes", {Json{{"id", 9}, {"odoo_id", 9}, {"name", "VAT"}}});
    store().appendRecords("service_men", {Json{{"id", 8}, {"odoo_id", 8}, {"name", "Left"}}});
    // Has to exist before the pull, so that it catches the prune's message.
    LogCapture log;

    catalog().sync();

    const auto pages = cloud.requestsTo("/pos/catalog/full");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].query, "limit=1000&caps=pay_later");
    EXPECT_EQ(pages[1].query, "cursor=1000&limit=1000&caps=pay_later");
    // The 1001 pulled rows and the local 5000. Row 2 was updated in place and 7000 is gone.
    EXPECT_EQ(store().countRecords("products"), 1002u);
    EXPECT_TRUE(row("products", 5000));
    EXPECT_FALSE(row("products", 7000));
    EXPECT_TRUE(row("taxes", 9));
    EXPECT_TRUE(row("service_men", 8)) << "service men are never pruned";
    const Json merged = *row("products", 2);
    EXPECT_EQ(merged["name"], "P2");
    EXPECT_EQ(merged["qty_available"], 4.0) << "a local field stays";
    EXPECT_EQ(merged["odoo_id"], 2);
    EXPECT_EQ(state(CatalogSyncService::kVersionKey), QString::number(cloud.catalogVersion()));
    EXPECT_EQ(state(CatalogSyncService::kCapsKey), QStringLiteral("pay_later"));
    // The revision counts finished pulls, not pages: two pages raise it once.
    EXPECT_EQ(catalog().revision(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "🧹 catalog prune: removed 1 stale row(s) from products (no longer present in the tenant's Odoo)")));
}

TEST_F(CatalogSyncTest, RowsAreStoredAsTheMappingSays)
{
    cloud.putCatalogRow("products", cloudProduct(1, "Tea"));
    Json picture = cloudProduct(2, "Cake");
    picture["image_256"] = "iVBORw0KGgo=";
    cloud.putCatalogRow("products", picture);
    // Text that cannot be base64 must not be stored as an image; the table below expects null for
    // it, as for a product without a picture.
    Json notBase64 = cloudProduct(3, "Pie");
    notBase64["image_256"] = "<svg onload=x>";
    cloud.putCatalogRow("products", notBase64);
    cloud.putCatalogRow("product_variants", Json{{"id", 11},
                                                 {"display_name", "Tea (Large)"},
                                                 {"product_tmpl_id", Json::array({1, "Tea"})},
                                                 {"default_code", false},
                                                 {"barcode", "6281"},
                                                 {"lst_price", 14}});
    // Flagged as both pay_later and cash: pay_later wins, and the method becomes a customer
    // account that requires a customer.
    cloud.putCatalogRow("payment_methods",
                        Json{{"id", 21}, {"name", "On account"}, {"pay_later", true}, {"is_cash_count", true}});
    cloud.putCatalogRow("payment_methods",
                        Json{{"id", 22}, {"name", "Cash"}, {"is_cash_count", true}, {"active", false}});
    cloud.putCatalogRow("payment_methods", Json{{"id", 23}, {"name", "Card"}, {"config_ids", Json::array({2, 3})}});
    cloud.putCatalogRow("pos_categories", Json{{"id", 31}, {"name", "Hot"}, {"parent_id", false}});
    cloud.putCatalogRow("pos_categories",
                        Json{{"id", 32}, {"name", "Tea"}, {"parent_id", Json::array({31, "Hot"})}, {"sequence", 3}});
    cloud.putCatalogRow("pricelists", Json{{"id", 41}, {"name", "Retail"}, {"currency_id", Json::array({148, "SAR"})}});
    cloud.putCatalogRow("taxes", Json{{"id", 15},
                                      {"name", "VAT 15%"},
                                      {"amount", 15},
                                      {"amount_type", "percent"},
                                      {"type_tax_use", "sale"},
                                      {"price_include", true}});

    catalog().syncFullNow();

    struct Case {
        const char* table;
        long long id;
        const char* field;
        Json expected;
    };
    // A pair such as [3, "Drinks"] is split into categ_id 3 and categ_name "Drinks", and false
    // becomes null. Missing values get defaults: a category without a sequence gets 10, a variant
    // without an active flag is active. Some fields change name on the way, as lst_price does to
    // list_price.
    const Case cases[] = {
        {"products", 1, "categ_id", 3},
        {"products", 1, "categ_name", "Drinks"},
        {"products", 1, "uom_name", "Units"},
        {"products", 1, "tax_odoo_ids", Json::array({15})},
        {"products", 1, "pos_categ_ids", Json::array({4})},
        {"products", 1, "image_256", nullptr},
        {"products", 2, "image_256", "iVBORw0KGgo="},
        {"products", 3, "image_256", nullptr},
        {"product_variants", 11, "name", "Tea (Large)"},
        {"product_variants", 11, "product_tmpl_id", 1},
        {"product_variants", 11, "default_code", nullptr},
        {"product_variants", 11, "list_price", 14},
        {"product_variants", 11, "active", true},
        {"payment_methods", 21, "type", "customer_account"},
        {"payment_methods", 21, "requires_customer", 1},
        {"payment_methods", 22, "type", "cash"},
        {"payment_methods", 22, "is_active", 0},
        {"payment_methods", 23, "type", "card"},
        {"payment_methods", 23, "config_ids", Json::array({2, 3})},
        {"pos_categories", 31, "sequence", 10},
        {"pos_categories", 31, "parent_id", nullptr},
        {"pos_categories", 32, "parent_id", 31},
        {"pos_categories", 32, "sequence", 3},
        {"pricelists", 41, "currency_name", "SAR"},
        {"taxes", 15, "price_include", true},
        {"taxes", 15, "amount", 15},
    };
    for (const Case& c : cases) {
        const std::optional<Json> stored = row(c.table, c.id);
        ASSERT_TRUE(stored) << c.table << " " << c.id;
        EXPECT_EQ(stored->value(c.field, Json("missing")), c.expected) << c.table << " " << c.id << " " << c.field;
    }
    // The checkout reads the pulled methods as it reads its own: the active ones are offered.
    std::vector<QString> offered;
    // Cash is left out because it is inactive. Card is offered because its config_ids contain the
    // 2 asked for here, and the account method because it names no configs at all.
    for (const PaymentMethod& method : CheckoutPayment::offeredMethods(store().readTable("payment_methods"), 2))
        offered.push_back(method.name + (method.requiresCustomer ? QStringLiteral(" (customer)") : QString()));
    EXPECT_EQ(offered, (std::vector<QString>{QStringLiteral("On account (customer)"), QStringLiteral("Card")}));
}

TEST_F(CatalogSyncTest, DeltaAppliesChangesAndDeletesThenAResyncTakesTheFullPull)
{
    cloud.putCatalogRow("products", cloudProduct(1, "Tea"));
    cloud.putCatalogRow("products", cloudProduct(2, "Cake"));
    cloud.putCatalogRow("service_men", Json{{"id", 5}, {"external_id", "sm-5"}, {"name", "Ali"}});
    catalog().sync();
    // Taken between the first pull and the changes, because the delta must ask for what came after
    // exactly this version.
    const long long first = cloud.catalogVersion();

    cloud.putCatalogRow("products", cloudProduct(1, "Green tea"));
    // Service men are exempt from the prune, but a delete the cloud names outright does remove
    // them.
    cloud.removeCatalogRow("service_men", 5);
    cloud.removeCatalogRow("products", 2);
    catalog().sync();

    const auto deltas = cloud.requestsTo("/pos/catalog/delta");
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_EQ(deltas[0].query, "since=" + std::to_string(first) + "&caps=pay_later");
    EXPECT_EQ((*row("products", 1))["name"], "Green tea");
    EXPECT_FALSE(row("products", 2));
    EXPECT_FALSE(row("service_men", 5));
    EXPECT_EQ(state(CatalogSyncService::kVersionKey), QString::number(cloud.catalogVersion()));
    EXPECT_EQ(catalog().revision(), 2);

    // A delete named by a number removes the record whose external id is its text.
    store().appendRecords("taxes", {Json{{"id", 77}, {"odoo_id", 77}, {"external_id", "77"}, {"name", "Old"}}});
    // The reply holds a bare number, while the stored external id is the text "77", so the id has
    // to be turned into text before the lookup. The reply also has no version, which must not wipe
    // the stored one.
    cloud.answer("/pos/catalog/delta", 200, Json{{"deletes", {{"taxes", Json::array({77})}}}}.dump());
    catalog().sync();
    EXPECT_FALSE(row("taxes", 77));
    EXPECT_EQ(state(CatalogSyncService::kVersionKey), QString::number(cloud.catalogVersion()))
        << "a reply without a version keeps the stored one";
    cloud.clearAnswer("/pos/catalog/delta");

    cloud.setCatalogResyncRequired(true);
    // The reply asks for a full pull and also carries a change. Product 9 is not in the cloud's
    // catalog, so finding it afterwards would mean the change had been applied.
    cloud.answer(
        "/pos/catalog/delta", 200,
        Json{{"full_resync_required", true}, {"changes", {{"products", Json::array({cloudProduct(9, "X")})}}}}.dump());
    catalog().sync();
    EXPECT_FALSE(row("products", 9)) << "the delta's changes are not applied";
    EXPECT_EQ(cloud.requestsTo("/pos/catalog/full").size(), 2u);
    // One for each completed pull: the first full one, two deltas and the full one that the resync
    // led to.
    EXPECT_EQ(catalog().revision(), 4);
}

TEST_F(CatalogSyncTest, CustomersMergeIntoThePartnersByIdPhoneOrName)
{
    // The partners cover the ways to match. Number 1 can be found by phone, 2 and 3 share a name
    // apart from case, 4 carries an odoo_id, 5 only an external id, and 6 has a name but no phone.
    store().appendRecords(
        "partners",
        {Json{{"id", 1},
              {"name", "Supplier Co"},
              {"phone", "0555123456"},
              {"is_supplier", 1},
              {"is_customer", 0},
              {"addresses", "[{\"street\":\"King Rd\"}]"}},
         Json{{"id", 2}, {"name", "sara"}, {"phone", nullptr}}, Json{{"id", 3}, {"name", "Sara"}, {"phone", ""}},
         Json{{"id", 4}, {"name", "Known"}, {"odoo_id", 70}, {"external_id", "odoo:res.partner:70"}},
         Json{{"id", 5}, {"name", "Only external"}, {"external_id", "odoo:res.partner:71"}},
         Json{{"id", 6}, {"name", "Omar"}}});
    // Customer 60 meets partner 1 because the phones are equal once the plus, spaces and dash are
    // dropped. Customer 61 has no phone and goes by name, trimmed and without regard to case, to
    // the first of the two Saras. Customer 62 has a phone that Omar lacks, so it becomes new
    // partner 7.
    const Json customers = Json::array({
        Json{{"id", 60}, {"name", "Supplier Co (ERP)"}, {"phone", "+0555 123-456"}, {"vat", "300"}},
        Json{{"id", 61}, {"name", "  SARA "}, {"phone", false}},
        Json{{"id", 62}, {"name", "Omar"}, {"phone", "0511"}},
        Json{{"id", 70}, {"name", "Known again"}, {"phone", "0599"}, {"email", "k@x.test"}},
        Json{{"id", 71}, {"name", "External"}},
        Json{{"id", 72}, {"name", ""}},
    });
    for (const Json& c : customers) cloud.putCatalogRow("customers", c);

    catalog().sync();

    struct Case {
        long long partner;
        const char* field;
        Json expected;
    };
    // A merge adds to a partner and does not replace it: number 1 becomes a customer but remains a
    // supplier and keeps its addresses. The checks on 7 show the defaults a new partner starts
    // with.
    const Case cases[] = {
        {1, "odoo_id", 60},
        {1, "external_id", "odoo:res.partner:60"},
        {1, "phone", "+0555 123-456"},
        {1, "is_customer", 1},
        {1, "is_supplier", 1},
        {1, "addresses", "[{\"street\":\"King Rd\"}]"},
        {1, "tax_id", "300"},
        {2, "odoo_id", 61},
        {2, "name", "  SARA "},
        {3, "odoo_id", "missing"},
        {4, "name", "Known again"},
        {4, "email", "k@x.test"},
        {5, "odoo_id", 71},
        {6, "odoo_id", "missing"},
        {7, "odoo_id", 62},  // a phone never matches a partner without one by name
        {7, "report_language", "en"},
        {7, "addresses", "[]"},
        {7, "is_active", 1},
        {7, "is_supplier", 0},
    };
    for (const Case& c : cases) {
        const std::optional<Json> p = row("partners", c.partner);
        ASSERT_TRUE(p) << c.partner;
        EXPECT_EQ(p->value(c.field, Json("missing")), c.expected) << c.partner << " " << c.field;
    }
    EXPECT_EQ(store().countRecords("partners"), 7u) << "the nameless customer is skipped";
}

TEST_F(CatalogSyncTest, ARefusedTokenMidPullKeepsTheVersionsAndPrunesNothing)
{
    // 1500 rows make two pages, so the pull can fail after the first has been written.
    for (long long id = 1; id <= 1500; ++id) cloud.putCatalogRow("products", cloudProduct(id, "P"));
    store().appendRecords("products", {Json{{"id", 9000}, {"odoo_id", 9000}, {"name", "Stale"}}});
    // A version from an earlier pull, there to show that the failed one does not overwrite it. The
    // full pull does not use it as a starting point.
    store().setMigrationState(QString::fromLatin1(CatalogSyncService::kVersionKey), QStringLiteral("3"));
    // The last argument lets one request pass, so the refusal meets the second page.
    cloud.pushFaults("/pos/catalog/full", {CloudDouble::Fault::unauthorized}, 1);

    // The refusal reaches the caller under its own type and is not swallowed by the pull.
    EXPECT_THROW(catalog().syncFullNow(), PosCloudAuthException);

    EXPECT_EQ(state(CatalogSyncService::kVersionKey), QStringLiteral("3"));
    EXPECT_FALSE(state(CatalogSyncService::kCapsKey));
    EXPECT_TRUE(row("products", 9000)) << "a failed pull prunes nothing";
    EXPECT_TRUE(row("products", 1000)) << "the first page stays written";
    EXPECT_EQ(catalog().revision(), 0);
}

TEST_F(CatalogSyncTest, AMalformedReplyFailsThePullWithTheVersionsUnchanged)
{
    // One product more than the limit of 1000 that the pull asks for, though each is valid by
    // itself.
    Json tooMany = Json::array();
    for (int i = 1; i <= 1001; ++i) tooMany.push_back(cloudProduct(i, "P"));
    Json longName = cloudProduct(1, std::string(5000, 'x'));
    Json mistyped = cloudProduct(1, "P");
    mistyped["name"] = 42;
    Json badReference = cloudProduct(1, "P");
    badReference["categ_id"] = "Drinks";
    // Each body breaks one rule: too many rows, an overlong name, a name that is a number, a
    // reference that is no pair, a row without an id, a kind that is no list, a cursor that is
    // text, and a version that is text.
    const std::string bodies[] = {
        Json{{"version", 5}, {"items", {{"products", tooMany}}}}.dump(),
        Json{{"version", 5}, {"items", {{"products", Json::array({longName})}}}}.dump(),
        Json{{"version", 5}, {"items", {{"products", Json::array({mistyped})}}}}.dump(),
        Json{{"version", 5}, {"items", {{"products", Json::array({badReference})}}}}.dump(),
        Json{{"version", 5}, {"items", {{"products", Json::array({Json{{"name", "no id"}}})}}}}.dump(),
        Json{{"version", 5}, {"items", {{"products", "not a list"}}}}.dump(),
        Json{{"version", 5}, {"items", Json::object()}, {"next_cursor", "again"}}.dump(),
        Json{{"version", "5"}, {"items", Json::object()}}.dump(),
    };
    for (const std::string& body : bodies) {
        cloud.answer("/pos/catalog/full", 200, body);
        EXPECT_THROW(catalog().sync(), PosError) << body.substr(0, 120);
        // With no version stored, the next sync asks for the full catalog again, and so meets the
        // next body in the list.
        EXPECT_FALSE(state(CatalogSyncService::kVersionKey)) << body.substr(0, 120);
        EXPECT_FALSE(state(CatalogSyncService::kCapsKey));
    }
    // A page is checked before it is written: even the first 1000 good rows of the oversized one
    // are not stored.
    EXPECT_EQ(store().countRecords("products"), 0u);
}

TEST_F(CatalogSyncTest, ARevisionReachesAReceiverOnTheUiThreadQueued)
{
    cloud.putCatalogRow("products", cloudProduct(1, "Tea"));
    QObject receiver;
    std::vector<int> heard;
    QThread* heardOn = nullptr;
    // The receiver lives on the test's thread. With the default connection type, Qt queues a
    // signal emitted from another thread, so the lambda runs only when this thread handles its
    // events.
    QObject::connect(&catalog(), &CatalogSyncService::revisionChanged, &receiver, [&](int revision) {
        heard.push_back(revision);
        heardOn = QThread::currentThread();
    });

    std::thread pull([&] { catalog().sync(); });
    // The pull has to be over before heard is read; the revision then still waits in this thread's
    // event queue.
    pull.join();
    EXPECT_TRUE(heard.empty()) << "not called on the pull's thread";
    QCoreApplication::processEvents();

    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_EQ(heardOn, QThread::currentThread());
    EXPECT_EQ(catalog().revision(), 1);
}

TEST_F(CatalogSyncTest, AFullPullAskedForDuringATickWaitsForIt)
{
    cloud.putCatalogRow("products", cloudProduct(1, "Tea"));
    // The first full request is held for 200 ms, which leaves time for the second pull to be asked
    // for while the first is still running.
    cloud.setStallMs(200);
    cloud.pushFaults("/pos/catalog/full", {CloudDouble::Fault::stall});
    // Counted as the first pull ends, before it lets go of the service.
    std::atomic<std::size_t> requestsWhenTheTickEnded{0};
    // The direct connection runs the lambda on the emitting thread, inside the emission. A queued
    // call could run after the second request had gone out and count 2. The count is atomic
    // because it is written on the tick's thread.
    QObject::connect(
        &catalog(), &CatalogSyncService::revisionChanged, &catalog(),
        [&](int revision) {
            // The second pull emits revision 2, which must not overwrite the count.
            if (revision == 1) requestsWhenTheTickEnded = cloud.requestsTo("/pos/catalog/full").size();
        },
        Qt::DirectConnection);
    std::thread tick([&] { catalog().sync(); });
    // Waits, for up to 400 x 5 ms = 2 seconds, until the tick's request has reached the cloud.
    // Without this the full pull could get in first and there would be nothing to wait for.
    for (int i = 0; i < 400 && cloud.requestsTo("/pos/catalog/full").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    catalog().syncFullNow();
    tick.join();

    EXPECT_EQ(requestsWhenTheTickEnded.load(), 1u) << "the second pull asked only after the first had ended";
    EXPECT_EQ(cloud.requestsTo("/pos/catalog/full").size(), 2u);
    // The waiting pull does its own work after the tick and does not share its result, so both
    // raise the revision.
    EXPECT_EQ(catalog().revision(), 2);
}

TEST_F(CatalogSyncTest, ThePruneKeepsMoreIdsThanTheEngineBindsInOneStatement)
{
    std::vector<Json> rows;
    // The odoo_ids run from 10000 to 50000 in steps of 10000, and the kept ids end at 40000, so
    // only the last row falls outside.
    for (long long id = 1; id <= 5; ++id) rows.push_back(Json{{"id", id * 10000}, {"odoo_id", id * 10000}});
    // Has no odoo_id, the column the prune compares, so it counts as local and stays.
    rows.push_back(Json{{"id", 3}, {"name", "local"}});
    store().appendRecords("products", rows);
    std::vector<long long> kept;
    for (long long id = 1; id <= 40000; ++id) kept.push_back(id);

    // inUnit hands back what the lambda returns, here the number of rows removed.
    const std::size_t removed = store().inUnit(
        {"products"}, [&](StoreUnit& unit) { return unit.table("products").removeUnkept("odoo_id", kept); });

    EXPECT_EQ(removed, 1u);
    EXPECT_FALSE(row("products", 50000));
    EXPECT_TRUE(row("products", 40000));
    EXPECT_TRUE(row("products", 3));
}

}  // namespace
