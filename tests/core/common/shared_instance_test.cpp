#include "core/common/shared_instance.h"
#include "core/common/pos_error.h"

#include <gtest/gtest.h>

namespace {

struct Counter {
    explicit Counter(int start) : value(start) {}
    int value;
};

Counter& sharedCounter()
{
    return SharedInstance<Counter>::get([] { return std::make_unique<Counter>(7); });
}

}  // namespace

TEST(SharedInstance, TheInstalledInstanceIsHandedOutUntilItIsTakenBack)
{
    SharedInstances::resetDefaults();
    Counter mine(1);
    SharedInstance<Counter>::install(mine);
    EXPECT_EQ(&sharedCounter(), &mine);
    SharedInstances::resetDefaults();  // leaves an installed instance alone
    EXPECT_EQ(&sharedCounter(), &mine);

    Counter other(2);
    SharedInstance<Counter>::uninstall(other);  // not the installed one: no change
    EXPECT_EQ(&sharedCounter(), &mine);
    SharedInstance<Counter>::uninstall(mine);
    EXPECT_NE(&sharedCounter(), &mine);
    EXPECT_EQ(sharedCounter().value, 7);
    SharedInstances::resetDefaults();
}

TEST(SharedInstance, ADefaultIsBuiltOnceKeptAliveWhenForgottenAndHiddenByAnInstall)
{
    SharedInstances::resetDefaults();
    Counter& first = sharedCounter();
    EXPECT_EQ(&first, &sharedCounter());
    first.value = 8;

    Counter mine(1);
    SharedInstance<Counter>::install(mine);
    EXPECT_EQ(&sharedCounter(), &mine);
    SharedInstance<Counter>::uninstall(mine);
    EXPECT_EQ(&sharedCounter(), &first);

    SharedInstances::resetDefaults();
    Counter& second = sharedCounter();
    EXPECT_NE(&second, &first);
    EXPECT_EQ(second.value, 7);
    EXPECT_EQ(first.value, 8);  // still alive for whoever holds it
    SharedInstances::resetDefaults();
}

TEST(SharedInstance, TheLastInstalledIsHandedOutAndTakingOneBackLeavesTheOthers)
{
    Counter first(1), second(2), third(3);
    SharedInstance<Counter>::install(first);
    SharedInstance<Counter>::install(second);
    SharedInstance<Counter>::install(third);
    EXPECT_EQ(&sharedCounter(), &third);
    SharedInstance<Counter>::uninstall(second);  // out of turn
    EXPECT_EQ(&sharedCounter(), &third);
    SharedInstance<Counter>::uninstall(third);
    EXPECT_EQ(&sharedCounter(), &first);
    SharedInstance<Counter>::uninstall(first);
    SharedInstances::resetDefaults();
}

TEST(SharedInstance, AFactoryThatThrowsBuildsNothing)
{
    struct Flaky {};
    int calls = 0;
    const auto make = [&calls]() -> std::unique_ptr<Flaky> {
        if (++calls == 1) throw PosError(QStringLiteral("not yet"));
        return std::make_unique<Flaky>();
    };
    EXPECT_THROW(SharedInstance<Flaky>::get(make), PosError);
    Flaky& built = SharedInstance<Flaky>::get(make);
    EXPECT_EQ(&built, &SharedInstance<Flaky>::get(make));
    EXPECT_EQ(calls, 2);
    SharedInstances::resetDefaults();
}
