/*
 * Checks where the cash categories come from: the cloud's list once it has been read, before that
 * the built-in ones. A refresh that brings a usable list writes it with its time into the store's
 * migration state, where a later service finds it. Listing can start a refresh on another thread,
 * while refreshIfDue gives its outcome to the caller. A test therefore sets answer and refuse
 * before it calls the service, and lets a running refresh end before it changes them.
 */
#include "core/shifts/cash_category_service.h"
#include "core/cloud_seams/cloud_cash_categories.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "support/temp_data_folder.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList namesOf(const std::vector<CashCategory>& categories)
{
    QStringList names;
    for (const CashCategory& c : categories) names << c.name;
    return names;
}

// The category service on a temporary store; the cloud answers with `answer`
// (or throws when `refuse` is set) and counts its requests.
struct CashCategoryTest : ::testing::Test {
    static inline const QDateTime kNow{QDate(2024, 3, 5), QTime(15, 0)};

    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    CloudCashCategories cloud;
    std::optional<Json> answer = Json{{"categories", Json::array()}};
    bool refuse = false;
    // Atomic because the fetch can run on the refresh's own thread while the test reads the count.
    std::atomic<int> requests{0};

    void SetUp() override
    {
        Clock::setFixed(kNow);
        store.initialize();
        cloud.setFetch([this]() -> std::optional<Json> {
            ++requests;
            if (refuse) throw PosError(QStringLiteral("http_500"));
            return answer;
        });
    }
    void TearDown() override { Clock::reset(); }

    void cacheWritten(const QDateTime& at, const Json& categories)
    {
        store.setMigrationState(QString::fromLatin1(CashCategoryService::kCacheKey),
                                QString::fromStdString(categories.dump()));
        store.setMigrationState(QString::fromLatin1(CashCategoryService::kCachedAtKey), Time::toLocalIso(at));
    }

    // Misc has no direction, and two entries share sort_order 5, for the checks of the default
    // direction and of the order.
    static Json cloudList()
    {
        return Json::array({Json{{"code", "fuel"}, {"name", "Fuel"}, {"direction", "out"}, {"sort_order", 5}},
                            Json{{"code", "tips"}, {"name", "Tips"}, {"direction", "in"}, {"sort_order", 1}},
                            Json{{"code", "misc"}, {"name", "Misc"}, {"sort_order", 5}}});
    }
};

TEST_F(CashCategoryTest, ATillThatNeverReadTheCloudListFilesUnderTheBuiltInNine)
{
    cloud.setFetch({});
    CashCategoryService service(store, cloud);
    EXPECT_EQ(namesOf(service.forDirection("in")), (QStringList{"Cash Float / Top-up", "Other Cash In"}));
    EXPECT_EQ(namesOf(service.forDirection("out")),
              (QStringList{"Transportation", "Cleaning", "Maintenance", "Office Supplies", "Utilities",
                           "Other Petty Cash", "Safe Drop / Transfer Out"}));
    // The direction is matched with its case; another spelling gives an empty list, not an error.
    EXPECT_TRUE(service.forDirection("OUT").empty());
    EXPECT_FALSE(service.refreshing());
}

TEST_F(CashCategoryTest, TheRefreshIsDueAfterSixHours)
{
    // The limit itself counts as due: after five hours the cache still serves, at exactly six the
    // cloud is asked.
    const struct {
        const char* name;
        qint64 hoursAgo;
        bool asks;
    } cases[] = {{"five hours", 5, false}, {"six hours", 6, true}, {"a day", 24, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        requests = 0;
        answer = Json{{"categories", cloudList()}};
        // The cache holds a single built-in category, so the result tells the sources apart:
        // Transportation alone is the cache, nine names would be the built-in list, and three are
        // the cloud's.
        cacheWritten(kNow.addSecs(-c.hoursAgo * 3600), Json::array({CashCategory::builtIns()[0].toJson()}));
        CashCategoryService service(store, cloud);
        EXPECT_EQ(service.refreshIfDue(), c.asks);
        EXPECT_EQ(requests.load(), c.asks ? 1 : 0);
        EXPECT_EQ(namesOf(service.all()),
                  c.asks ? (QStringList{"Fuel", "Tips", "Misc"}) : QStringList{"Transportation"});
    }
}

TEST_F(CashCategoryTest, ARefreshKeepsTheCloudListInOrderWithItsTime)
{
    answer = Json{{"categories", cloudList()}};
    CashCategoryService service(store, cloud);
    ASSERT_TRUE(service.refreshIfDue());
    EXPECT_EQ(store.migrationState(QString::fromLatin1(CashCategoryService::kCachedAtKey)), "2024-03-05T15:00:00.000");
    // The stored list is the cloud's own with one change: Misc is written with the direction out
    // that it came without.
    Json expected = cloudList();
    expected[2] = Json{{"code", "misc"}, {"name", "Misc"}, {"direction", "out"}, {"sort_order", 5}};
    EXPECT_EQ(
        JsonText::parseLimited(store.migrationState(QString::fromLatin1(CashCategoryService::kCacheKey))->toUtf8()),
        expected);
    // A category without a direction is filed as out; equal sort orders keep the cloud's order.
    EXPECT_EQ(namesOf(service.forDirection("out")), (QStringList{"Fuel", "Misc"}));
    EXPECT_FALSE(service.refreshDue());

    // A later run reads the cache.
    CashCategoryService later(store, cloud);
    EXPECT_EQ(namesOf(later.forDirection("in")), QStringList{"Tips"});
    EXPECT_EQ(requests.load(), 1);
}

TEST_F(CashCategoryTest, AnUnusableAnswerLeavesWhatTheTillHas)
{
    // Seven hours is past the six-hour limit, so a refresh is due in each case. The till stays due
    // afterwards because a failed refresh does not move the time.
    const QDateTime stamp = kNow.addSecs(-7 * 3600);
    // A single bad category makes the whole answer unusable. Of the two sort orders, 3e9 passes
    // 2147483647, the largest 32-bit int, but would fit a 64-bit one; 1e300 fits neither.
    const struct {
        const char* name;
        std::optional<Json> answer;
        bool refuse;
    } cases[] = {
        {"empty list", Json{{"categories", Json::array()}}, false},
        {"no list", Json::object(), false},
        {"no token", std::nullopt, false},
        {"refused", Json::object(), true},
        {"category without a name", Json{{"categories", Json::array({Json{{"code", "x"}}})}}, false},
        {"not a list", Json{{"categories", "fuel"}}, false},
        {"sort order beyond what the till counts",
         Json{{"categories", Json::array({Json{{"code", "x"}, {"name", "X"}, {"sort_order", 1e300}}})}}, false},
        {"sort order past the largest int",
         Json{{"categories", Json::array({Json{{"code", "x"}, {"name", "X"}, {"sort_order", 3e9}}})}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cacheWritten(stamp, Json::array({Json{{"code", "old"}, {"name", "Old"}, {"direction", "in"}}}));
        answer = c.answer;
        refuse = c.refuse;
        CashCategoryService service(store, cloud);
        EXPECT_EQ(namesOf(service.forDirection("in")), QStringList{"Old"});
        EXPECT_FALSE(service.refreshIfDue());
        EXPECT_EQ(namesOf(service.forDirection("in")), QStringList{"Old"});
        EXPECT_EQ(store.migrationState(QString::fromLatin1(CashCategoryService::kCachedAtKey)),
                  Time::toLocalIso(stamp));
        EXPECT_TRUE(service.refreshDue());
        // Listing may have started a refresh of its own. It must end before the next case changes
        // answer and refuse, which the fetch reads without a lock.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service.refreshing(); }, 5000));
    }
}

TEST_F(CashCategoryTest, ACloudNameLosesTheControlsThatTurnItsDirection)
{
    answer = Json{{"categories", Json::array({Json{{"code", "fuel"}, {"name", "\u202eFuel\u2066 tax\u2069"}}})}};
    CashCategoryService service(store, cloud);
    // U+202E, U+2066 and U+2069 steer the direction in which text is shown and are invisible
    // themselves; left in, they could make a name display in another order. The letters and the
    // space stay.
    ASSERT_TRUE(service.refreshIfDue());
    EXPECT_EQ(namesOf(service.forDirection("out")), QStringList{"Fuel tax"});
    EXPECT_EQ(namesOf(CashCategoryService(store, cloud).forDirection("out")), QStringList{"Fuel tax"});
}

TEST_F(CashCategoryTest, AnUnreadableCacheCountsAsNone)
{
    cloud.setFetch({});
    // The text lacks its closing bracket, so it does not parse, and the till falls back to the
    // built-in nine instead of failing.
    store.setMigrationState(QString::fromLatin1(CashCategoryService::kCacheKey), QStringLiteral("[{\"code\": 1}"));
    CashCategoryService service(store, cloud);
    EXPECT_EQ(service.all().size(), 9u);
}

TEST_F(CashCategoryTest, AListStartsADueRefreshOffTheCallingThreadAndDoesNotWaitForIt)
{
    answer = Json{{"categories", cloudList()}};
    CashCategoryService service(store, cloud);
    QSignalSpy changed(&service, &CashCategoryService::categoriesChanged);
    QSignalSpy finished(&service, &CashCategoryService::refreshFinished);
    // Until the refresh is back, the list is the one the till has.
    const auto first = service.all();
    // Either size is right, since the refresh may finish before the list is taken: nine built-in
    // or three from the cloud.
    EXPECT_TRUE(first.size() == 9u || first.size() == 3u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
    EXPECT_EQ(changed.count(), 1);
    // The full list keeps the cloud's order and is not sorted: Tips with sort_order 1 stays
    // between the two with 5.
    EXPECT_EQ(namesOf(service.all()), (QStringList{"Fuel", "Tips", "Misc"}));
    // Not due again: no second request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.refreshing(); }, 5000));
    EXPECT_EQ(requests.load(), 1);
}

}  // namespace
