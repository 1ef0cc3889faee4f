/*
 * Tests the feed that stands between the catalogue pull and its listeners, with no pull behind it.
 * The pull's side publishes revisions and installs a settle function; the other side reads the
 * revision, hears the signal and calls settle().
 */
#include "core/cloud_seams/catalog_pull_feed.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

// The catalogue pull's feed alone: the revision the pull publishes and the
// settle it installs.

TEST(CatalogPullFeed, WithoutAPullTheRevisionIsZeroAndSettleDoesNothing)
{
    const CatalogPullFeed feed;
    EXPECT_EQ(feed.revision(), 0);
    feed.settle();
}

TEST(CatalogPullFeed, APublishedRevisionIsKeptAndHeard)
{
    CatalogPullFeed feed;
    std::vector<int> heard;
    // Connected without a receiver, so the lambda runs inside publish().
    QObject::connect(&feed, &CatalogPullFeed::revisionChanged, [&](int revision) { heard.push_back(revision); });
    feed.publish(1);
    feed.publish(2);
    EXPECT_EQ(feed.revision(), 2);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

TEST(CatalogPullFeed, SettleRunsTheInstalledOneUntilItIsTakenAway)
{
    CatalogPullFeed feed;
    int settled = 0;
    feed.setSettle([&] { ++settled; });
    feed.settle();
    feed.settle();
    EXPECT_EQ(settled, 2);
    // An empty function stands for no settle at all.
    feed.setSettle({});
    feed.settle();
    EXPECT_EQ(settled, 2);
}

TEST(CatalogPullFeed, TakingTheSettleAwayWaitsForOneThatRuns)
{
    CatalogPullFeed feed;
    std::promise<void> started;
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    feed.setSettle([&] {
        started.set_value();
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        finished = true;
    });
    std::thread waiting([&] { feed.settle(); });
    // The settle must be running before its removal begins, or the removal could win and prove
    // nothing.
    started.get_future().wait();

    std::atomic<bool> removed{false};
    std::thread removing([&] {
        feed.setSettle({});
        removed = true;
    });
    // Long enough for a removal that does not wait to finish and be caught by the next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(removed) << "taken away while it ran";
    release = true;
    removing.join();
    waiting.join();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(removed);
}
