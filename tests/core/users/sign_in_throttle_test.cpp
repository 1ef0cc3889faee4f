#include "core/users/sign_in_throttle.h"
#include "core/common/time.h"
#include "users_fixture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The user store on a clock the test moves.
class ThrottleTest : public UsersFixture {
protected:
    void SetUp() override
    {
        Clock::set([this] { return now; });
        users.createVerifiedUser(makeUser(QStringLiteral("sara"), QStringLiteral("right")));
    }
    void TearDown() override { Clock::reset(); }

    // The waits the name meets over its tries, each made as soon as the
    // wait before it allows.
    std::vector<std::chrono::milliseconds> waitsOfWrongTries(const QString& username, int tries)
    {
        std::vector<std::chrono::milliseconds> waits;
        for (int i = 0; i < tries; ++i) {
            const UserService::SignInCheck refused = users.checkSignIn(username, QStringLiteral("wrong"));
            EXPECT_FALSE(refused.user);
            if (refused.wait > 0ms) {
                waits.push_back(refused.wait);
                now = now.addMSecs(refused.wait.count());
                EXPECT_FALSE(users.checkSignIn(username, QStringLiteral("wrong")).user);
            } else {
                waits.push_back(0ms);
            }
        }
        return waits;
    }

    QDateTime now{QDate(2025, 3, 14), QTime(9, 0)};
};

}  // namespace

TEST(SignInThrottle, FiveFailuresAreFreeThenEachWaitDoublesUpToThirtySeconds)
{
    const std::vector<std::pair<int, std::chrono::milliseconds>> cases{
        {0, 0ms}, {4, 0ms}, {5, 1s}, {6, 2s}, {7, 4s}, {8, 8s}, {9, 16s}, {10, 30s}, {11, 30s}, {1000, 30s}};
    for (const auto& [failures, wait] : cases) EXPECT_EQ(SignInThrottle::waitAfter(failures), wait) << failures;
}

// After five wrong passwords each try waits longer, the same for a name no
// account has; a try made too soon is refused without looking at the
// password; a success forgets the failures.
TEST_F(ThrottleTest, RepeatedFailuresOfANameWaitLongerUntilASuccess)
{
    const std::vector<std::chrono::milliseconds> expected{0ms, 0ms, 0ms, 0ms, 0ms, 1s, 2s, 4s, 8s, 16s, 30s, 30s};
    EXPECT_EQ(waitsOfWrongTries(QStringLiteral("ghost"), 12), expected);
    EXPECT_EQ(waitsOfWrongTries(QStringLiteral("sara"), 12), expected);

    // Too soon, even the right password and another spelling of the name.
    now = now.addSecs(29);
    for (const QString& name : {QStringLiteral("sara"), QStringLiteral(" SARA ")}) {
        const UserService::SignInCheck early = users.checkSignIn(name, QStringLiteral("right"));
        EXPECT_FALSE(early.user);
        EXPECT_EQ(early.wait, 1s);
    }
    EXPECT_FALSE(users.authenticate(QStringLiteral("sara"), QStringLiteral("right")));
    EXPECT_FALSE(users.currentUser());

    now = now.addSecs(1);
    ASSERT_TRUE(users.authenticate(QStringLiteral("Sara"), QStringLiteral("right")));
    EXPECT_EQ(waitsOfWrongTries(QStringLiteral("sara"), 6),
              (std::vector<std::chrono::milliseconds>{0ms, 0ms, 0ms, 0ms, 0ms, 1s}));
    // Other names were never slowed by these.
    EXPECT_EQ(users.checkSignIn(QStringLiteral("omar"), QStringLiteral("x")).wait, 0ms);
}

TEST(SignInThrottle, TheNameThatFailedLongestAgoGivesWayAtTheCap)
{
    QDateTime now(QDate(2025, 3, 14), QTime(9, 0));
    Clock::set([&now] { return now; });
    SignInThrottle throttle;
    for (int i = 0; i < SignInThrottle::kFreeFailures; ++i) throttle.failed(QStringLiteral("first"));
    EXPECT_EQ(throttle.waitFor(QStringLiteral("first")), 1s);
    for (std::size_t i = 1; i < SignInThrottle::kMaxNames; ++i) {
        now = now.addMSecs(1);
        throttle.failed(QStringLiteral("name%1").arg(i));
    }
    EXPECT_GT(throttle.waitFor(QStringLiteral("first")), 0ms);
    throttle.failed(QStringLiteral("one more"));
    EXPECT_EQ(throttle.waitFor(QStringLiteral("first")), 0ms);
    Clock::reset();
}
