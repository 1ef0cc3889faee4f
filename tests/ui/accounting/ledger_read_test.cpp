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

void ledgerReadInto(LedgerListPage& page, int& reads, LedgerReadSeen& seen, std::function<QString()> read)
{
    LedgerRead::latest(
        &page, reads, &page, std::move(read), [&seen](QString value) { seen.taken << value; },
        [&seen] { ++seen.shown; }, [&seen] { ++seen.ended; });
}

}  // namespace

TEST(LedgerRead, AnEarlierReadThatEndsLastIsDropped)
{
    LedgerListPage page;
    page.resize(600, 400);
    page.show();
    int reads = 0;
    LedgerReadSeen seen;
    QSemaphore release;
    ledgerReadInto(page, reads, seen, [&release] {
        release.acquire();
        return QStringLiteral("older");
    });
    ledgerReadInto(page, reads, seen, [] { return QStringLiteral("newer"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.ended == 1; }, 5000));
    release.release();
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);

    EXPECT_EQ(seen.taken, QStringList{QStringLiteral("newer")});
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.ended, 1);
    EXPECT_EQ(reads, 2);
}

TEST(LedgerRead, AFailedReadRedrawsWhatWasShownAndSaysTheError)
{
    LedgerListPage page;
    page.resize(600, 400);
    page.show();
    int reads = 0;
    LedgerReadSeen seen;
    ledgerReadInto(page, reads, seen, []() -> QString { throw PosError(QStringLiteral("disk gone")); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.ended == 1; }, 5000));

    EXPECT_TRUE(seen.taken.isEmpty());
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(snackText(&page), QStringLiteral("Error: disk gone"));
}
