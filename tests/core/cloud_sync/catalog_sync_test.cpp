#include "core/checkout/checkout_payment.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud_seams/catalog_pull_feed.h"
#include "core/cloud_sync/catalog_sync_service.h"
#include "core/cloud_sync/pos_cloud_auth_exception.h"
#include "core/common/pos_error.h"
#include "core/data/app_database.h"
#include "core/data/store_unit.h"
#include "support/log_capture.h"
#include "sync_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A valid product in the cloud's form: references are pairs of id and name, and false stands for a
// value that is not there. Tests that need a bad row change one field of it, so that field alone
// can be the cause of a refusal.
Json cloudProduct(long long id, const std::string& name, double price = 12.5)
{
    return Json{{"id", id},
                {"external_id", "product_template_" + std::to_string(id)},
                {"name", name},
                {"list_price", price},
                {"categ_id", Json::array({3, "Drinks"})},
                {"uom_id", Json::array({1, "Units"})},
                {"available_in_pos", true},
                {"image_256", false},
                {"pos_categ_ids", Json::array({4})},
                {"taxes_id", Json::array({15})}};
}

class CatalogSyncTest : public SyncFixture {
protected:
    // The graph's own pull, whose revisions also reach graph().catalogPull; one made by
    // limitedCatalog() leaves that feed alone.
    CatalogSyncService& catalog() { return graph().catalogSync; }
    std::optional<Json> row(const std::string& table, long long id) { return store().findRecord(table, id); }
    // Without a value when the key is not stored, which several tests use to show that a failed
    // pull wrote nothing.
    std::optional<QString> state(const char* key) { return store().migrationState(QString::fromLatin1(key)); }
    // Whether a run of units is under way (or was left half-way).
    bool runPending() { return !state(CatalogSyncService::kApplyKey).value_or(QString()).isEmpty(); }
    // The stored products at that price.
    std::size_t productsAt(double price)
    {
        const std::vector<Json> products = store().readTable("products");
        return static_cast<std::size_t>(std::count_if(products.begin(), products.end(), [&](const Json& p) {
            // A product without a price is compared as null and so never counts.
            return p.value("list_price", Json()) == Json(price);
        }));
    }
    // A catalogue service of its own over the same till, with other limits.
    std::unique_ptr<CatalogSyncService> limitedCatalog(CloudReply::PullLimits limits)
    {
        auto service = std::make_unique<CatalogSyncService>(store(), graph().machineCredentials, limits);
        // Captured by reference in both calls below, so the service must not outlive the graph
        // that owns the client.
        PosCloudClient& client = graph().cloudClient;
        // The two ways to ask: a page of the full catalogue by cursor, where no cursor means the
        // first page, and the changes since a version.
        service->setSource(CatalogSyncService::Source{
            [&client](const std::optional<QString>& cursor, const QString& token) {
                return client.getCatalogFull(cursor, token);
            },
            [&client](const QString& token, long long since) { return client.getCatalogDelta(token, since); }});
        return service;
    }
};

TEST_F(CatalogSyncTest, FullPullPagesPrunesStaleCloudRowsAndKeepsLocalOnes)
{
    // One row more than the page limit of 1000, so the pull has to follow the cursor to a second
    // page.
    for (long long id = 1; id <= 1001; ++id)
        cloud.putCatalogRow("products", cloudProduct(id, "P" + std::to_string(id)));
    cloud.putCatalogRow("service_men", Json{{"id", 5}, {"name", "Ali"}, {"phone", "0500"}});
    // One row for each fate: 5000 has no odoo_id and is the till's own, 7000 has one that the pull
    // does not bring and is pruned, and 2 is in the pull and is merged.
    store().appendRecords("products", {Json{{"id", 5000}, {"name", "Made here"}},
                                       Json{{"id", 7000}, {"odoo_id", 7000}, {"name", "Gone in the ERP"}},
                                       Json{{"id", 2}, {"odoo_id", 2}, {"name", "Old name"}, {"qty_available", 4.0}}});
    // A kind the pull brings no rows of is left as it is.
    store().appendRecords("taxes", {Json{{"id", 9}, {"odoo_id", 9}, {"name", "VAT"}}});
    // Unlike the tax, this row is of a kind the pull does bring, and it stays even so.
    store().appendRecords("service_men", {Json{{"id", 8}, {"odoo_id", 8}, {"name", "Left"}}});
    LogCapture log;

    catalog().sync();

    const auto pages = cloud.requestsTo("/pos/catalog/full");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].query, "limit=1000&caps=pay_later");
    EXPECT_EQ(pages[1].query, "cursor=1000&limit=1000&caps=pay_later");
    // 1001 pulled rows, with the old product 2 merged into one of them, and the local product
    // 5000; 7000 is gone.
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
    EXPECT_EQ(catalog().revision(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "🧹 catalog prune: removed 1 stale row(s) from products (no longer present in the tenant's Odoo)")));
}

// Puts rows with the cloud's odd values through a full pull and compares single fields of what is
// stored: pairs split into id and name, false turned into null, missing values filled in, and text
// that must not be kept as it came.
TEST_F(CatalogSyncTest, RowsAreStoredAsTheMappingSays)
{
    cloud.putCatalogRow("products", cloudProduct(1, "Tea"));
    Json picture = cloudProduct(2, "Cake");
    picture["image_256"] = "iVBORw0KGgo=";
    cloud.putCatalogRow("products", picture);
    Json notBase64 = cloudProduct(3, "Pie");
    // Not base64, so the picture is stored as null while the rest of the product is kept.
    notBase64["image_256"] = "<svg onload=x>";
    cloud.putCatalogRow("products", notBase64);
    // Controls that would turn a receipt's line round.
    cloud.putCatalogRow("products", cloudProduct(4, "\u2067Tea\u2069 \u202eHot\u202c"));
    // Only control characters: nothing is left of the name once they are taken out, and it is
    // stored as null.
    cloud.putCatalogRow("products", cloudProduct(5, "\u202e\u200f"));
    cloud.putCatalogRow("product_variants", Json{{"id", 11},
                                                 {"display_name", "Tea (Large)"},
                                                 {"product_tmpl_id", Json::array({1, "Tea"})},
                                                 {"default_code", false},
                                                 {"barcode", "6281"},
                                                 {"lst_price", 14}});
    // Both flags are set; pay_later decides, so the type becomes customer_account and not cash.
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
    // Some of these values are not in the cloud's rows: category 31 has no sequence and gets 10,
    // and variant 11 does not say whether it is active and gets true. The variant's display_name
    // and lst_price are stored as name and list_price.
    const Case cases[] = {
        {"products", 1, "categ_id", 3},
        {"products", 1, "categ_name", "Drinks"},
        {"products", 1, "uom_name", "Units"},
        {"products", 1, "tax_odoo_ids", Json::array({15})},
        {"products", 1, "pos_categ_ids", Json::array({4})},
        {"products", 1, "image_256", nullptr},
        {"products", 2, "image_256", "iVBORw0KGgo="},
        {"products", 3, "image_256", nullptr},
        {"products", 4, "name", "Tea Hot"},
        {"products", 5, "name", nullptr},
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
        // The fallback "missing" tells a field that is not stored from one stored as null, which
        // many of the cases expect.
        EXPECT_EQ(stored->value(c.field, Json("missing")), c.expected) << c.table << " " << c.id << " " << c.field;
    }
    // The checkout reads the pulled methods as it reads its own: the active ones are offered.
    std::vector<QString> offered;
    // The 2 is among the config_ids [2, 3] of Card, so Card is offered; On account names no
    // configuration and is offered too. Cash is left out because it is inactive.
    for (const PaymentMethod& method : CheckoutPayment::offeredMethods(store().readTable("payment_methods"), 2))
        offered.push_back(method.name + (method.requiresCustomer ? QStringLiteral(" (customer)") : QString()));
    EXPECT_EQ(offered, (std::vector<QString>{QStringLiteral("On account (customer)"), QStringLiteral("Card")}));
}

// Goes through the pull's paths one after the other: a full pull, a delta with changes and
// deletes, a delta without a version, and a delta that asks for a full pull instead. Each pull
// that is applied raises the revision by one.
TEST_F(CatalogSyncTest, DeltaAppliesChangesAndDeletesThenAResyncTakesTheFullPull)
{
    cloud.putCatalogRow("products", cloudProduct(1, "Tea"));
    cloud.putCatalogRow("products", cloudProduct(2, "Cake"));
    cloud.putCatalogRow("service_men", Json{{"id", 5}, {"external_id", "sm-5"}, {"name", "Ali"}});
    catalog().sync();
    // The version the next delta has to ask from.
    const long long first = cloud.catalogVersion();

    cloud.putCatalogRow("products", cloudProduct(1, "Green tea"));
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
    // The fixed answer deletes by the number 77, while the stored external_id is the text "77". It
    // also carries no version.
    cloud.answer("/pos/catalog/delta", 200, Json{{"deletes", {{"taxes", Json::array({77})}}}}.dump());
    catalog().sync();
    EXPECT_FALSE(row("taxes", 77));
    EXPECT_EQ(state(CatalogSyncService::kVersionKey), QString::number(cloud.catalogVersion()))
        << "a reply without a version keeps the stored one";
    cloud.clearAnswer("/pos/catalog/delta");

    cloud.setCatalogResyncRequired(true);
    cloud.answer(
        "/pos/catalog/delta", 200,
        Json{{"full_resync_required", true}, {"changes", {{"products", Json::array({cloudProduct(9, "X")})}}}}.dump());
    // One call makes two kinds of request: the delta, whose reply asks for a resync, and then the
    // full pull.
    catalog().sync();
    EXPECT_FALSE(row("products", 9)) << "the delta's changes are not applied";
    EXPECT_EQ(cloud.requestsTo("/pos/catalog/full").size(), 2u);
    // The full pull, the delta, the delta without a version and the resync: four in all.
    EXPECT_EQ(catalog().revision(), 4);
}

// A customer is matched to a partner by its ERP id or external id, by phone, or by name. A match
// is updated in place and keeps its local fields; a customer without a match becomes a new
// partner.
TEST_F(CatalogSyncTest, CustomersMergeIntoThePartnersByIdPhoneOrName)
{
    // Partners 2 and 3 have the same name in different case and no phone. Partner 4 is known by
    // odoo_id and partner 5 by external_id alone. Partner 6 has no phone, to meet a customer of
    // the same name who has one.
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
    // Customer 60 finds partner 1 by phone, as "+0555 123-456" and "0555123456" have the same
    // digits. Customer 61 has no phone and finds partner 2 by name, spaces and case aside.
    // Customer 62 has a phone that no partner has, so it becomes partner 7.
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
    // Of the two partners named Sara only 2 is linked; 3 stays without an odoo_id. The name is
    // stored as it came, spaces included, although the comparison ignores them.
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
    // The six partners from the start and the one made for customer 62.
    EXPECT_EQ(store().countRecords("partners"), 7u) << "the nameless customer is skipped";
}

TEST_F(CatalogSyncTest, ARefusedTokenMidPullKeepsTheVersionsAndPrunesNothing)
{
    // 1500 products make two pages. The fault below lets one request through, so the token is
    // refused on the second page, when the first has already been received.
    for (long long id = 1; id <= 1500; ++id) cloud.putCatalogRow("products", cloudProduct(id, "P"));
    // Has an odoo_id the cloud does not bring, so a pull that succeeds would remove it.
    store().appendRecords("products", {Json{{"id", 9000}, {"odoo_id", 9000}, {"name", "Stale"}}});
    // A version from an earlier pull, so the check below tells "left as it was" from "never
    // written". The caps value stays unset for the opposite check.
    store().setMigrationState(QString::fromLatin1(CatalogSyncService::kVersionKey), QStringLiteral("3"));
    cloud.pushFaults("/pos/catalog/full", {CloudDouble::Fault::unauthorized}, 1);

    EXPECT_THROW(catalog().syncFullNow(), PosCloudAuthException);

    EXPECT_EQ(state(CatalogSyncService::kVersionKey), QStringLiteral("3"));
    EXPECT_FALSE(state(CatalogSyncService::kCapsKey));
    EXPECT_TRUE(row("products", 9000)) << "a failed pull prunes nothing";
    EXPECT_FALSE(row("products", 1000)) << "nor writes its first page";
    EXPECT_EQ(catalog().revision(), 0);
}

TEST_F(CatalogSyncTest, AMalformedReplyFailsThePullWithTheVersionsUnchanged)
{
    // One row over the 1000 a page is asked for.
    Json tooMany = Json::array();
    for (int i = 1; i <= 1001; ++i) tooMany.push_back(cloudProduct(i, "P"));
    Json longName = cloudProduct(1, std::string(5000, 'x'));
    Json mistyped = cloudProduct(1, "P");
    mistyped["name"] = 42;
    // A reference has to be a pair of id and name, not the bare name.
    Json badReference = cloudProduct(1, "P");
    badReference["categ_id"] = "Drinks";
    // Each body breaks one rule: too many rows, a name that is too long, a name of the wrong type,
    // a bad reference, a row without an id, a kind that is not a list, a cursor that leads back to
    // the same page, and a version given as text.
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
        // With no version stored, the next turn of the loop starts with a full pull again and so
        // meets the answer set for that path.
        EXPECT_FALSE(state(CatalogSyncService::kVersionKey)) << body.substr(0, 120);
        EXPECT_FALSE(state(CatalogSyncService::kCapsKey));
    }
    EXPECT_EQ(store().countRecords("products"), 0u);
}

TEST_F(CatalogSyncTest, ARevisionReachesAReceiverOnTheUiThreadQueued)
{
    cloud.putCatalogRow("products", cloudProduct(1, "Tea"));
    // Lives on the test's thread. As the signal is emitted on another one, Qt queues the call for
    // the receiver instead of making it at once.
    QObject receiver;
    std::vector<int> heard;
    QThread* heardOn = nullptr;
    QObject::connect(&catalog(), &CatalogSyncService::revisionChanged, &receiver, [&](int revision) {
        heard.push_back(revision);
        heardOn = QThread::currentThread();
    });

    std::thread pull([&] { catalog().sync(); });
    // The pull has ended before the list is read, and the queued call can run only in
    // processEvents() below, so the list needs no lock.
    pull.join();
    EXPECT_TRUE(heard.empty()) << "not called on the pull's thread";
    QCoreApplication::processEvents();

    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_EQ(heardOn, QThread::currentThread());
    EXPECT_EQ(catalog().revision(), 1);
}

// The graph connects its pull to the feed in both directions: a revision of the pull is published
// by the feed, and the feed's settle() runs the pull's.
TEST_F(CatalogSyncTest, TheGraphsPullTellsTheFeedTheAreasBelowListenTo)
{
    CatalogPullFeed& feed = graph().catalogPull;
    std::vector<int> heard;
    QObject::connect(&feed, &CatalogPullFeed::revisionChanged, [&](int revision) { heard.push_back(revision); });
    cloud.putCatalogRow("products", cloudProduct(1, "Tea"));

    catalog().sync();

    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_EQ(feed.revision(), catalog().revision());
    // The feed settles through the pull: a run left half applied is finished.
    store().setMigrationState(QString::fromLatin1(CatalogSyncService::kApplyKey), QStringLiteral("not a run"));
    feed.settle();
    EXPECT_FALSE(runPending());
    EXPECT_EQ(state(CatalogSyncService::kResyncKey), QStringLiteral("1"));
}

TEST_F(CatalogSyncTest, APullOfItsOwnLeavesTheFeedAlone)
{
    cloud.putCatalogRow("products", cloudProduct(1, "Tea"));
    {
        // Works on the same store as the graph's pull but is not connected to the feed, neither
        // while it lives nor when it is destroyed.
        const std::unique_ptr<CatalogSyncService> own = limitedCatalog({});
        own->sync();
        EXPECT_EQ(own->revision(), 1);
    }
    EXPECT_EQ(graph().catalogPull.revision(), 0);
    graph().catalogPull.settle();  // the graph's pull, not the one that went
}

// Starts a pull on a second thread, holds it in its request for 200 ms, and asks for a full pull
// from this thread meanwhile. The number of requests at the end of the first pull tells whether
// the second one waited.
TEST_F(CatalogSyncTest, AFullPullAskedForDuringATickWaitsForIt)
{
    cloud.putCatalogRow("products", cloudProduct(1, "Tea"));
    cloud.setStallMs(200);
    cloud.pushFaults("/pos/catalog/full", {CloudDouble::Fault::stall});
    // Counted as the first pull ends, before it lets go of the service.
    std::atomic<std::size_t> requestsWhenTheTickEnded{0};
    // A direct connection, so the count is taken on the pull's own thread at the moment it ends. A
    // queued call would run later, when the second request may have been made.
    QObject::connect(
        &catalog(), &CatalogSyncService::revisionChanged, &catalog(),
        [&](int revision) {
            // The second pull emits revision 2 and must not overwrite the count.
            if (revision == 1) requestsWhenTheTickEnded = cloud.requestsTo("/pos/catalog/full").size();
        },
        Qt::DirectConnection);
    std::thread tick([&] { catalog().sync(); });
    // Up to 400 x 5 ms = 2 s for the first request to arrive; only then is the first pull sure to
    // be under way.
    for (int i = 0; i < 400 && cloud.requestsTo("/pos/catalog/full").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    catalog().syncFullNow();
    tick.join();

    // Two pulls running side by side would have made it 2.
    EXPECT_EQ(requestsWhenTheTickEnded.load(), 1u) << "the second pull asked only after the first had ended";
    EXPECT_EQ(cloud.requestsTo("/pos/catalog/full").size(), 2u);
    EXPECT_EQ(catalog().revision(), 2);
}

TEST_F(CatalogSyncTest, ThePruneKeepsMoreIdsThanTheEngineBindsInOneStatement)
{
    std::vector<Json> rows;
    // Products 10000 to 50000 in steps of 10000. The kept ids end at 40000, so only 50000 goes.
    // The local row has no odoo_id and is not considered for removal.
    for (long long id = 1; id <= 5; ++id) rows.push_back(Json{{"id", id * 10000}, {"odoo_id", id * 10000}});
    rows.push_back(Json{{"id", 3}, {"name", "local"}});
    store().appendRecords("products", rows);
    std::vector<long long> kept;
    // More values than SQLite takes as bound parameters in one statement by default, so a plain
    // list in a single delete would fail.
    for (long long id = 1; id <= 40000; ++id) kept.push_back(id);

    const std::size_t removed = store().inUnit(
        {"products"}, [&](StoreUnit& unit) { return unit.table("products").removeUnkept("odoo_id", kept); });

    EXPECT_EQ(removed, 1u);
    EXPECT_FALSE(row("products", 50000));
    EXPECT_TRUE(row("products", 40000));
    EXPECT_TRUE(row("products", 3));
}

TEST_F(CatalogSyncTest, APullThatFailsPartWayChangesNothingOfTheCatalogue)
{
    // Page 1 holds products 1 to 1000 and page 2 the rest up to 1100, so product 1050 below is on
    // page 2.
    for (long long id = 1; id <= 1100; ++id) cloud.putCatalogRow("products", cloudProduct(id, "P"));
    catalog().sync();
    ASSERT_EQ(productsAt(12.5), 1100u);
    const std::optional<QString> version = state(CatalogSyncService::kVersionKey);
    // Page 1 raises every price; what page 2 brings fails the pull.
    const auto raisePrices = [&] {
        for (long long id = 1; id <= 1100; ++id) cloud.putCatalogRow("products", cloudProduct(id, "P", 111));
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // The faults are queued behind one request that is let through, so page 1 arrives complete and
    // page 2 is the one that fails.
    const Case cases[] = {
        {"a malformed row on page 2",
         [&] {
             Json bad = cloudProduct(1050, "P", 111);
             bad["name"] = 42;
             cloud.putCatalogRow("products", bad);
         }},
        {"a refused token on page 2",
         [&] { cloud.pushFaults("/pos/catalog/full", {CloudDouble::Fault::unauthorized}, 1); }},
        {"a server error on page 2",
         [&] { cloud.pushFaults("/pos/catalog/full", {CloudDouble::Fault::serverError}, 1); }},
        {"a broken answer on page 2", [&] { cloud.pushFaults("/pos/catalog/full", {CloudDouble::Fault::drop}, 1); }},
    };
    for (const Case& c : cases) {
        raisePrices();
        c.arrange();
        // The type of the exception differs between the cases; here it matters only that the pull
        // fails and what it leaves behind.
        EXPECT_ANY_THROW(catalog().syncFullNow()) << c.what;
        EXPECT_EQ(productsAt(12.5), 1100u) << c.what << ": page 1 is not applied";
        EXPECT_EQ(state(CatalogSyncService::kVersionKey), version) << c.what;
        EXPECT_FALSE(runPending()) << c.what;
        EXPECT_EQ(catalog().revision(), 1) << c.what;
    }
    // With the cause gone the same pull goes through, so none of the failures has left anything
    // that blocks it.
    raisePrices();
    catalog().syncFullNow();
    EXPECT_EQ(productsAt(111), 1100u);
}

TEST_F(CatalogSyncTest, AnEndlessCursorOrAnOversizedPullIsRefusedWithNothingWritten)
{
    // A peer that pages for ever, one new product a page.
    std::atomic<int> pages{0};
    cloud.answerWith("/pos/catalog/full", [&](const std::string&) {
        // Each page has a cursor of its own, so a check for a repeated cursor does not end the
        // pull; the limit on pages has to.
        const int n = ++pages;
        return Json{{"version", 5},
                    {"items", {{"products", Json::array({cloudProduct(n, "P")})}}},
                    {"next_cursor", "page-" + std::to_string(n)}}
            .dump();
    });
    EXPECT_EQ(refusalOf([&] { catalog().sync(); }), "The cloud's catalogue is too large to pull: more than 600 pages");
    // The pull stops after page 600 and does not ask for page 601.
    EXPECT_EQ(pages.load(), CloudReply::kMaxPages);
    EXPECT_EQ(store().countRecords("products"), 0u);
    EXPECT_FALSE(state(CatalogSyncService::kCapsKey));
    cloud.clearAnswer("/pos/catalog/full");

    // The rows of a pull are bounded too, full or delta (here by a smaller bound).
    const auto limited = limitedCatalog({.pages = 10, .rows = 25});
    for (long long id = 1; id <= 30; ++id) cloud.putCatalogRow("products", cloudProduct(id, "P"));
    EXPECT_EQ(refusalOf([&] { limited->sync(); }), "The cloud's catalogue is too large to pull: more than 25 rows");
    // With both values stored the next sync() takes the delta instead of the full pull, which the
    // other message confirms.
    store().setMigrationState(QString::fromLatin1(CatalogSyncService::kCapsKey), QStringLiteral("pay_later"));
    store().setMigrationState(QString::fromLatin1(CatalogSyncService::kVersionKey), QStringLiteral("1"));
    EXPECT_EQ(refusalOf([&] { limited->sync(); }),
              "The cloud's catalogue delta is too large to pull: more than 25 rows");
    EXPECT_EQ(store().countRecords("products"), 0u);
}

// A stored id near the top of the range would leave no room for the next one, so such numbers are
// refused before anything is written. The refusal names the exact place in the reply, and at the
// end each kind still gives 1 as its next id.
TEST_F(CatalogSyncTest, NumbersBeyondWhatTheTillKeepsFailThePullAndLeaveEveryIdFree)
{
    const auto page = [](const std::string& kind, const Json& row, Json version = 5) {
        return Json{{"version", version}, {"items", {{kind, Json::array({row})}}}}.dump();
    };
    // A valid product with a single field replaced.
    const auto product = [](const char* key, const Json& value) {
        Json p = cloudProduct(1, "P");
        p[key] = value;
        return p;
    };
    // This is 2^53 - 1. Up to there a double holds every integer exactly, and 9007199254740992 is
    // the first value refused.
    const std::string beyond = " is beyond the largest id, 9007199254740991";
    struct Case {
        std::string body;
        std::string where;  // what the refusal names
    };
    // The second id is the largest unsigned 64-bit number, which would turn negative in a signed
    // one, and 1e300 fits no integer type. A customer is named without the "items." in front. For
    // lists and references the refusal names the field, not the element.
    const Case cases[] = {
        {page("products", product("id", 9007199254740992LL)), "items.products[0].id" + beyond},
        {page("products", product("id", 18446744073709551615ULL)), "items.products[0].id" + beyond},
        {page("products", product("id", 1e300)), "items.products[0].id" + beyond},
        {page("products", product("id", 0)), "items.products[0].id"},
        {page("customers", Json{{"id", 9007199254740993LL}, {"name", "C"}}), "customers[0].id" + beyond},
        {page("products", product("pos_categ_ids", Json::array({1e300}))), "items.products[0].pos_categ_ids"},
        {page("products", product("taxes_id", Json::array({4.5}))), "items.products[0].taxes_id"},
        {page("products", product("categ_id", Json::array({1e300, "Drinks"}))), "items.products[0].categ_id"},
        {page("pos_categories", Json{{"id", 3}, {"name", "Hot"}, {"sequence", 1e300}}),
         "items.pos_categories[0].sequence"},
        {page("products", cloudProduct(1, "P"), 1e300), "version"},
        {page("products", cloudProduct(1, "P"), 9007199254740992LL), "version"},
    };
    for (const Case& c : cases) {
        cloud.answer("/pos/catalog/full", 200, c.body);
        EXPECT_EQ(refusalOf([&] { catalog().sync(); }), "The cloud's reply is malformed: " + c.where);
        EXPECT_FALSE(state(CatalogSyncService::kVersionKey)) << c.where;
    }
    EXPECT_EQ(store().countRecords("products"), 0u);
    EXPECT_EQ(store().countRecords("partners"), 0u);
    EXPECT_EQ(store().countRecords("pos_categories"), 0u);
    // Every kind still hands out its next id.
    for (const char* table : {"products", "partners", "pos_categories"})
        EXPECT_EQ(store().inUnit({table}, [&](StoreUnit& unit) { return unit.table(table).nextId(); }), 1) << table;
}

// A long delta must not shut the till out of its own store. It is applied in many units, and a
// sale gets its turn between two of them; the test makes three sales during the run and times each
// one.
TEST_F(CatalogSyncTest, ALargeDeltaGoesInShortUnitsThatASaleWaitsForUnderASecond)
{
    graph().accounting.initDefaultData();
    store().writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}}});
    cloud.putCatalogRow("products", cloudProduct(1, "Tea"));
    // Stores a version, so that the next pull is a delta. This is revision 1.
    catalog().sync();
    // Every product changes.
    constexpr long long kRows = 5000;
    Json changed = Json::array();
    for (long long id = 1; id <= kRows; ++id) changed.push_back(cloudProduct(id, "P", 111));
    cloud.answer("/pos/catalog/delta", 200,
                 Json{{"version", 9}, {"changes", {{"products", changed}}}, {"deletes", Json::object()}}.dump());

    std::thread pull([&] {
        // An exception that leaves a thread's function ends the whole program, so it is turned
        // into a test failure here.
        try {
            catalog().sync();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    });
    // Waits until the run is marked as begun, 60 seconds at most; sales made before that would
    // meet no competition.
    QElapsedTimer waited;
    waited.start();
    while (!runPending() && waited.elapsed() < 60000) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(runPending()) << "the delta never began its run";

    // A cash sale of a product the delta rewrites, the draft and its payment.
    for (int sale = 0; sale < 3; ++sale) {
        // Product 1 is among the rows being rewritten, so the sale and the delta work on the same
        // record.
        PosOrderLine line;
        line.productId = 1;
        line.productName = QStringLiteral("Tea");
        line.qty = 1;
        line.priceUnit = 10;
        line.priceSubtotal = 10;
        line.priceSubtotalIncl = 10;
        PosOrder order;
        order.name = QStringLiteral("Order %1").arg(sale + 1);
        order.sessionId = 1;
        order.dateOrder = Clock::now();
        order.state = QStringLiteral("draft");
        order.lines = {line};
        order.amountTotal = 10;
        QElapsedTimer took;
        // The time covers both writes of a sale, the draft and the payment, each of which may have
        // to wait for a unit to end.
        took.start();
        const long long id = graph().posOrders.createOrder(order);
        order.state = QStringLiteral("paid");
        PosPaymentLine cash;
        cash.paymentMethod = QStringLiteral("Cash");
        cash.amount = 10;
        order.payments = {cash};
        order.amountPaid = 10;
        EXPECT_TRUE(graph().posOrders.updateOrder(id, order));
        EXPECT_LT(took.elapsed(), 1000) << "sale " << sale + 1;
    }
    // Read before settle(), which finishes the run. If the run had already ended, the times above
    // would say nothing.
    const bool stillRunning = runPending();
    // Called while the other thread may still be applying; once it returns and the thread is
    // joined, the run must be complete.
    catalog().settle();
    pull.join();
    EXPECT_TRUE(stillRunning) << "the delta ended before the sales: they measured nothing";
    EXPECT_FALSE(runPending());
    EXPECT_EQ(productsAt(111), static_cast<std::size_t>(kRows));
    EXPECT_EQ(store().countRecords("pos_orders", "state", Json("paid")), 3u);
    // The first pull and the delta. Finishing the run from two threads does not count it twice.
    EXPECT_EQ(catalog().revision(), 2);
}

// Stops a run part-way by a trigger that refuses one row, then finishes it in two situations: with
// the staged rows still there, which completes the pull, and without them, which gives it up and
// asks for a full one.
TEST_F(CatalogSyncTest, ARunThatStopsHalfWayIsFinishedBeforeTheTillReadsTheCatalogue)
{
    constexpr long long kRows = 2000;
    for (long long id = 1; id <= kRows; ++id) cloud.putCatalogRow("products", cloudProduct(id, "P", 111));
    // The disk refuses the last product: the units before it have committed.
    store().appDb().sql().exec(
        "CREATE TRIGGER refuse_last BEFORE INSERT ON products WHEN json_extract(NEW.data, '$.id') = " +
        std::to_string(kRows) + " BEGIN SELECT RAISE(ABORT, 'the disk said no'); END");
    EXPECT_ANY_THROW(catalog().sync());
    ASSERT_TRUE(runPending());
    // More than none and fewer than all: the units before the failing one are kept, and that one
    // is undone as a whole.
    const std::size_t written = store().countRecords("products");
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, static_cast<std::size_t>(kRows));
    // The caps value is stored with the end of the run, so its absence shows a pull that is not
    // complete.
    EXPECT_FALSE(state(CatalogSyncService::kCapsKey));

    store().appDb().sql().exec("DROP TRIGGER refuse_last");
    // What the till's catalogue reader waits for first.
    catalog().settle();
    EXPECT_FALSE(runPending());
    EXPECT_EQ(productsAt(111), static_cast<std::size_t>(kRows));
    EXPECT_EQ(state(CatalogSyncService::kCapsKey), QStringLiteral("pay_later"));
    EXPECT_EQ(state(CatalogSyncService::kVersionKey), QString::number(cloud.catalogVersion()));
    EXPECT_EQ(catalog().revision(), 1);

    // A run whose staged rows are gone cannot be finished: the next pull is full.
    store().appDb().sql().exec(
        "CREATE TRIGGER refuse_last BEFORE UPDATE ON products WHEN json_extract(NEW.data, '$.id') = " +
        std::to_string(kRows) + " BEGIN SELECT RAISE(ABORT, 'the disk said no'); END");
    // Forces a full pull, which brings every product again, the refused one included; a delta
    // would have nothing to apply.
    cloud.setCatalogResyncRequired(true);
    EXPECT_ANY_THROW(catalog().sync());
    ASSERT_TRUE(runPending());
    store().appDb().sql().exec("DROP TRIGGER refuse_last");
    // The file that holds the staged rows of the run.
    QFile::remove(store().dataDirectoryPath() + QStringLiteral("/cloud_pull_catalog.db"));
    LogCapture log;
    // Does not throw: the run is dropped, its mark is cleared, and the resync key makes the next
    // pull a full one, which repairs the half-written catalogue.
    catalog().settle();
    EXPECT_FALSE(runPending());
    EXPECT_EQ(state(CatalogSyncService::kResyncKey), QStringLiteral("1"));
    EXPECT_TRUE(log.contains(QStringLiteral("an interrupted pull has lost its staged rows; the next pull is full")));
}

// When a pulled id is already held by a record without an odoo_id, the till's record moves to a
// free id and everything that names it follows. A record with an odoo_id is the same one as the
// cloud's and is merged in place.
TEST_F(CatalogSyncTest, ATillsOwnRecordsMoveOutOfThePulledIdsWithEverythingThatNamesThem)
{
    // Made on the till before it was enrolled: a product with its variant,
    // sold, moved, bought, counted and used in a recipe; a payment method used.
    const Json line{{"product_id", 1}, {"product_name", "House blend"}, {"variant_id", 11}};
    // Product 1 is the till's own and has to give way; product 2 was pulled before and stays.
    store().appendRecords("products", {Json{{"id", 1}, {"name", "House blend"}, {"list_price", 9.0}},
                                       Json{{"id", 2}, {"odoo_id", 2}, {"name", "Cake"}, {"qty_available", 4.0}}});
    store().appendRecords("product_variants", {Json{{"id", 11}, {"name", "House blend (L)"}, {"product_tmpl_id", 1}}});
    store().appendRecords("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}}});
    store().appendRecords("pos_orders", {Json{{"id", 1}, {"name", "Order 1"}, {"lines", Json::array({line})}}});
    store().appendRecords("product_moves",
                          {Json{{"id", 1}, {"product_id", 1}, {"variant_id", 11}, {"quantity", -1.0}}});
    store().appendRecords("purchase_orders", {Json{{"id", 1}, {"name", "Bill 1"}, {"lines", Json::array({line})}}});
    store().appendRecords("customer_invoices", {Json{{"id", 1}, {"name", "INV 1"}, {"lines", Json::array({line})}}});
    store().appendRecords("stock_adjustment_reports", {Json{{"id", 1}, {"lines", Json::array({line})}}});
    store().appendRecords("restaurant_bom", {Json{{"id", 1}, {"product_id", 1}, {"product_variant_id", 11}}});
    store().appendRecords("restaurant_bom_line", {Json{{"id", 1}, {"bom_id", 1}, {"ingredient_id", 1}}});
    store().appendRecords(
        "payments",
        {Json{{"id", 1}, {"payment_method_id", 1}, {"payment_lines", Json::array({Json{{"payment_method_id", 1}}})}}});
    // The ERP's own records of the same ids.
    cloud.putCatalogRow("products", cloudProduct(1, "ERP widget", 99));
    cloud.putCatalogRow("products", cloudProduct(2, "Cake"));
    cloud.putCatalogRow(
        "product_variants",
        Json{{"id", 11}, {"display_name", "ERP widget (L)"}, {"product_tmpl_id", Json::array({1, "W"})}});
    cloud.putCatalogRow("payment_methods", Json{{"id", 1}, {"name", "Bank"}});
    LogCapture log;

    catalog().sync();

    EXPECT_EQ((*row("products", 1))["name"], "ERP widget");
    EXPECT_EQ((*row("products", 1))["odoo_id"], 1);
    EXPECT_EQ((*row("products", 2))["qty_available"], 4.0) << "a pulled record is merged, not moved";
    // The 1 here means the ERP's product. If references were changed after the pulled rows were
    // written, this one would be turned into 3 by mistake.
    EXPECT_EQ((*row("product_variants", 11))["product_tmpl_id"], 1) << "the pulled variant names the ERP's product";
    EXPECT_EQ((*row("payment_methods", 1))["name"], "Bank");
    const std::vector<Json> blends = store().findRecords("products", "name", Json("House blend"));
    const std::vector<Json> larges = store().findRecords("product_variants", "name", Json("House blend (L)"));
    const std::vector<Json> cash = store().findRecords("payment_methods", "name", Json("Cash"));
    ASSERT_EQ(blends.size(), 1u);
    ASSERT_EQ(larges.size(), 1u);
    ASSERT_EQ(cash.size(), 1u);
    const Json product = blends[0]["id"];
    const Json variant = larges[0]["id"];
    const Json method = cash[0]["id"];
    // Pulled products 1 and 2 leave 3 as the first free id; in the same way variant 11 gives 12
    // and method 1 gives 2.
    EXPECT_EQ(product, 3) << "past every pulled id";
    EXPECT_EQ(variant, 12);
    EXPECT_EQ(method, 2);
    EXPECT_EQ(blends[0]["list_price"], 9.0);
    // The till's own variant moved as well, and it still names the till's own product under its
    // new id.
    EXPECT_EQ(larges[0]["product_tmpl_id"], product);
    for (const char* table : {"pos_orders", "purchase_orders", "customer_invoices", "stock_adjustment_reports"}) {
        const Json lines = (*row(table, 1))["lines"];
        EXPECT_EQ(lines[0]["product_id"], product) << table;
        EXPECT_EQ(lines[0]["variant_id"], variant) << table;
    }
    EXPECT_EQ((*row("product_moves", 1))["product_id"], product);
    EXPECT_EQ((*row("product_moves", 1))["variant_id"], variant);
    EXPECT_EQ((*row("restaurant_bom", 1))["product_id"], product);
    EXPECT_EQ((*row("restaurant_bom", 1))["product_variant_id"], variant);
    EXPECT_EQ((*row("restaurant_bom_line", 1))["ingredient_id"], product);
    // A payment names its method twice, in a field and in its payment lines; both must follow.
    EXPECT_EQ((*row("payments", 1))["payment_method_id"], method);
    EXPECT_EQ((*row("payments", 1))["payment_lines"][0]["payment_method_id"], method);
    EXPECT_TRUE(log.contains(QStringLiteral("the till's own products record 1 (\"House blend\") moved to id 3")));

    // Once the pulled records hold their ids, a later pull moves nothing.
    catalog().syncFullNow();
    // ERP widget, Cake and House blend. The moved product still has no odoo_id, so the full pull
    // does not prune it, and its id no longer meets a pulled one.
    EXPECT_EQ(store().countRecords("products"), 3u);
    EXPECT_EQ(store().findRecords("products", "name", Json("House blend")).at(0)["id"], product);
}

TEST_F(CatalogSyncTest, ManyOwnRecordsMoveInOneReadOfTheTillsHistory)
{
    // A till used on its own for a while, then enrolled: its products hold
    // the ERP's ids, and one order in ten names several of them (the rest
    // name products it made later, past the ERP's ids).
    constexpr long long kProducts = 300;
    constexpr long long kOrders = 10000;
    std::vector<Json> products;
    for (long long id = 1; id <= kProducts; ++id)
        products.push_back(Json{{"id", id}, {"name", "Own " + std::to_string(id)}});
    store().appendRecords("products", products);
    const auto soldIn = [](long long order, int line) {
        return order % 10 == 0 ? (order + line) % kProducts + 1 : 5000 + order % 7;
    };
    std::vector<Json> orders;
    for (long long id = 1; id <= kOrders; ++id) {
        Json lines = Json::array();
        for (int l = 0; l < 4; ++l) lines.push_back(Json{{"product_id", soldIn(id, l)}, {"qty", 1}});
        orders.push_back(Json{{"id", id}, {"name", "Order " + std::to_string(id)}, {"lines", lines}});
    }
    store().appendRecords("pos_orders", orders);
    for (long long id = 1; id <= kProducts; ++id) cloud.putCatalogRow("products", cloudProduct(id, "ERP"));

    // The pull is one unit: a sale waits for all of it. With one read of
    // the orders it takes a few seconds at most, on a loaded machine or
    // under the sanitizers; with a read per moved product, 300 of them, it
    // takes minutes.
    QElapsedTimer took;
    took.start();
    catalog().sync();
    // A wide limit on purpose: it has to tell seconds from minutes, not to measure speed.
    EXPECT_LT(took.elapsed(), 12000) << "the orders are read through once, not once per moved product";

    // All 300 pulled products are stored under their ids, so each of the till's own had to move.
    EXPECT_EQ(store().countRecords("products", "name", Json("ERP")), static_cast<std::size_t>(kProducts));
    // 10, 5000 and 10000 can be divided by ten and name moved products; 7 is one of the orders
    // that must be left as they were.
    for (const long long order : {10LL, kOrders / 2, kOrders, 7LL}) {
        const Json lines = (*row("pos_orders", order))["lines"];
        for (int l = 0; l < 4; ++l) {
            const Json sold = lines[static_cast<std::size_t>(l)]["product_id"];
            ASSERT_TRUE(sold.is_number_integer()) << order;
            if (order % 10 != 0) {
                EXPECT_EQ(sold, soldIn(order, l)) << "order " << order << " names no moved product";
                continue;
            }
            EXPECT_EQ((*row("products", sold.get<long long>()))["name"], "Own " + std::to_string(soldIn(order, l)))
                << "order " << order << " line " << l;
        }
    }
}

}  // namespace
