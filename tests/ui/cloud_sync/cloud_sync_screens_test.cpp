/*
 * Checks the sync indicator and the sync inventory screen, each from its data to what the user
 * reads. Most indicator tests use a fake backend whose counts the test sets, and wait for the
 * first read before looking. One test runs the indicator on real services against a double of the
 * older cloud. The inventory tests write outbox rows into a fresh enrolled till under a fixed
 * clock, open the screen and read its values by section and label. The last suite saves pictures
 * of both in each language and look.
 */
#include "core/cloud_seams/cloud_status_feed.h"
#include "core/cloud_sync/sync_services.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/l10n/localizations_scope.h"
#include "support/look_setup.h"
#include "support/older_cloud_double.h"
#include "support/screenshots.h"
#include "support/test_graph.h"
#include "ui/backup/data_recovery_screen.h"
#include "ui/cloud_sync/cloud_sync_screens_registration.h"
#include "ui/cloud_sync/pos_inventory_screen.h"
#include "ui/shell/app_launcher_screen.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/sync_warning_indicator.h"

#include "ui/widgets/bidi_text.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <atomic>
#include <cmath>
#include <future>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An upper bound only: qWaitFor returns as soon as its condition holds, so a passing test does not
// spend it.
constexpr int kCloudScreensWaitMs = 10000;

using Counts = SyncWarningIndicator::Backend::Counts;

// The numbers come in the order queued, accepted, failed, dead, so healthOf(C::online, 3, 2, 0, 0)
// is three queued and two accepted.
PosSyncHealth healthOf(PosConnectionState connection, int queued, int accepted, int failed, int dead)
{
    PosSyncHealth h;
    h.connection = connection;
    h.queued = queued;
    h.accepted = accepted;
    h.failed = failed;
    h.dead = dead;
    return h;
}

// A backend that answers the counts the test sets and counts the taps; a
// sync can be held until the test lets it go.
struct FakeIndicatorBackend {
    // Shared, because the backend's lambdas hold copies of these pointers: a test can change the
    // counts after the indicator is built, and the indicator can outlive the fake it came from.
    std::shared_ptr<Counts> counts = std::make_shared<Counts>();
    // Atomic, since syncNow runs on another thread than the test that reads the number.
    std::shared_ptr<std::atomic<int>> syncs = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<int> opened = std::make_shared<int>(0);
    // A default shared_future is not valid, so a sync returns at once unless a test puts a real
    // one here.
    std::shared_ptr<std::shared_future<void>> hold = std::make_shared<std::shared_future<void>>();

    SyncWarningIndicator::Backend backend() const
    {
        SyncWarningIndicator::Backend b;
        b.load = [c = counts] { return *c; };
        b.syncNow = [s = syncs, h = hold] {
            ++*s;
            // The wait is bounded, so a test that never releases the sync cannot hang the worker
            // for good.
            if (h->valid()) h->wait_for(std::chrono::seconds(10));
        };
        b.openInventory = [o = opened](QWidget*) { ++*o; };
        return b;
    }
};

class SyncIndicator : public ::testing::Test {
protected:
    // The counts are written before the indicator exists because its first read starts by itself.
    // The check is an EXPECT since ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<SyncWarningIndicator> make(const Counts& counts)
    {
        *fake.counts = counts;
        // The host is the parent but the caller owns the indicator: it has to be destroyed before
        // the host, which would otherwise delete it a second time. A local in the test body is.
        auto indicator = std::make_unique<SyncWarningIndicator>(fake.backend(), QColor(), 20, &host);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !indicator->isLoading(); }, kCloudScreensWaitMs));
        return indicator;
    }

    LocalizationsScope scope{nullptr};
    FakeIndicatorBackend fake;
    QWidget host;
};

TEST_F(SyncIndicator, ShowsEachStateAsItsTableSays)
{
    struct Case {
        const char* name;
        Counts counts;
        bool visible;
        const char* icon;
        int bubble;
        const char* tooltip;
        bool opensInventory;
    };
    // Derives the two totals the way an enrolled till splits its operations: 3 queued and 2
    // accepted give 5 pending, 2 failed and 1 dead give 3 failed.
    const auto enrolled = [](PosSyncHealth h) {
        Counts c;
        c.pending = h.queued + h.accepted;
        c.failed = h.failed + h.dead;
        c.health = h;
        return c;
    };
    // Leaves health at its default; that is what selects the older outbox's texts, with "order(s)"
    // and "event(s)" in place of "operation(s)".
    const auto older = [](int pending, int failed) {
        Counts c;
        c.pending = pending;
        c.failed = failed;
        return c;
    };
    using C = PosConnectionState;
    // A failure outranks what is waiting, and only a dead operation leads to the inventory. The
    // bubble differs by outbox: with one queued and one dead an enrolled till shows 1, the failure
    // alone, while the older outbox adds both numbers, 1 pending and 2 failed making 3. Being
    // offline shows even with nothing waiting, then without a number.
    const Case cases[] = {
        {"online, 3 queued and 2 accepted", enrolled(healthOf(C::online, 3, 2, 0, 0)), true, "cloud_upload", 5,
         "5 operation(s) not yet confirmed by Odoo (2 awaiting posting) — tap to sync now", false},
        {"online, 2 queued", enrolled(healthOf(C::online, 2, 0, 0, 0)), true, "cloud_upload", 2,
         "2 operation(s) pending sync — tap to sync now", false},
        {"offline, 5 waiting", enrolled(healthOf(C::offline, 3, 2, 0, 0)), true, "cloud_off", 5,
         "Offline — 5 operation(s) waiting to reach the server", false},
        {"no heartbeat yet", enrolled(healthOf(C::unknown, 2, 0, 0, 0)), true, "cloud_off", 2,
         "Offline — 2 operation(s) waiting to reach the server", false},
        {"offline, nothing waiting", enrolled(healthOf(C::offline, 0, 0, 0, 0)), true, "cloud_off", 0,
         "Offline — cannot confirm with the server right now", false},
        {"one dead", enrolled(healthOf(C::online, 1, 0, 0, 1)), true, "sync_problem", 1,
         "1 operation permanently failed — contact support to resend", true},
        {"two failed", enrolled(healthOf(C::online, 0, 0, 2, 0)), true, "sync_problem", 2,
         "2 operation(s) failed on the server — tap to retry", false},
        {"all posted", enrolled(healthOf(C::online, 0, 0, 0, 0)), false, "", 0, "", false},
        {"older outbox empty", older(0, 0), false, "", 0, "", false},
        {"older outbox failed", older(1, 2), true, "sync_problem", 3, "2 event(s) failed to sync — tap to retry",
         false},
        {"older outbox pending", older(4, 0), true, "cloud_upload", 4, "4 order(s) pending sync — tap to sync now",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto indicator = make(c.counts);
        const SyncWarningIndicator::Look& look = indicator->look();
        EXPECT_EQ(look.visible, c.visible);
        // The host is not shown in this test, so isVisible() would be false for each case;
        // isHidden() tells whether the indicator itself was hidden.
        EXPECT_EQ(indicator->isHidden(), !c.visible);
        if (!c.visible) {
            // A hidden indicator asks for no room, and its icon and texts are not compared.
            EXPECT_EQ(indicator->sizeHint(), QSize(0, 0));
            continue;
        }
        EXPECT_EQ(look.icon, QString::fromUtf8(c.icon));
        EXPECT_EQ(look.bubble, c.bubble);
        EXPECT_EQ(indicator->toolTip(), QString::fromUtf8(c.tooltip));
        EXPECT_EQ(look.opensInventory, c.opensInventory);
    }
}

// The bubble's number stands out whatever colour the bubble takes: on dark
// pages the launcher hands its white text colour as the pending colour.
TEST_F(SyncIndicator, TheBubblesNumberStandsOutOnEveryColour)
{
    Counts counts;
    counts.pending = 7;
    for (const QColor& colour : {QColor(Qt::white), QColor(0xE0, 0xE0, 0xE0), QColor(0xFF, 0x98, 0x00),
                                 QColor(0xC6, 0x28, 0x28), QColor(0x21, 0x21, 0x21)}) {
        SCOPED_TRACE(colour.name().toStdString());
        *fake.counts = counts;
        // Built here and not through make(), which passes no pending colour.
        SyncWarningIndicator indicator(fake.backend(), colour, 20, &host);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !indicator.isLoading(); }, kCloudScreensWaitMs));
        ASSERT_EQ(indicator.look().bubble, 7);
        // No layout gives the indicator a size, so it takes its own hint before it is drawn.
        indicator.resize(indicator.sizeHint());
        const QImage picture = indicator.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Inside the bubble (14 high at the top right corner): the number's ink against the bubble.
        double lightest = 0;
        // The two start at opposite ends of the luminance range, so the first pixel replaces both.
        double darkest = 1;
        // Eight rows by eight columns, three pixels in from the bubble's top, bottom and right
        // edge, which keeps the page around its round corners out of the measurement.
        for (int y = 3; y < 11; ++y) {
            for (int x = picture.width() - 11; x < picture.width() - 3; ++x) {
                const double l = relativeLuminance(picture.pixel(x, y));
                lightest = std::max(lightest, l);
                darkest = std::min(darkest, l);
            }
        }
        // The WCAG contrast ratio: 1 when ink and bubble are the same colour, 21 for black on
        // white. 3 is the least WCAG accepts for large text and graphics.
        EXPECT_GE((lightest + 0.05) / (darkest + 0.05), 3.0);
        const QColor ink = SyncWarningIndicator::bubbleInk(colour);
        EXPECT_NE(ink, colour);
    }
}

TEST_F(SyncIndicator, ATapSyncsOnceWhileItRunsAndTheWorstStateOpensTheInventory)
{
    // Counts is filled in the order pending, failed, health.
    const auto indicator = make(Counts{2, 0, healthOf(PosConnectionState::online, 2, 0, 0, 0)});
    host.show();
    std::promise<void> release;
    *fake.hold = release.get_future().share();
    // The sync now blocks in the fake until release is set, which keeps the running state still
    // for the checks. That state begins within the click, so it is checked without waiting.
    QTest::mouseClick(indicator.get(), Qt::LeftButton);
    ASSERT_TRUE(indicator->isSyncing());
    EXPECT_EQ(indicator->toolTip(), QStringLiteral("Syncing..."));
    EXPECT_EQ(indicator->look().icon, QStringLiteral("sync"));
    EXPECT_EQ(indicator->look().bubble, 0);
    // This second tap falls into the running sync and is dropped: the count of syncs below stays
    // at 1.
    QTest::mouseClick(indicator.get(), Qt::LeftButton);
    // The sync is done: the counts are read again.
    *fake.counts = Counts{};
    fake.counts->health = healthOf(PosConnectionState::online, 0, 0, 0, 0);
    // Released only after the new counts are in place; the other way round the indicator could
    // read the old 2 pending again and stay visible.
    release.set_value();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !indicator->isSyncing() && !indicator->isLoading(); }, kCloudScreensWaitMs));
    EXPECT_EQ(fake.syncs->load(), 1);
    EXPECT_FALSE(indicator->look().visible);

    // One dead operation: the tap opens the inventory and starts no sync, so that count is still
    // 1.
    const auto broken = make(Counts{0, 1, healthOf(PosConnectionState::online, 0, 0, 0, 1)});
    QTest::mouseClick(broken.get(), Qt::LeftButton);
    EXPECT_EQ(*fake.opened, 1);
    EXPECT_EQ(fake.syncs->load(), 1);
}

// Runs the registered backend over a real outbox. Three events are written, but they count as
// pending only once an account is signed in that can deliver them.
TEST(SyncIndicatorOfATillNotEnrolled, TheBubbleCountsOnlyWhatTheOlderAccountCanDeliver)
{
    LocalizationsScope scope{nullptr};
    OlderCloudDouble older;
    ServiceOptions options = testServiceOptions();
    // Sends the older account's traffic to the local double.
    options.olderCloudOrigin = older.origin();
    TestGraph<SyncServices> graph(options);
    graph.store.initialize();
    registerCloudSyncScreens({graph.syncInventory,
                              graph.cloudOutbox,
                              graph.outboxDelivery,
                              graph.cloudStatus,
                              graph.cloudAccount,
                              graph.enrolment,
                              [&settings = graph.settings] { return settings.getAuthToken().value_or(QString()); },
                              {}});
    for (int n = 0; n < 3; ++n) graph.outbox.writeEvent(QStringLiteral("pos.order.created"), Json{{"n", n}});
    QWidget host;
    // This constructor takes no backend: the indicator uses the one registerCloudSyncScreens
    // registered, so the registration has to come first.
    SyncWarningIndicator indicator(QColor(), 20, &host);
    const auto loaded = [&] { return QTest::qWaitFor([&] { return !indicator.isLoading(); }, kCloudScreensWaitMs); };
    ASSERT_TRUE(loaded());
    // Nothing can go before the account is signed in: nothing is pending.
    EXPECT_FALSE(indicator.look().visible);
    EXPECT_EQ(indicator.look().bubble, 0);

    ASSERT_TRUE(graph.cloudAccount.login(QStringLiteral("owner@example.com"), QStringLiteral("account-password")));
    // The sign-in is followed by an explicit reload, so that the wait below is for a read made
    // with the account.
    indicator.reload();
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(indicator.look().visible);
    EXPECT_EQ(indicator.look().bubble, 3);
    EXPECT_EQ(indicator.look().tooltip, QStringLiteral("3 order(s) pending sync — tap to sync now"));

    // A tap delivers them.
    indicator.activate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !indicator.isSyncing() && !indicator.isLoading(); }, kCloudScreensWaitMs));
    EXPECT_FALSE(indicator.look().visible);
    // One tap delivered the three events together, as a single batch of three.
    ASSERT_EQ(older.deliveredBatches().size(), 1u);
    EXPECT_EQ(older.deliveredBatches()[0].size(), 3u);

    // These registrations are static and outlive the test, while the settings callback given above
    // refers to the graph. They are emptied here, before the graph is destroyed, so that a later
    // test does not reach it.
    SyncWarningIndicator::registerBackend({});
    AppLauncherScreen::followCloudStatus(nullptr);
    MenuScreens::registerScreen(QString::fromLatin1(DataRecoveryScreen::kInventoryScreen), {});
}

// The sync inventory over a fresh enrolled till.
class InventoryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the graph is built, so that whatever it stamps carries the same fixed time.
        Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
        graph = std::make_unique<TestGraph<SyncServices>>();
        graph->store.initialize();
        // Saved credentials make the till an enrolled one; the tests read "Main Street" and "acme"
        // back as branch and tenant.
        graph->machineCredentials.save(QStringLiteral("branch-7"), QStringLiteral("Main Street"),
                                       QStringLiteral("machine-token"), QStringLiteral("acme"));
    }
    void TearDown() override
    {
        // The screen works on the graph's inventory service, so it goes before the graph; the
        // clock is given back last.
        screen.reset();
        graph.reset();
        Clock::reset();
    }

    // Writes an operation through the outbox, so that the row is complete, then lays the given
    // fields over it. This puts a row into a state such as posted or failed without a server to
    // answer. The ref names the terminal the operation belongs to.
    QString op(const QString& type, const Json& fields, const QString& ref = {})
    {
        const QString id = graph->cloudOutbox.writeEvent(type, Json{{"n", 1}}, ref);
        const Json row = *graph->cloudOutbox.getByClientOpId(id);
        EXPECT_TRUE(graph->store.mergeRecord("pos_cloud_outbox", row["id"].get<long long>(), fields));
        return id;
    }

    // Returns once the window is exposed and the first read has ended, so a test can check values
    // at once. The fixture owns the screen; opening again replaces it.
    PosInventoryScreen& open()
    {
        screen = std::make_unique<PosInventoryScreen>(graph->syncInventory);
        screen->resize(720, 1400);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->isLoading(); }, kCloudScreensWaitMs));
        return *screen;
    }

    // Four operations: one posted, one accepted but flagged for review, one failed, and one queued
    // under another terminal's reference. The first three carry this till's own terminal id, so
    // exactly one is foreign.
    void fill()
    {
        const QString terminal = graph->store.branch().terminalId();
        op(QStringLiteral("pos.order.paid"),
           Json{{"status", "posted"}, {"server_status", "posted"}, {"confirmed_at", "2026-02-28T10:00:00Z"}}, terminal);
        op(QStringLiteral("pos.cash.move"),
           Json{{"status", "accepted"},
                {"confirm_attempts", 6},
                {"occurred_at", "2026-02-27T08:00:00Z"},
                {"review_flagged_at", "2026-03-01T08:00:00Z"},
                {"review_reason", "unconfirmed"}},
           terminal);
        op(QStringLiteral("customer.upsert"),
           Json{{"status", "failed"},
                {"attempts", 2},
                {"occurred_at", "2026-02-28T08:00:00Z"},
                {"last_error", "http_500"}},
           terminal);
        op(QStringLiteral("pos.order.paid"), Json{{"status", "queued"}}, QStringLiteral("another-terminal"));
        // Without a published status the connection would read Unknown; the heartbeat is the fixed
        // clock's present.
        graph->cloudStatus.publish(PosCloudStatus{true, Clock::now(), 0});
    }

    std::unique_ptr<TestGraph<SyncServices>> graph;
    LocalizationsScope scope{nullptr};
    std::unique_ptr<PosInventoryScreen> screen;
};

TEST_F(InventoryFixture, ShowsTheTerminalItsOperationsAndTheUnresolvedOnes)
{
    fill();
    PosInventoryScreen& s = open();
    EXPECT_EQ(s.valueOf(QStringLiteral("Terminal"), QStringLiteral("Branch")), QStringLiteral("Main Street"));
    EXPECT_EQ(s.valueOf(QStringLiteral("Terminal"), QStringLiteral("Tenant")), QStringLiteral("acme"));
    EXPECT_EQ(s.valueOf(QStringLiteral("Terminal"), QStringLiteral("Connection")), QStringLiteral("Online"));
    // A failed operation reads Error although the link is online.
    EXPECT_EQ(s.valueOf(QStringLiteral("Terminal"), QStringLiteral("Sync")), QStringLiteral("Error"));
    // The accepted cash move and the failed customer. The posted order is settled, and the foreign
    // one is reported by its own warning instead.
    EXPECT_EQ(s.valueOf(QStringLiteral("Synchronization"), QStringLiteral("Total unresolved")), QStringLiteral("2"));
    EXPECT_EQ(s.valueOf(QStringLiteral("Synchronization"), QStringLiteral("Needs review")), QStringLiteral("1"));
    EXPECT_EQ(s.valueOf(QStringLiteral("Server-reported state"), QStringLiteral("Last confirmation")),
              QStringLiteral("2026-02-28T10:00:00Z"));
    // The protected records count rows whatever their state or terminal, so all four written by
    // fill() are here.
    EXPECT_EQ(s.valueOf(QStringLiteral("Local records (protected)"), QStringLiteral("pos_cloud_outbox")),
              QStringLiteral("4"));
    EXPECT_EQ(s.valueOf(QStringLiteral("Derived data (rebuildable)"), QStringLiteral("product_templates")),
              QStringLiteral("0"));
    EXPECT_TRUE(s.hasSection(QStringLiteral("Unresolved operations")));
    auto* foreign = s.findChild<QLabel*>(QStringLiteral("foreignWarning"));
    ASSERT_NE(foreign, nullptr);
    EXPECT_TRUE(foreign->text().startsWith(QStringLiteral("1 operation(s) carry another terminal's reference")));
    QStringList kinds;
    // The labels carry direction marks for mixed-script text; they are stripped so that plain
    // strings compare. The cash move, which occurred a day earlier, comes before the customer, and
    // the foreign order is not listed.
    for (QLabel* kind : s.findChildren<QLabel*>(QStringLiteral("operationKind")))
        kinds << BidiText::withoutMarks(kind->text());
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("pos.cash.move  (money)"), QStringLiteral("customer.upsert")}));
}

TEST_F(InventoryFixture, AnEmptyTillHasNoUnresolvedSectionAndReReadIsOffWhileLoading)
{
    PosInventoryScreen& s = open();
    EXPECT_FALSE(s.hasSection(QStringLiteral("Unresolved operations")));
    EXPECT_EQ(s.valueOf(QStringLiteral("Server-reported state"), QStringLiteral("Availability")),
              QStringLiteral("Unavailable — no operation has been confirmed yet"));
    EXPECT_EQ(s.valueOf(QStringLiteral("Terminal"), QStringLiteral("Connection")), QStringLiteral("Unknown"));
    // Attached after open() has waited for the first read, so it counts only the reads started
    // from here on.
    QSignalSpy loaded(&s, &PosInventoryScreen::loaded);
    s.refreshButton()->click();
    EXPECT_TRUE(s.isLoading());
    EXPECT_FALSE(s.refreshButton()->isEnabled());
    s.reload();  // does nothing while a read runs
    ASSERT_TRUE(loaded.wait(kCloudScreensWaitMs));
    // Gives a second loaded signal the chance to arrive before the count; exactly one shows that
    // the reload() during the read was dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_TRUE(s.refreshButton()->isEnabled());
}

class CloudSyncLooks : public LooksOf<InventoryFixture> {};

TEST_P(CloudSyncLooks, InventoryAndIndicator)
{
    fill();
    saveScreenshot(open(), QStringLiteral("pos_inventory") + suffix);
    auto* scroll = screen->findChild<QScrollArea*>();
    // The screen is taller than its view, so the end of the page gets a picture of its own; the
    // events are processed first to let the scrolling take effect.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    saveScreenshot(*screen, QStringLiteral("pos_inventory_unresolved") + suffix);

    QWidget bar;
    bar.setObjectName(QStringLiteral("indicatorBar"));
    auto* row = new QHBoxLayout(&bar);
    // Online with 5 pending, offline with the same 5, 2 failed and 1 dead, and the older outbox
    // with a bubble of two digits.
    const Counts states[] = {Counts{5, 0, healthOf(PosConnectionState::online, 3, 2, 0, 0)},
                             Counts{5, 0, healthOf(PosConnectionState::offline, 3, 2, 0, 0)},
                             Counts{0, 3, healthOf(PosConnectionState::online, 0, 0, 2, 1)}, Counts{12, 0, {}}};
    std::vector<SyncWarningIndicator*> shown;
    for (const Counts& counts : states) {
        // A fake for each indicator: with a shared one they would all read the same counts. It
        // goes out of scope at the end of the pass, but the backend's lambdas keep its counts
        // alive.
        auto one = FakeIndicatorBackend{};
        *one.counts = counts;
        auto* indicator = new SyncWarningIndicator(one.backend(), QColor(), 20, &bar);
        row->addWidget(indicator);
        shown.push_back(indicator);
    }
    bar.resize(220, 48);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Each indicator reads its counts on its own, so the picture waits until none is still
    // loading.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::none_of(shown.begin(), shown.end(), [](auto* i) { return i->isLoading(); }); },
        kCloudScreensWaitMs));
    saveScreenshot(bar, QStringLiteral("sync_indicator") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, CloudSyncLooks, everyLook(), lookName);

}  // namespace
