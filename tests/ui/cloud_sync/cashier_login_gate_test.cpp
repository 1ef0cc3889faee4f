/*
 * Checks which page the gate shows for each enrolment answer, and when it asks for that answer
 * again. The fixture registers static cloud paths whose answer a test sets beforehand; a gate made
 * afterwards starts on its loading page, asks, and moves to the page that fits. Holding the answer
 * on a semaphore keeps the loading page there long enough to be checked. The two actions given to
 * the enrolment page are stored, so that a test can make the user's choice by calling one.
 */
#include "ui/cloud_sync/cashier_login_gate.h"
#include "core/common/pos_error.h"

#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Page = CashierLoginGate::Page;
// Bounds the wait for a page and also a held answer, so a permit that is never released ends in a
// late answer and not in a hang.
constexpr int kGateWaitMs = 10000;

// The gate over stand-in pages, with an enrolment answer the test scripts:
// enrolled, not enrolled or an unreadable secure store, optionally held until
// the test lets it go.
class GateStates : public ::testing::Test {
protected:
    enum class Answer { enrolled, notEnrolled, unreadable };

    void SetUp() override { registerPaths(); }
    void TearDown() override
    {
        // Enough permits to let go any question still held when a test ends early.
        held_.release(1000);
        CashierLoginGate::setCloudPaths({});
    }

    // Also called in the middle of a test to play a new run: registering the paths again drops an
    // earlier choice of the local sign-in.
    void registerPaths()
    {
        CashierLoginGate::CloudPaths paths;
        paths.isEnrolled = [this] {
            // The counter is atomic and the hold a semaphore, so the question may come from a
            // thread other than the test's.
            ++asked_;
            if (hold_) (void)held_.tryAcquire(1, kGateWaitMs);
            if (answer_ == Answer::unreadable)
                throw PosError(QStringLiteral("The secure store secrets.json is damaged"));
            return answer_ == Answer::enrolled;
        };
        // Each enrolment page built replaces both actions, so they belong to the gate that reached
        // enrolment last.
        paths.enrolment = [this](CashierLoginGate::Action enrolled, CashierLoginGate::Action local) {
            onEnrolled_ = std::move(enrolled);
            onLocal_ = std::move(local);
            return stand("enrolment");
        };
        paths.cashierLogin = [this](const CashierLoginGate::LanguageCallback& setLocale) {
            languageHandedOn_ = static_cast<bool>(setLocale);
            return stand("cashierLogin");
        };
        CashierLoginGate::setCloudPaths(std::move(paths));
    }
    // The object name tells the tests which page is shown.
    static QWidget* stand(const char* name)
    {
        auto* page = new QLabel(QString::fromLatin1(name));
        page->setObjectName(QString::fromLatin1(name));
        return page;
    }
    std::unique_ptr<CashierLoginGate> gate()
    {
        auto made = std::make_unique<CashierLoginGate>([] { return stand("localSignIn"); }, [](const QString&) {});
        made->resize(640, 480);
        made->show();
        return made;
    }
    // A widget counts as visible only when its parents are shown too, which is why gate() shows
    // the gate before handing it out.
    static bool settles(CashierLoginGate& gate, Page page)
    {
        return QTest::qWaitFor([&] { return gate.page() == page; }, kGateWaitMs) && gate.current()->isVisible();
    }

    Answer answer_ = Answer::notEnrolled;
    bool hold_ = false;
    QSemaphore held_;
    std::atomic<int> asked_{0};
    CashierLoginGate::Action onEnrolled_;
    CashierLoginGate::Action onLocal_;
    bool languageHandedOn_ = false;
};

}  // namespace

TEST_F(GateStates, LoadingThenThePageTheEnrolmentCallsFor)
{
    struct Case {
        Answer answer;
        Page page;
        const char* shown;
    };
    const std::vector<Case> cases{
        {Answer::enrolled, Page::cashierLogin, "cashierLogin"},
        {Answer::notEnrolled, Page::enrolment, "enrolment"},
        {Answer::unreadable, Page::unreadable, "gateUnreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        answer_ = c.answer;
        hold_ = true;
        asked_ = 0;
        auto shown = gate();
        EXPECT_EQ(shown->page(), Page::loading);
        EXPECT_EQ(shown->current()->objectName(), "gateLoading");
        // One permit for the one question of this case, so the next case starts with none and is
        // held again.
        held_.release();
        ASSERT_TRUE(settles(*shown, c.page));
        EXPECT_EQ(shown->current()->objectName(), c.shown);
        EXPECT_EQ(asked_.load(), 1);
    }
    EXPECT_TRUE(languageHandedOn_);
}

TEST_F(GateStates, AnUnreadableStoreShowsItsErrorAndRetriesNeverTheLocalSignIn)
{
    answer_ = Answer::unreadable;
    auto shown = gate();
    ASSERT_TRUE(settles(*shown, Page::unreadable));
    ASSERT_TRUE(shown->errorText());
    EXPECT_EQ(shown->errorText()->text(), "The secure store secrets.json is damaged");
    // The message comes from an exception, and plain text keeps markup in it from being rendered.
    EXPECT_EQ(shown->errorText()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(shown->findChildren<QLabel*>(QStringLiteral("localSignIn")).isEmpty());

    // Still unreadable: the error again.
    QTest::mouseClick(shown->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(settles(*shown, Page::unreadable));
    // The page is the same before and after the click; the second question proves that the retry
    // really asked.
    EXPECT_EQ(asked_.load(), 2);

    // Mended: the answer of the store decides.
    answer_ = Answer::notEnrolled;
    QTest::mouseClick(shown->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(settles(*shown, Page::enrolment));
    EXPECT_EQ(shown->retryButton(), nullptr);
}

TEST_F(GateStates, TheEnrolmentScreenLeadsToTheCashierLoginOrTheLocalSignIn)
{
    struct Case {
        const char* what;
        bool enrol;
        Page page;
        const char* shown;
    };
    // The local choice has to come last: it is kept for the run, so a case after it would open on
    // the sign-in and not on the enrolment screen.
    const std::vector<Case> cases{
        {"enrolled", true, Page::cashierLogin, "cashierLogin"},
        {"continue locally", false, Page::localSignIn, "localSignIn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer_ = Answer::notEnrolled;
        auto shown = gate();
        ASSERT_TRUE(settles(*shown, Page::enrolment));
        (c.enrol ? onEnrolled_ : onLocal_)();
        ASSERT_TRUE(settles(*shown, c.page));
        EXPECT_EQ(shown->current()->objectName(), c.shown);
        // The gate decided once: the store was asked only at its creation.
        EXPECT_EQ(asked_.load(), 1);
        asked_ = 0;
    }
}

TEST_F(GateStates, AGateMadeAfterAChangeDecidesAgainAndWithoutTheCloudEveryTillSignsInLocally)
{
    auto first = gate();
    ASSERT_TRUE(settles(*first, Page::enrolment));
    answer_ = Answer::enrolled;
    // Turns the event loop for a moment, so that a gate reacting to the changed answer would show
    // it.
    QTest::qWait(20);
    EXPECT_EQ(first->page(), Page::enrolment);  // kept until made again
    auto second = gate();
    ASSERT_TRUE(settles(*second, Page::cashierLogin));

    CashierLoginGate::setCloudPaths({});
    auto local = gate();
    // Without paths there is nothing to ask, so the page is there at once, with no loading page
    // and no wait.
    EXPECT_EQ(local->page(), Page::localSignIn);
    EXPECT_EQ(local->current()->objectName(), "localSignIn");
}

// A till that is not enrolled, where the user chose the local sign-in: a
// sign-out makes the gate again, and it shows the sign-in, not the enrolment
// screen. The choice lasts for the run; an enrolled till still asks the cloud.
TEST_F(GateStates, AfterTheLocalSignInWasChosenASignOutReturnsToTheSignIn)
{
    auto first = gate();
    ASSERT_TRUE(settles(*first, Page::enrolment));
    onLocal_();
    ASSERT_TRUE(settles(*first, Page::localSignIn));
    // The gate is deleted as on a sign-out, so the choice must be kept outside the gate object.
    first.reset();

    auto afterSignOut = gate();
    ASSERT_TRUE(settles(*afterSignOut, Page::localSignIn));
    EXPECT_EQ(afterSignOut->current()->objectName(), "localSignIn");

    answer_ = Answer::enrolled;
    auto enrolledLater = gate();
    ASSERT_TRUE(settles(*enrolledLater, Page::cashierLogin));

    // The next run starts with the enrolment screen again.
    answer_ = Answer::notEnrolled;
    registerPaths();
    auto nextRun = gate();
    ASSERT_TRUE(settles(*nextRun, Page::enrolment));
}
