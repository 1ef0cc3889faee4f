/*
 * Checks how SharedInstance<T> hands out objects that their makers keep owning: get gives back the
 * very object installed, not a copy. With nothing installed, find answers with a null pointer,
 * while get logs a failed check and throws PosError. What is installed is shared by everything
 * using the same type, so the Counter tests take back their local objects before these go out of
 * scope.
 */
#include "core/common/shared_instance.h"
#include "core/common/pos_error.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

struct Counter {
    explicit Counter(int start) : value(start) {}
    int value;
};

}  // namespace

TEST(SharedInstance, TheInstalledInstanceIsHandedOutUntilItIsTakenBack)
{
    Counter mine(1);
    SharedInstance<Counter>::install(mine);
    EXPECT_EQ(&SharedInstance<Counter>::get(), &mine);

    Counter other(2);
    SharedInstance<Counter>::uninstall(other);  // not the installed one: no change
    EXPECT_EQ(&SharedInstance<Counter>::get(), &mine);
    SharedInstance<Counter>::uninstall(mine);
    EXPECT_EQ(SharedInstance<Counter>::find(), nullptr);
}

TEST(SharedInstance, TheLastInstalledIsHandedOutAndTakingOneBackLeavesTheOthers)
{
    Counter first(1), second(2), third(3);
    SharedInstance<Counter>::install(first);
    SharedInstance<Counter>::install(second);
    SharedInstance<Counter>::install(third);
    EXPECT_EQ(&SharedInstance<Counter>::get(), &third);
    SharedInstance<Counter>::uninstall(second);  // out of turn
    EXPECT_EQ(&SharedInstance<Counter>::get(), &third);
    SharedInstance<Counter>::uninstall(third);
    // The second left while the third was still on top, so the next one down is the first.
    EXPECT_EQ(&SharedInstance<Counter>::get(), &first);
    SharedInstance<Counter>::uninstall(first);
}

TEST(SharedInstance, AskingWithoutAGraphIsACheckThatFailsAndThrows)
{
    // A type of its own, which nothing else can have installed.
    struct Unbuilt {};
    LogCapture log;
    EXPECT_EQ(SharedInstance<Unbuilt>::find(), nullptr);
    EXPECT_THROW(SharedInstance<Unbuilt>::get(), PosError);
    EXPECT_TRUE(log.contains(QStringLiteral("Check failed: current")));
}
