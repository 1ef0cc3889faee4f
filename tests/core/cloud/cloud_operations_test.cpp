/*
 * Checks what CloudOperations::record() does with one operation as enrolment and recorder change:
 * nothing while not enrolled, a log line when enrolled without a recorder, and a call to the
 * recorder when both are there.
 */
#include "core/cloud/cloud_operations.h"
#include "core/common/pos_error.h"
#include "support/log_capture.h"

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

    enrolled = false;
    // The recorder is still set, but enrolment is asked at each call and comes first.
    cloud.record(op);
    EXPECT_EQ(recorded.size(), 1u);

    enrolled = true;
    cloud.setRecorder([](const CloudOperation&) { throw PosError(QStringLiteral("queue full")); });
    // The recorder's exception is passed on to whoever records.
    EXPECT_THROW(cloud.record(op), PosError);
}

}  // namespace
