/*
 * Checks how branch stock gets from the cloud to the till and when it blocks a sale. The rules
 * test feeds StockRules directly with type, quantity and age. The others run StockSyncService
 * against a scripted cloud double and read back the product and stock tables, the settings, the
 * cache and the sync state. A first sync pulls the full list page by page; later ones ask for a
 * delta, which may send the till back to a full pull. The stored version marks a completed pull,
 * so a failed one must leave it, the figures and the settings as they were.
 */
#include "core/cloud_seams/stock_cache.h"
#include "core/cloud_seams/stock_rules.h"
#include "core/cloud_sync/stock_sync_service.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/settings/settings_service.h"
#include "sync_fixture.h"

#include <QTimeZone>
#include <atomic>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Lets a failed comparison print a word instead of a bare enum value. The switch has no default,
// so a compiler can warn when a new state is not handled; the question mark covers a value outside
// the enum.
const char* nameOf(StockAvailability a)
{
    switch (a) {
        case StockAvailability::unknown:
            return "unknown";
        case StockAvailability::notTracked:
            return "notTracked";
        case StockAvailability::inStock:
            return "inStock";
        case StockAvailability::blocked:
            return "blocked";
    }
    return "?";
}

TEST(StockRulesTest, TypeStorableQuantityAndAgeDecide)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* type;
        bool storable;
        std::optional<double> qty;
        qint64 ageSeconds;  // how long ago synced_at lies; negative: in the future
        StockAvailability expected;
    };
    // Type and the storable flag come before quantity and age: a service is notTracked even at
    // 86401 seconds. A figure holds for 86400 seconds inclusive, and one second more makes it
    // unknown. A time in the future still counts as fresh. Zero, negative and NaN quantities
    // block, whereas a missing quantity is unknown and does not.
    const Case cases[] = {
        {"consu", true, 3.0, 60, StockAvailability::inStock},
        {"consu", true, 0.0, 60, StockAvailability::blocked},
        {"consu", true, -2.0, 60, StockAvailability::blocked},
        {"consu", true, nan, 60, StockAvailability::blocked},
        {"consu", true, std::nullopt, 60, StockAvailability::unknown},
        {"consu", false, 0.0, 60, StockAvailability::notTracked},
        {"service", true, 0.0, 60, StockAvailability::notTracked},
        {"", true, 0.0, 60, StockAvailability::notTracked},
        {"consu", true, 0.0, 86400, StockAvailability::blocked},
        {"consu", true, 5.0, 86400, StockAvailability::inStock},
        {"consu", true, 0.0, 86401, StockAvailability::unknown},
        {"consu", true, 0.0, -3600, StockAvailability::blocked},
        {"service", false, 0.0, 86401, StockAvailability::notTracked},
    };
    for (const Case& c : cases) {
        // The age is subtracted from now, so 60 gives a minute ago and -3600 gives an hour ahead.
        const auto got =
            StockRules::evaluate(c.storable, now, QString::fromLatin1(c.type), c.qty, now.addSecs(-c.ageSeconds));
        EXPECT_EQ(nameOf(got), nameOf(c.expected)) << c.type << " " << c.storable << " " << c.ageSeconds;
    }
    // A quantity without a valid sync time has no age to judge, so it is unknown even though 1.0
    // would be in stock. The same goes for a product with no row at all.
    EXPECT_EQ(StockRules::evaluate(true, now, QStringLiteral("consu"), 1.0, QDateTime()), StockAvailability::unknown);
    EXPECT_EQ(StockRules::fromRow(std::nullopt), StockAvailability::unknown);
}

class StockSyncTest : public SyncFixture {
protected:
    StockSyncService& stock() { return graph().stockSync; }
    StockCache& cache() { return graph().stockCache; }
    SettingsService& settings() { return graph().settings; }
    // Reads one value of the sync state, such as the version or the reflected sequence. It is
    // empty as long as none has been stored.
    std::optional<QString> state(const char* key) { return store().migrationState(QString::fromLatin1(key)); }
    // A missing product comes back as null. Indexing that yields null again, so a comparison fails
    // as a normal check instead of throwing.
    Json product(long long id) { return store().findRecord("products", id).value_or(Json()); }

    // Builds one stock item as the cloud sends it. A null quantity leaves the key out altogether,
    // and since qty is Json a test can also pass text to make the item malformed.
    static Json item(long long id, Json qty, bool storable = true, const char* type = "consu")
    {
        Json i{{"id", id}, {"is_storable", storable}, {"type", type}};
        if (!qty.is_null()) i["qty"] = qty;
        return i;
    }
};

TEST_F(StockSyncTest, AFullPullWritesFiguresVariantsSettingsAndTheCache)
{
    store().appendRecords("products", {Json{{"id", 1}, {"name", "Tea"}}, Json{{"id", 2}, {"name", "Cake"}},
                                       Json{{"id", 3}, {"name", "Repair"}}});
    store().appendRecords("product_variants", {Json{{"id", 11}, {"product_tmpl_id", 1}}});
    Json tea = item(1, 7.5);
    // Variant 11 exists in the store and takes its own quantity of 2; variant 99 does not exist
    // there and must be passed over.
    tea["variants"] = Json::array({Json{{"id", 11}, {"qty", 2}}, Json{{"id", 99}, {"qty", 1}}});
    cloud.putStockItem(tea);
    cloud.putStockItem(item(2, nullptr));
    cloud.putStockItem(item(3, 0, false, "service"));
    // Several of these values are not stored as sent: the position left becomes before, the
    // country sa becomes SA, and the 300-character phone is cut to kMaxCompanyText. Nine decimals
    // are out of range, so the setting reads 2.
    cloud.setStockExtras(Json{{"pos_config_id", 4},
                              {"reflects_ops_through_seq", 0},
                              {"currency", {{"code", "SAR"}, {"decimal_places", 9}, {"position", "left"}}},
                              {"company",
                               {{"name", "Acme Trading"},
                                {"street", "King Rd"},
                                {"city", "Riyadh"},
                                {"country_code", "sa"},
                                {"vat", "300000000000003"},
                                {"phone", std::string(300, '5')}}}});

    stock().sync();

    EXPECT_EQ(state(StockSyncService::kVersionKey), QString::number(cloud.stockVersion()));
    EXPECT_EQ(store().findRecord("product_variants", 11)->value("qty_available", Json()), 2.0);
    EXPECT_FALSE(store().findRecord("product_variants", 99)) << "an unknown variant is not created";
    EXPECT_EQ(product(1)["qty_available"], 7.5);
    // Item 2 was sent without a quantity. For a tracked product that is stored as 0, which is why
    // the cache blocks it below.
    EXPECT_EQ(product(2)["qty_available"], 0.0);
    const Json figure = *store().findRecord("product_stock", 2);
    EXPECT_EQ(figure["qty"], 0.0);
    EXPECT_EQ(figure["product_type"], "consu");
    EXPECT_EQ(figure["synced_at"], "2026-03-01T09:00:00.000Z");

    EXPECT_TRUE(cache().isLoaded());
    // The first argument is the ERP id and the second the till's own product id. With no ERP id
    // the lookup goes by the second.
    EXPECT_EQ(cache().availabilityFor(std::nullopt, 1), StockAvailability::inStock);
    EXPECT_EQ(cache().availabilityFor(std::nullopt, 2), StockAvailability::blocked);
    EXPECT_EQ(cache().availabilityFor(3, 77), StockAvailability::notTracked) << "the ERP id comes first";
    EXPECT_EQ(cache().availabilityFor(std::nullopt, 4), StockAvailability::unknown);
    EXPECT_EQ(cache().quantityFor(std::nullopt, 1), 7.5);
    // Product 3 is a service, so it has no quantity to show, although the cloud sent 0 for it.
    EXPECT_EQ(cache().quantityFor(std::nullopt, 3), std::nullopt);
    // This is 86401 seconds, one past the limit. No sync runs in between, so the cache must judge
    // the age when it is asked, not when it was loaded.
    advance(std::chrono::hours(24) + std::chrono::seconds(1));
    EXPECT_EQ(cache().availabilityFor(std::nullopt, 2), StockAvailability::unknown) << "a stale figure never blocks";

    EXPECT_EQ(settings().getBranchPosConfigId(), 4);
    EXPECT_EQ(settings().getServerCurrencyCode(), QStringLiteral("SAR"));
    EXPECT_EQ(settings().getCurrencySymbol(), QStringLiteral("SAR")) << "no symbol: the code";
    EXPECT_EQ(settings().getCurrencyDecimals(), 2) << "decimals outside 0 to 6";
    EXPECT_EQ(settings().getCurrencyPosition(), QStringLiteral("before"));
    EXPECT_EQ(graph().currencyFormat.format(3), QStringLiteral("SAR 3.00"));
    EXPECT_EQ(settings().getBusinessName(), QStringLiteral("Acme Trading"));
    EXPECT_EQ(settings().getBusinessAddress(), QStringLiteral("King Rd, Riyadh"));
    EXPECT_EQ(settings().getSelectedCountry().countryCode, QStringLiteral("SA"));
    EXPECT_EQ(settings().getServerCompany()->phone.size(), StockSyncService::kMaxCompanyText);
}

TEST_F(StockSyncTest, DeltasFollowTheirRules)
{
    cloud.putStockItem(item(1, 5));
    // Sets the baseline for the steps below: figure 5, reflected sequence 2 and config id 4. Each
    // step then sends other values to show which of them get through.
    cloud.setStockExtras(Json{{"reflects_ops_through_seq", 2}, {"pos_config_id", 4}});
    stock().sync();
    ASSERT_EQ(state(StockSyncService::kReflectsSeqKey), QStringLiteral("2"));

    // An unmapped warehouse writes nothing at all.
    cloud.setStockExtras(Json{{"warehouse_unmapped", true}, {"pos_config_id", 8}, {"reflects_ops_through_seq", 5}});
    cloud.putStockItem(item(1, 9));
    const QString version = *state(StockSyncService::kVersionKey);
    stock().sync();
    EXPECT_EQ(state(StockSyncService::kVersionKey), version);
    EXPECT_EQ(settings().getBranchPosConfigId(), 4);
    EXPECT_EQ(store().findRecord("product_stock", 1)->value("qty", 0.0), 5.0);

    // An empty delta stores the version and the settings, not the reflected sequence.
    cloud.setStockExtras(Json{{"warehouse_unmapped", nullptr}, {"pos_config_id", 8}});
    // This fixed reply replaces the double's own delta. It has no items, so its sequence 7 has no
    // figures to describe and the stored 2 stays, while version 40 and config id 9 are taken over.
    cloud.answer(
        "/pos/stock/delta", 200,
        Json{{"version", 40}, {"items", Json::array()}, {"reflects_ops_through_seq", 7}, {"pos_config_id", 9}}.dump());
    stock().sync();
    EXPECT_EQ(state(StockSyncService::kVersionKey), QStringLiteral("40"));
    EXPECT_EQ(state(StockSyncService::kReflectsSeqKey), QStringLiteral("2"));
    EXPECT_EQ(settings().getBranchPosConfigId(), 9);

    // A resync keeps the delta's settings and reflected sequence, then pulls full.
    cloud.answer("/pos/stock/delta", 200,
                 Json{{"full_resync_required", true},
                      {"items", Json::array({item(1, 1)})},
                      {"reflects_ops_through_seq", 6},
                      {"pos_config_id", -1}}
                     .dump());
    // The config id 8 set earlier is still among the extras and goes out with the full page. The
    // null sequence leaves the delta's 6 in place.
    cloud.setStockExtras(Json{{"reflects_ops_through_seq", nullptr}});
    stock().sync();
    EXPECT_EQ(state(StockSyncService::kReflectsSeqKey), QStringLiteral("6"));
    EXPECT_EQ(settings().getBranchPosConfigId(), 8) << "the full page's id; -1 changed nothing";
    EXPECT_EQ(store().findRecord("product_stock", 1)->value("qty", 0.0), 9.0) << "the full pull's figure";
    EXPECT_EQ(state(StockSyncService::kVersionKey), QString::number(cloud.stockVersion()));
    // The two are the very first sync and the resync; the syncs in between got by with the delta.
    EXPECT_EQ(cloud.requestsTo("/pos/stock/full").size(), 2u);
}

TEST_F(StockSyncTest, OnlyChangedProductsAndNewlyReflectedSalesAndRefundsGetNewWorkingStock)
{
    store().appendRecords("products", {Json{{"id", 1}}, Json{{"id", 2}}, Json{{"id", 3}}, Json{{"id", 4}}});
    // A sale of product 3 and a refund of product 4 before the first pull, not yet in the server's figures.
    const std::string movedAt = Time::toLocalIso(Clock::now().addSecs(-60)).toStdString();
    store().appendRecords("product_moves", {Json{{"id", 1},
                                                 {"product_id", 3},
                                                 {"quantity", -1.0},
                                                 {"move_type", "sale"},
                                                 {"reference_name", "Order 00001"},
                                                 {"move_date", movedAt}},
                                            Json{{"id", 2},
                                                 {"product_id", 4},
                                                 {"quantity", 2.0},
                                                 {"move_type", "refund"},
                                                 {"reference_name", "Order 00002"},
                                                 {"move_date", movedAt}}});
    // The outbox gives each stock move its place in the sequence: the move's reference_name equals
    // the order_ref of an operation. Order 00001 is thus at 3 and Order 00002 at 4, both beyond
    // the 2 that the first pull's figures reflect.
    store().appendRecords("pos_cloud_outbox", {Json{{"id", 1},
                                                    {"client_op_id", "op-1"},
                                                    {"op_type", "pos.order.paid"},
                                                    {"seq", 3},
                                                    {"status", "posted"},
                                                    {"payload", {{"order_ref", "Order 00001"}}}},
                                               Json{{"id", 2},
                                                    {"client_op_id", "op-2"},
                                                    {"op_type", "pos.order.refunded"},
                                                    {"seq", 4},
                                                    {"status", "posted"},
                                                    {"payload", {{"order_ref", "Order 00002"}}}}});
    for (long long id = 1; id <= 4; ++id) cloud.putStockItem(item(id, 10));
    cloud.setStockExtras(Json{{"reflects_ops_through_seq", 2}});
    stock().sync();
    // The till adds the moves that the server has not counted: 10 - 1 = 9 for the sale and 10 + 2
    // = 12 for the refund.
    ASSERT_EQ(product(3)["qty_available"], 9.0) << "the sale is not in the figure yet";
    ASSERT_EQ(product(4)["qty_available"], 12.0) << "the refund is not in the figure yet";
    // Plants a value that no pull would produce. If the next sync rewrote product 2, the -100
    // would turn into 10.
    store().mergeRecord("products", 2, Json{{"qty_available", -100.0}});
    const int revision = cache().revision();

    advance(std::chrono::minutes(5));
    cloud.putStockItem(item(1, 4));
    // Raising the sequence from 2 to 4 covers both operations. Products 3 and 4 must be worked out
    // again although only product 1 gets a new figure; otherwise the sale and the refund would be
    // counted twice.
    cloud.setStockExtras(Json{{"reflects_ops_through_seq", 4}});
    stock().sync();

    EXPECT_EQ(product(1)["qty_available"], 4.0);
    EXPECT_EQ(product(2)["qty_available"], -100.0) << "an unchanged figure is left alone";
    EXPECT_EQ(product(3)["qty_available"], 10.0) << "the figure holds the sale now";
    EXPECT_EQ(product(4)["qty_available"], 10.0) << "the figure holds the refund now";
    // One sync raises the revision by exactly one, however many products it touches.
    EXPECT_EQ(cache().revision(), revision + 1);
    EXPECT_EQ(cache().availabilityFor(std::nullopt, 1), StockAvailability::inStock);
}

TEST_F(StockSyncTest, AMalformedOrFailedPullKeepsTheVersion)
{
    Json tooMany = Json::array();
    for (int i = 1; i <= 1001; ++i) tooMany.push_back(item(i, 1));
    // These are a page of 1001 items, a quantity that is text, an empty page that keeps naming the
    // same next cursor, and items given as an object. The third would loop for ever if the cursor
    // were simply followed.
    const std::string bodies[] = {
        Json{{"version", 5}, {"items", tooMany}}.dump(),
        Json{{"version", 5}, {"items", Json::array({item(1, "many")})}}.dump(),
        Json{{"version", 5}, {"items", Json::array()}, {"next_cursor", "same"}}.dump(),
        Json{{"version", 5}, {"items", Json::object()}}.dump(),
    };
    for (const std::string& body : bodies) {
        cloud.answer("/pos/stock/full", 200, body);
        EXPECT_THROW(stock().sync(), PosError) << body.substr(0, 100);
        // With no version stored, the next sync has to start with a full pull again, which is why
        // each body is asked for in turn.
        EXPECT_FALSE(state(StockSyncService::kVersionKey));
    }
    cloud.clearAnswer("/pos/stock/full");

    // A peer that pages for ever, one new item and another company a page.
    std::atomic<int> pages{0};
    cloud.answerWith("/pos/stock/full", [&](const std::string&) {
        const int n = ++pages;
        return Json{{"version", 5},
                    {"company", {{"name", "Page " + std::to_string(n)}}},
                    {"items", Json::array({item(n, 1)})},
                    {"next_cursor", "page-" + std::to_string(n)}}
            .dump();
    });
    // Each page is valid, brings a new item and names a new cursor, so only the limit on the
    // number of pages can end this pull.
    EXPECT_EQ(refusalOf([&] { stock().sync(); }), "The cloud's branch stock is too large to pull: more than 600 pages");
    EXPECT_EQ(pages.load(), CloudReply::kMaxPages);
    // 600 good pages were read before the refusal, yet no figure and no company was stored: what
    // the pages bring is held back until the last one has arrived.
    EXPECT_EQ(store().countRecords("product_stock"), 0u);
    EXPECT_FALSE(graph().settings.getServerCompany());
    EXPECT_FALSE(state(StockSyncService::kVersionKey));
    cloud.clearAnswer("/pos/stock/full");

    cloud.pushFaults("/pos/stock/full", {CloudDouble::Fault::stall});
    // A stall this long makes the pull fail with a PosError, unlike the 200 ms in the receivables
    // test, which is waited out.
    cloud.setStallMs(3000);
    EXPECT_THROW(stock().sync(), PosError);
    EXPECT_FALSE(state(StockSyncService::kVersionKey));
    EXPECT_FALSE(cache().isLoaded());
}

TEST_F(StockSyncTest, ARefusedPullWritesNoFigureNorSettingAndPrintedTextsLoseTheirDirectionControls)
{
    // 1100 items do not fit on one page, so a full pull has a second page that can fail after a
    // good first one.
    for (long long id = 1; id <= 1100; ++id) cloud.putStockItem(item(id, 5));
    cloud.setStockExtras(Json{{"pos_config_id", 4}, {"company", {{"name", "Acme Trading"}}}});
    stock().sync();
    ASSERT_EQ(settings().getBusinessName(), QStringLiteral("Acme Trading"));
    const std::optional<QString> version = state(StockSyncService::kVersionKey);
    // The next answers carry another company and new figures, and fail further on.
    const Json evil{{"pos_config_id", 9}, {"company", {{"name", "EVIL \u202eSHOP"}}}};
    cloud.setStockExtras(evil);
    // The stored figures are 5, so a single row with 9 after a refusal would show that part of the
    // pull was written.
    for (long long id = 1; id <= 1100; ++id) cloud.putStockItem(item(id, 9));
    // With 1000 items on the first page, item 1050 is the fiftieth on the second. Its index there
    // is 49, as the expected errors say.
    cloud.putStockItem(item(1050, "many"));
    Json delta = evil;
    delta["version"] = 99;
    // The first item is valid and only the second is malformed, so this catches a sync that writes
    // items as it reads them.
    delta["items"] = Json::array({item(1, 9), item(2, "many")});
    Json beyond = evil;
    // This id is one above the largest allowed, 9007199254740991. Beyond that a double can no
    // longer tell all neighbouring integers apart.
    beyond["items"] = Json::array({item(9007199254740992LL, 9)});
    // A delta that sends the till to the full pull, whose page 2 then fails.
    Json resync = evil;
    resync["full_resync_required"] = true;
    // A resync normally keeps the delta's sequence and settings, as DeltasFollowTheirRules shows.
    // Here the full pull behind it fails, so neither 77 nor the other company may be stored.
    resync["reflects_ops_through_seq"] = 77;
    resync["items"] = Json::array({item(1, 9)});
    struct Case {
        const char* what;
        std::optional<std::string> deltaBody;  // none: a full pull
        std::string error;
    };
    const Case cases[] = {
        {"page 2 malformed", std::nullopt, "The cloud's reply is malformed: items[49].qty"},
        {"a malformed delta", delta.dump(), "The cloud's reply is malformed: items[1].qty"},
        {"an id beyond the largest", beyond.dump(),
         "The cloud's reply is malformed: items[0].id is beyond the largest id, 9007199254740991"},
        {"a full pull asked for by the delta", resync.dump(), "The cloud's reply is malformed: items[49].qty"},
    };
    const std::optional<QString> reflects = state(StockSyncService::kReflectsSeqKey);
    for (const Case& c : cases) {
        if (c.deltaBody) cloud.answer("/pos/stock/delta", 200, *c.deltaBody);
        // A version is already stored, so sync() asks for the delta; the case without a delta body
        // needs syncFullNow() to reach the pages.
        EXPECT_EQ(refusalOf([&] { c.deltaBody ? stock().sync() : stock().syncFullNow(); }), c.error) << c.what;
        cloud.clearAnswer("/pos/stock/delta");
        EXPECT_EQ(settings().getBusinessName(), QStringLiteral("Acme Trading")) << c.what;
        EXPECT_EQ(settings().getBranchPosConfigId(), 4) << c.what;
        EXPECT_EQ(state(StockSyncService::kVersionKey), version) << c.what;
        EXPECT_EQ(state(StockSyncService::kReflectsSeqKey), reflects) << c.what;
        EXPECT_EQ(store().countRecords("product_stock", "qty", Json(9.0)), 0u) << c.what;
    }

    // Mending the one bad item lets the same pull through. All 1100 figures and the new company
    // arrive together, which shows that nothing else had held them back.
    cloud.putStockItem(item(1050, 9));
    stock().syncFullNow();
    EXPECT_EQ(settings().getBusinessName(), QStringLiteral("EVIL SHOP"));
    EXPECT_EQ(settings().getServerCompany()->name, QStringLiteral("EVIL SHOP"));
    EXPECT_EQ(store().countRecords("product_stock", "qty", Json(9.0)), 1100u);
}

}  // namespace
