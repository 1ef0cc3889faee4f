/*
 * Loads the cloud outbox with operations from two threads while the cloud double stalls and fails,
 * then checks that the ERP side holds them once and in sequence. A third thread keeps asking for
 * deliveries meanwhile, and afterwards the clock is moved on until the whole load is posted. A
 * second test kills a helper process and compares the ids it had returned with the database left
 * on disk.
 */
#include "core/cloud_seams/cloud_operations.h"
#include "core/common/json_fields.h"
#include "core/data/simple_database_service.h"
#include "support/helper_process.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"
#include "sync_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <map>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

class PosCloudSoak : public SyncFixture {};

// Every file under the folder that holds the text (the secure store's own
// file aside), by path.
QStringList filesHolding(const QString& folder, const QByteArray& text)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("secrets.json"))) continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) found << path;
    }
    return found;
}

}  // namespace

TEST_F(PosCloudSoak, FiveThousandOperationsFromTwoThreadsReachTheErpOnceAndInOrder)
{
    LogCapture log;
    cloud.setStallMs(2000);
    cloud.setRandomFaults(61, 0.3);
    // Posted at once: the status queries have a test of their own.
    cloud.setAckStatus("posted");
    // One fault that echoes the token back, which must not be kept.
    cloud.answer("/pos/sync/events", 500,
                 R"({"error":"server_error","message":"refused Bearer )" + cloud.token() + R"("})");
    // This operation fails once and stays in the outbox, so it is posted later with the load and
    // is the extra one in kOperations.
    const QString echoed = queue();
    outbox().deliverPending();
    cloud.clearAnswer("/pos/sync/events");
    const QString kept = JsonText::toText(JsonFields::valueOf(row(echoed), "last_error"));
    EXPECT_EQ(kept, QStringLiteral("PosCloudException(500, server_error, refused Bearer ***)"));

    CloudOperations& operations = graph().cloudOperations;
    constexpr int kPerThread = 2500;
    const auto recordMany = [&](int thread) {
        for (int i = 0; i < kPerThread; ++i) {
            // The thread number is part of the key, so the threads never share one. The local_ref
            // runs on likewise: c-1 to c-2500 for thread 0, c-2501 to c-5000 for thread 1.
            const QString key = QStringLiteral("soak:%1:%2").arg(thread).arg(i);
            operations.record(CloudOperation{QStringLiteral("customer.upsert"), key,
                                             Json{{"local_ref", "c-" + std::to_string(thread * kPerThread + i + 1)},
                                                  {"name", "Soak"},
                                                  {"phone", nullptr},
                                                  {"tax_id", nullptr}}});
        }
    };
    std::thread first(recordMany, 0);
    std::thread second(recordMany, 1);
    // Meanwhile the clock skips every back-off and the runs go on.
    std::atomic<bool> recording{true};
    std::thread skipper([&] {
        while (recording.load()) {
            outbox().deliverPending();
            std::this_thread::sleep_for(20ms);
        }
    });
    first.join();
    second.join();
    // The flag is cleared before the join because the skipper's loop ends on nothing else; joining
    // first would hang.
    recording.store(false);
    skipper.join();
    ASSERT_TRUE(graph().cloudSeams.waitForDeliveries(60000));

    constexpr int kOperations = 2 * kPerThread + 1;
    // Retries wait on the clock, so it is moved on before each pass. The 400 rounds are a ceiling:
    // an operation that never gets posted ends in a failed expectation, not an endless loop.
    for (int round = 0; round < 400 && outbox().counts().posted < kOperations; ++round) {
        advance(31min);
        outbox().deliverPending();
        outbox().confirmPending();
    }
    const PosCloudOutboxService::Counts counts = outbox().counts();
    EXPECT_EQ(counts.posted, kOperations);
    EXPECT_EQ(counts.queued + counts.accepted + counts.failed + counts.dead, 0);

    // The ERP took each operation once, and saw the numbers first in order.
    const std::vector<CloudDouble::ErpOperation> erp = cloud.erp();
    ASSERT_EQ(erp.size(), static_cast<std::size_t>(kOperations));
    std::set<std::string> ids;
    for (std::size_t i = 0; i < erp.size(); ++i) {
        ids.insert(erp[i].clientOpId);
        EXPECT_EQ(erp[i].seq, static_cast<long long>(i + 1));
    }
    EXPECT_EQ(ids.size(), erp.size());

    // The token is in no row, no mirror, no log line.
    const QByteArray token = QByteArray::fromStdString(cloud.token());
    // The mirrors are flushed before the folder is searched, so the search covers what they hold
    // by now.
    store().flushMirrors();
    EXPECT_EQ(filesHolding(graph().home.path(), token), QStringList());
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QString::fromUtf8(token))) << line.toStdString();
}

TEST(PosCloudOutboxKilled, EachIdReturnedBeforeAKillIsStoredOnce)
{
    TempDataFolder home;
    QStringList returned;
    {
        HelperProcess helper(QStringLiteral("cloud_outbox_helper"), {home.path(), QStringLiteral("100000")});
        for (int i = 0; i < 40; ++i) {
            const QString id = helper.readLine();
            ASSERT_FALSE(id.isEmpty());
            returned << id;
        }
        ASSERT_TRUE(helper.kill());
    }
    {
        // A second run goes on where the first stopped.
        HelperProcess helper(QStringLiteral("cloud_outbox_helper"), {home.path(), QStringLiteral("3")});
        for (int i = 0; i < 3; ++i) returned << helper.readLine();
        EXPECT_EQ(helper.finish(), 0);
    }
    SimpleDatabaseService store(home.dataDir());
    store.initialize();
    std::set<long long> seqs;
    for (const QString& id : returned) {
        const std::vector<Json> rows = store.findRecords(PosCloudOutboxService::kTable, "client_op_id", id);
        ASSERT_EQ(rows.size(), 1u) << id.toStdString();
        seqs.insert(JsonFields::integerOr(rows.front(), "seq", 0));
    }
    // The 40 ids of the killed run and the 3 of the second must have 43 different numbers. A
    // second run that counted afresh would repeat some and make the set smaller.
    EXPECT_EQ(seqs.size(), static_cast<std::size_t>(returned.size()));
    // The count is read from the table and not taken as 43, because the killed helper may have
    // stored rows whose ids were not read here. A counter equal to it means no number was used up
    // without a row.
    const std::size_t stored = store.countRecords(PosCloudOutboxService::kTable);
    EXPECT_EQ(store.migrationState(QString::fromLatin1(PosCloudOutboxService::kSeqCounterKey)),
              QString::number(stored));
}
