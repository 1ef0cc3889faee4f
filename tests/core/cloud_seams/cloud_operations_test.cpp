/*
 * Checks how cloud operations are recorded, both directly and inside a store unit. In a unit the
 * recorder writes its row through that same unit, so the operation is kept or lost together with
 * the data it reports. Delivery is separate: recording does not start it, startDelivery() does,
 * and only on an enrolled till.
 */
#include "core/cloud_seams/cloud_operations.h"
#include "core/common/pos_error.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(CloudOperationsTest, OperationsAreRecordedOnlyOnAnEnrolledTill)
{
    bool enrolled = false;
    CloudOperations cloud([&] { return enrolled; });
    std::vector<CloudOperation> recorded;
    LogCapture log;
    const CloudOperation op{"pos.shift.opened", "pos.shift.opened:t:session-1", Json{{"shift", Json::object()}}};

    cloud.record(op);  // no recorder, not enrolled: nothing, not even a line
    EXPECT_TRUE(log.lines().isEmpty());

    enrolled = true;
    cloud.record(op);
    EXPECT_TRUE(log.contains("Cloud sync is not part of this build: operation pos.shift.opened"));

    cloud.setRecorder([&](const CloudOperation& o) { recorded.push_back(o); });
    cloud.record(op);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].key, op.key);
    EXPECT_EQ(recorded[0].input, op.input);

    // Enrolment is asked at every call, so a recorder that is still set gets nothing now.
    enrolled = false;
    cloud.record(op);
    EXPECT_EQ(recorded.size(), 1u);

    enrolled = true;
    cloud.setRecorder([](const CloudOperation&) { throw PosError(QStringLiteral("queue full")); });
    // A recorder's failure is not swallowed; whoever records has to deal with it.
    EXPECT_THROW(cloud.record(op), PosError);
}

}  // namespace

namespace {

// The folder is declared before the store and so outlives it.
struct CloudInUnitTest : ::testing::Test {
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    bool enrolled = false;
    CloudOperations cloud{[this] { return enrolled; }};
    int deliveries = 0;
    const CloudOperation op{"pos.order.paid", "pos.order.paid:t:order-7", Json{{"order", Json{{"id", 7}}}}};

    void SetUp() override { store.initialize(); }

    void recordInUnit()
    {
        // The unit is opened over the tables CloudOperations names, so that the log row can be
        // written in it.
        store.inUnit(CloudOperations::unitTables(), [&](StoreUnit& unit) { cloud.record(unit, op); });
    }
};

TEST_F(CloudInUnitTest, OperationsOfAUnitCommitWithItOnAnEnrolledTillOnly)
{
    LogCapture log;
    cloud.setDelivery([&] { ++deliveries; });
    recordInUnit();  // not enrolled: nothing, not even a line
    cloud.startDelivery();
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(deliveries, 0);

    enrolled = true;
    recordInUnit();  // no recorder yet: a line, and nothing recorded
    EXPECT_TRUE(log.contains("Cloud sync is not part of this build: operation pos.order.paid"));
    EXPECT_EQ(store.countRecords(CloudOperations::kLogTable), 0u);

    // The fixed id 1 does not clash: the first append is undone with its unit, so the row is free
    // again when the second one commits.
    cloud.setUnitRecorder([](StoreUnit& unit, const CloudOperation& o) {
        unit.table(CloudOperations::kLogTable).append(Json{{"id", 1}, {"client_op_id", o.key}, {"op_type", o.type}});
    });
    // A unit that fails takes its operation with it.
    EXPECT_THROW(store.inUnit(CloudOperations::unitTables(),
                              [&](StoreUnit& unit) {
                                  // Recorded before the throw, so the row has been written when
                                  // the unit fails and has to be undone.
                                  cloud.record(unit, op);
                                  throw PosError(QStringLiteral("the sale failed"));
                              }),
                 PosError);
    EXPECT_EQ(store.countRecords(CloudOperations::kLogTable), 0u);
    recordInUnit();
    EXPECT_EQ(store.countRecords(CloudOperations::kLogTable), 1u);
    cloud.startDelivery();
    // Two more units have recorded since enrolment, yet the count is 1, from the single
    // startDelivery() call.
    EXPECT_EQ(deliveries, 1);
}

}  // namespace
