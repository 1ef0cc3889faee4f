/*
 * Checks that one process at a time can own a data folder, using real helper processes as rivals.
 * Ownership rests on an advisory lock, and the process id written in the lock file is just
 * information, so the tests vary the file's content and the lock's holder independently. A helper
 * prints "owner" or "refused"; reading that line first tells the test that the helper has made its
 * claim before the test goes on.
 */
#include "core/data/instance_lock.h"
#include "core/data/simple_database_service.h"
#include "support/helper_process.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

const QString kHelper = QStringLiteral("instance_lock_helper");

struct InstanceLockTest : ::testing::Test {
    TempDataFolder home;
    QString folder = home.dataDir();
    // Built from folder, which is built from home, so the three members must keep this order.
    QString lockFile = folder + QStringLiteral("/.vaxel_pos.lock");

    void SetUp() override { QDir().mkpath(folder); }

    // A failed assertion here returns from this helper only; the calling test goes on.
    void writeLockFile(const QByteArray& content) const { ASSERT_TRUE(TestFiles::write(lockFile, content)); }
    QByteArray lockFileContent() const { return TestFiles::read(lockFile); }
};

QByteArray ownPid() { return QByteArray::number(static_cast<qint64>(::getpid())); }

// The id of a process that has ended (and been reaped).
qint64 endedPid()
{
    HelperProcess helper(kHelper, {QStringLiteral("--exit")});
    // Taken while the helper is still known to be there; finish() then waits for its end and gives
    // its exit code.
    const qint64 pid = helper.pid();
    EXPECT_EQ(helper.finish(), 0);
    return pid;
}

}  // namespace

TEST_F(InstanceLockTest, ClaimsFolderAndWritesOwnIdOverAnythingStale)
{
    struct Case {
        const char* what;
        // No value means that no file is written, which differs from a file with empty content.
        std::optional<QByteArray> content;
    };
    const std::vector<Case> cases{
        {"no file", std::nullopt},
        {"empty file", QByteArray()},
        {"letters", QByteArrayLiteral("not a pid")},
        {"own id with blanks", " " + ownPid() + "\n"},
        {"ended process", QByteArray::number(endedPid())},
        {"zero", QByteArrayLiteral("0")},
        {"negative", QByteArrayLiteral("-1")},
        // After a crash and a reboot the id may name any live process: the
        // free advisory lock decides.
        {"a live process that holds no lock", QByteArray::number(static_cast<qint64>(::getppid()))},
    };
    for (const auto& c : cases) {
        // Each case needs its own folder: this process keeps what it has claimed and may claim it
        // again, so a shared folder would succeed from the second case on whatever the file held.
        TempDataFolder caseHome;
        const QString caseFolder = caseHome.dataDir();
        QDir().mkpath(caseFolder);
        const QString caseFile = caseFolder + QStringLiteral("/.vaxel_pos.lock");
        if (c.content) {
            ASSERT_TRUE(TestFiles::write(caseFile, *c.content));
        }
        EXPECT_TRUE(InstanceLock::acquire(caseFolder)) << c.what;
        EXPECT_EQ(TestFiles::read(caseFile), ownPid()) << c.what;
    }
}

TEST_F(InstanceLockTest, AStaleFileNamingALiveUnrelatedProcessLetsTheTillStart)
{
    // A live process that owns another folder, and so holds no lock on this one.
    TempDataFolder elsewhere;
    QDir().mkpath(elsewhere.dataDir());
    HelperProcess unrelated(kHelper, {elsewhere.dataDir(), QStringLiteral("hold")});
    // From here on the helper is alive and holds its own folder, so its id is a live one when it
    // goes into our lock file.
    ASSERT_EQ(unrelated.readLine(), QStringLiteral("owner"));
    writeLockFile(QByteArray::number(unrelated.pid()));

    SimpleDatabaseService store(folder);
    store.initialize();
    EXPECT_FALSE(store.anotherInstanceRunning());
    EXPECT_TRUE(store.isInitialized());
    EXPECT_EQ(lockFileContent(), ownPid());
    EXPECT_EQ(unrelated.finish(), 0);
}

TEST_F(InstanceLockTest, SecondProcessIsRefusedWhileThisOneHoldsTheFolder)
{
    ASSERT_TRUE(InstanceLock::acquire(folder));
    HelperProcess second(kHelper, {folder});
    EXPECT_EQ(second.readLine(), QStringLiteral("refused"));
    // A refused helper ends with code 3, and one that was told to hold its folder ends with 0.
    EXPECT_EQ(second.finish(), 3);
    EXPECT_EQ(lockFileContent(), ownPid());
    // A second claim by this process succeeds.
    EXPECT_TRUE(InstanceLock::acquire(folder));
}

TEST_F(InstanceLockTest, AdvisoryLockRefusesEvenWhenTheFileNamesNoLiveProcess)
{
    // Two copies starting together: the first has claimed the folder but the
    // file does not (yet) name it; the second must still be refused.
    ASSERT_TRUE(InstanceLock::acquire(folder));
    writeLockFile("not a pid");
    HelperProcess second(kHelper, {folder});
    EXPECT_EQ(second.readLine(), QStringLiteral("refused"));
    EXPECT_EQ(second.finish(), 3);
    // A refused process must not write its id into the file either.
    EXPECT_EQ(lockFileContent(), QByteArrayLiteral("not a pid"));
}

TEST_F(InstanceLockTest, OtherProcessHoldsFolderUntilItEnds)
{
    HelperProcess first(kHelper, {folder, QStringLiteral("hold")});
    ASSERT_EQ(first.readLine(), QStringLiteral("owner"));
    const QByteArray firstPid = QByteArray::number(first.pid());
    EXPECT_EQ(lockFileContent(), firstPid);

    EXPECT_FALSE(InstanceLock::acquire(folder));
    EXPECT_EQ(lockFileContent(), firstPid);

    // The lock goes away with the process that held it; nothing has to delete the file, which may
    // still name the ended helper when we claim the folder.
    EXPECT_EQ(first.finish(), 0);
    EXPECT_TRUE(InstanceLock::acquire(folder));
    EXPECT_EQ(lockFileContent(), ownPid());
}

TEST_F(InstanceLockTest, UnwritableLockFileIsLoggedAndThisProcessGoesOn)
{
    QDir().mkpath(lockFile);  // a folder where the file should be
    LogCapture log;
    // If the lock file cannot be opened at all, acquire still answers true, so a till is not kept
    // from starting; the log line is the trace that it runs unlocked.
    EXPECT_TRUE(InstanceLock::acquire(folder));
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ instance lock: could not claim ") + folder + QStringLiteral(": ")));
}

TEST(InstanceLockProbe, Liveness)
{
    EXPECT_TRUE(InstanceLock::isRunning(::getpid()));
    EXPECT_TRUE(InstanceLock::isRunning(::getppid()));
    // To the POSIX kill call 0 and -1 mean groups of processes, not a single one, so neither may
    // count as a live id.
    EXPECT_FALSE(InstanceLock::isRunning(0));
    EXPECT_FALSE(InstanceLock::isRunning(-1));
    EXPECT_FALSE(InstanceLock::isRunning(endedPid()));
}
