/*
 * Checks that LedgerRead::latest runs work off the interface thread and hands over a result only
 * while no newer read has begun. read() passes one counter for all reads of the page, which is how
 * an older one is recognised.
 */
#include "ui/accounting/ledger_read.h"
#include "core/common/pos_error.h"
#include "ui/accounting/ledger_list_page.h"
#include "ui/users/snack_text.h"

#include <QSemaphore>
#include <QStringList>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// What one ledger screen saw of its reads.
struct LedgerReadSeen {
    QStringList taken;
    int shown = 0;
    int ended = 0;
};

// A shown ledger page whose reads are counted into `seen`.
class LedgerReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.resize(600, 400);
        page.show();
    }

    void read(std::function<QString()> work)
    {
        LedgerRead::latest(
            &page, reads, &page, std::move(work), [this](QString value) { seen.taken << value; },
            [this] { ++seen.shown; }, [this] { ++seen.ended; });
    }

    LedgerListPage page;
    int reads = 0;
    LedgerReadSeen seen;
};

}  // namespace

TEST_F(LedgerReadTest, AnEarlierReadThatEndsLastIsDropped)
{
    // Holds the first read back until the second has ended, so the two finish in the wrong order.
    QSemaphore release;
    read([&release] {
        release.acquire();
        return QStringLiteral("older");
    });
    read([] { return QStringLiteral("newer"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.ended == 1; }, 5000));
    release.release();
    // Lets the older work finish, then runs the event loop so that a late delivery would show up
    // in the counts below.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);

    EXPECT_EQ(seen.taken, QStringList{QStringLiteral("newer")});
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.ended, 1);
    // Counts the reads begun, the dropped one included.
    EXPECT_EQ(reads, 2);
}

TEST_F(LedgerReadTest, AFailedReadRedrawsWhatWasShownAndSaysTheError)
{
    read([]() -> QString { throw PosError(QStringLiteral("disk gone")); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.ended == 1; }, 5000));

    EXPECT_TRUE(seen.taken.isEmpty());
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(snackText(&page), QStringLiteral("Error: disk gone"));
}
