/*
 * Runs work away from the calling thread through AsyncRun and checks where, when and in what order
 * its result comes back. A value goes to the done handler and an exception's message to the
 * failure handler, both on the receiver's thread, which here is the test's own. Those handlers
 * need that thread's event loop, so the tests wait with QTest::qWaitFor, which keeps it turning;
 * waitForFinished covers the work alone. The later tests send jobs to a given thread pool and to
 * an OrderedQueue.
 */
#include "core/common/async_run.h"
#include "core/common/ordered_queue.h"
#include "core/common/pos_error.h"
#include "support/log_capture.h"

#include <QObject>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <vector>

TEST(AsyncRun, HandsTheValueBackOnTheReceiversThread)
{
    QObject receiver;
    const QThread* caller = QThread::currentThread();
    const QThread* worker = nullptr;
    const QThread* deliveredOn = nullptr;
    std::optional<int> value;
    AsyncRun::run(
        &receiver,
        [&worker] {
            // Written on the worker thread and read by the test after the value has arrived, so
            // the handover puts the write before the read.
            worker = QThread::currentThread();
            return 42;
        },
        [&](int v) {
            deliveredOn = QThread::currentThread();
            value = v;
        },
        [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    // A fatal assertion, because the next line dereferences the optional.
    ASSERT_TRUE(QTest::qWaitFor([&] { return value.has_value(); }, 5000));
    EXPECT_EQ(*value, 42);
    EXPECT_NE(worker, caller);
    EXPECT_EQ(deliveredOn, caller);
}

TEST(AsyncRun, HandsTheErrorsMessageBackInsteadOfAValue)
{
    QObject receiver;
    bool doneCalled = false;
    std::optional<QString> error;
    // The return type is spelled out because a body that only throws would be deduced as void, and
    // the done handler here takes a text.
    AsyncRun::run(
        &receiver, []() -> QString { throw PosError(QStringLiteral("The drawer is locked")); },
        [&](const QString&) { doneCalled = true; }, [&](const QString& message) { error = message; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return error.has_value(); }, 5000));
    EXPECT_EQ(*error, "The drawer is locked");
    EXPECT_FALSE(doneCalled);
}

// A screen asks whether a piece of work is still to hand its result back
// before it starts it again; the work's future ends a moment earlier.
TEST(AsyncRun, ATaskIsPendingUntilItsResultIsHandedBack)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing work" : "work with a value");
        QObject receiver;
        AsyncTask task;
        std::optional<bool> pendingWhenHandedBack;
        // Reads task by reference from inside the handler. The assignment below is complete by
        // then, since the handler waits for this thread's event loop.
        const auto handedBack = [&] { pendingWhenHandedBack = task.isPending(); };
        task = AsyncRun::run(
            &receiver,
            [fails] {
                if (fails) throw PosError(QStringLiteral("The drawer is locked"));
                return 7;
            },
            [&](int) { handedBack(); }, [&](const QString&) { handedBack(); });
        // Blocks without turning the event loop, so the work has ended while its result still
        // waits for delivery: finished and pending are both true here.
        task.waitForFinished();
        EXPECT_TRUE(task.isFinished());
        EXPECT_TRUE(task.isPending());
        ASSERT_TRUE(QTest::qWaitFor([&] { return pendingWhenHandedBack.has_value(); }, 5000));
        // Already false inside the handler, so a screen may start the work again from there.
        EXPECT_FALSE(*pendingWhenHandedBack);
        EXPECT_FALSE(task.isPending());
    }
    EXPECT_FALSE(AsyncTask().isPending());
}

TEST(AsyncRun, AFailureNoOneHandlesIsLogged)
{
    LogCapture log;
    QObject receiver;
    // No failure handler is passed, which is what sends the message to the log.
    QFuture<void> ended = AsyncRun::run(
        &receiver, [] { throw std::runtime_error("disk full"); }, [] { ADD_FAILURE() << "done after a failure"; });
    ended.waitForFinished();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("disk full"); }, 5000));
    EXPECT_TRUE(log.contains("❌ Work off the UI thread failed: disk full"));
}

TEST(AsyncRun, HandsNothingBackOnceTheReceiverIsGone)
{
    // Holds the work in the worker thread until the receiver has been destroyed, which makes the
    // order of events certain.
    QSemaphore release;
    bool delivered = false;
    bool failed = false;
    auto receiver = std::make_unique<QObject>();
    QFuture<void> ended = AsyncRun::run(
        receiver.get(),
        [&release] {
            release.acquire();
            return 7;
        },
        [&](int) { delivered = true; }, [&](const QString&) { failed = true; });
    // The receiver must go before the release; the other way round the result could be posted
    // while it still exists.
    receiver.reset();
    release.release();
    ended.waitForFinished();
    // Whatever the work posted has had its turn of the event loop.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(failed);
}

TEST(AsyncRun, RunsOnAPoolOfItsOwn)
{
    QThreadPool pool;
    // With a single thread in the pool, the three jobs have to report the same thread.
    pool.setMaxThreadCount(1);
    QObject receiver;
    std::vector<const QThread*> threads;
    int answered = 0;
    for (int i = 0; i < 3; ++i) {
        AsyncRun::onPool(
            pool, &receiver, [] { return QThread::currentThread(); },
            [&](const QThread* t) {
                threads.push_back(t);
                ++answered;
            });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered == 3; }, 5000));
    EXPECT_EQ(threads[0], threads[1]);
    EXPECT_EQ(threads[1], threads[2]);
    EXPECT_NE(threads[0], QThread::currentThread());
}

TEST(AsyncRun, AnOrderedQueueRunsAndAnswersInTheOrderQueued)
{
    OrderedQueue queue;
    QObject receiver;
    // Guards ran, which the jobs fill off this thread. The answers arrive on the test's own thread
    // and need no lock.
    std::mutex mutex;
    std::vector<int> ran;
    std::vector<int> answered;
    const QThread* caller = QThread::currentThread();
    constexpr int kJobs = 30;
    for (int i = 0; i < kJobs; ++i) {
        // The job index is captured by value because the loop moves on while earlier jobs are
        // still waiting.
        AsyncRun::onQueue(
            queue, &receiver,
            [&, i] {
                EXPECT_NE(QThread::currentThread(), caller);
                {
                    std::lock_guard lock(mutex);
                    ran.push_back(i);
                }
                // A failure in the middle holds up none of the jobs after it.
                if (i == 11) throw PosError(QStringLiteral("eleven failed"));
                return i;
            },
            [&](int v) { answered.push_back(v); },
            [&](const QString& message) {
                EXPECT_EQ(message, "eleven failed");
                answered.push_back(-1);
            });
    }
    // An idle queue has run its jobs, but their answers may still be waiting for the event loop,
    // hence the second wait.
    ASSERT_TRUE(queue.waitForIdle(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.size() == kJobs; }, 5000));
    std::vector<int> expected(kJobs);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(ran, expected);
    // Job 11 records itself before it throws, so it appears in ran as 11 and in answered as the
    // failure handler's -1.
    expected[11] = -1;
    EXPECT_EQ(answered, expected);
}

TEST(AsyncRun, AQueueThatEndsStillRunsWhatItQueued)
{
    std::atomic<int> ran{0};
    QFuture<void> last;
    {
        // The queue is destroyed at the end of this block, possibly with jobs still waiting.
        OrderedQueue queue;
        for (int i = 0; i < 5; ++i) last = queue.enqueue([&ran] { ++ran; });
    }
    // Jobs run in the order queued, so once the last one has ended the four before it have too.
    last.waitForFinished();
    EXPECT_EQ(ran, 5);
}
