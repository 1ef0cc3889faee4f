/*
 * Works the enrollment screen with key and mouse events in front of the cloud double, and compares
 * what the screen shows with the requests that arrived and the credentials that were stored.
 * Attempts run asynchronously: a test queues a fault, starts the attempt, and calls settled()
 * before it reads the outcome. Checks placed before settled() are about the busy state. Two
 * counters stand in for the screen's ways out, enrolled and local sign-in, so a callback that runs
 * twice shows up as 2.
 */
#include "ui/cloud_sync/enrollment_screen.h"
#include "cloud_till_fixture.h"
#include "core/data/branch_context.h"
#include "ui/cloud_sync/cloud_dialog_parts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The enrolment screen of a till that is not enrolled, in front of the
// cloud double.
class EnrollmentScreenTest : public CloudTillFixture {
protected:
    void SetUp() override
    {
        CloudTillFixture::SetUp();
        // Cleared after the base set-up, so that credentials left by it cannot make the till count
        // as enrolled.
        graph().machineCredentials.clear();
        screen.resize(1280, 720);
        auto* column = new QVBoxLayout(&screen);
        // The screen widget is the parent and deletes the page, so the raw pointer needs no
        // clean-up here.
        page = new EnrollmentScreen(
            graph().tillEnrollment, [this] { ++enrolled; }, [this] { ++local; }, &screen);
        column->addWidget(page);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        // The page is laid out before the first click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // Replaces the field's content and does not add to it; the new code arrives key by key, as
    // from a keyboard.
    void type(const QString& code)
    {
        page->codeField()->clear();
        QTest::keyClicks(page->codeField(), code);
    }
    // Gives false if the attempt is still running when the wait ends. It returns at once when the
    // page is not busy, so the attempt must have started before the call.
    bool settled()
    {
        return QTest::qWaitFor([&] { return !page->isBusy(); }, kCloudTillWaitMs);
    }
    // A hidden message reads as empty, so text left in a label that is no longer shown does not
    // count as an error.
    QString error() const { return page->errorText()->isVisible() ? page->errorText()->text() : QString(); }

    EnrollmentScreen* page = nullptr;
    int enrolled = 0;
    int local = 0;
};

}  // namespace

TEST_F(EnrollmentScreenTest, ABlankCodeIsRefusedHereAndNothingIsSent)
{
    // The field has the focus as soon as the screen opens, so a code can be typed without a click
    // first.
    EXPECT_TRUE(page->codeField()->hasFocus());
    // The three spaces must be refused like the empty code, so blanks are trimmed before the check
    // for emptiness.
    for (const QString& code : {QString(), QStringLiteral("   ")}) {
        type(code);
        QTest::mouseClick(page->enrollButton(), Qt::LeftButton);
        // No wait comes before this: the refusal happens within the click and the page never stays
        // busy.
        EXPECT_FALSE(page->isBusy());
        EXPECT_EQ(error(), "Enrollment code is required");
    }
    EXPECT_TRUE(cloud.requestsTo("/pos/enroll").empty());
    EXPECT_EQ(enrolled, 0);
}

TEST_F(EnrollmentScreenTest, EnterEnrolsOnceWhileTheScreenStaysLiveThenThePullsStartUnawaited)
{
    // Kept for the comparison at the end: enrolling changes the branch id, but the terminal id
    // must survive it.
    const QString terminal = graph().store.branch().terminalId();
    cloud.setStallMs(400);
    cloud.pushFaults("/pos/enroll", {CloudDouble::Fault::stall});
    // The blanks around the code must not reach the service; the request checked below carries
    // CODE-42.
    type(QStringLiteral("  CODE-42 "));
    QTest::keyClick(page->codeField(), Qt::Key_Return);
    ASSERT_TRUE(page->isBusy());
    EXPECT_FALSE(page->enrollButton()->isEnabled());
    EXPECT_FALSE(page->localSignInButton()->isEnabled());
    EXPECT_EQ(error(), "");
    // A second Enter and a click on the disabled button while busy send nothing more.
    QTest::keyClick(page->codeField(), Qt::Key_Return);
    QTest::mouseClick(page->localSignInButton(), Qt::LeftButton);
    // The UI thread keeps turning while the cloud holds its answer.
    int turns = 0;
    // The limit of 1000 turns ends the loop after some five seconds even if the page stays busy;
    // settled() then decides.
    while (page->isBusy() && turns < 1000) {
        QTest::qWait(5);
        ++turns;
    }
    // A stall of 400 ms leaves room for about 80 turns of 5 ms. A blocked UI thread would come
    // back with hardly any, while a slow machine still gets past 5.
    EXPECT_GT(turns, 5);
    ASSERT_TRUE(settled());

    EXPECT_EQ(enrolled, 1);
    EXPECT_EQ(local, 0);
    const auto calls = cloud.requestsTo("/pos/enroll");
    // One request in all shows that the second Enter sent nothing. As an ASSERT it also stops the
    // test before calls[0] is read from an empty list.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Json::parse(calls[0].body)["code"], "CODE-42");
    EXPECT_TRUE(graph().machineCredentials.enrolled());
    EXPECT_EQ(graph().store.branch().branchId(), "branch-7");
    EXPECT_EQ(graph().store.branch().terminalId(), terminal);
    // The catalogue pull, the stock pull and one sync round follow on their own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cloud.requestsTo("/pos/heartbeat").empty(); }, kCloudTillWaitMs));
    // Not waited for: the heartbeat belongs to the sync round that comes after both pulls, so once
    // it has arrived, their requests must be there already.
    EXPECT_FALSE(cloud.requestsTo("/pos/catalog/full").empty());
    EXPECT_FALSE(cloud.requestsTo("/pos/stock/full").empty());
}

TEST_F(EnrollmentScreenTest, AFailureShowsItsTextKeepsTheCodeAndStoresNothing)
{
    struct Case {
        const char* what;
        CloudDouble::Fault fault;
        // Only the start of the message is compared. The dropped connection has no HTTP status, so
        // its prefix ends after the colon.
        const char* shown;
    };
    const std::vector<Case> cases{
        {"refused", CloudDouble::Fault::forbidden, "Enrollment failed: PosCloudException(403"},
        {"server down", CloudDouble::Fault::serverError, "Enrollment failed: PosCloudException(500"},
        {"connection dropped", CloudDouble::Fault::drop, "Enrollment failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A queued fault is used up by one request, which is why the attempt after the loop meets
        // none and succeeds.
        cloud.pushFaults("/pos/enroll", {c.fault});
        type(QStringLiteral("CODE-42"));
        QTest::mouseClick(page->enrollButton(), Qt::LeftButton);
        ASSERT_TRUE(settled());
        EXPECT_TRUE(error().startsWith(QString::fromLatin1(c.shown))) << error().toStdString();
        // The message contains the text of the exception; as plain text, any markup in it is shown
        // as characters and not rendered.
        EXPECT_EQ(page->errorText()->textFormat(), Qt::PlainText);
        EXPECT_EQ(page->codeField()->text(), "CODE-42");
        EXPECT_TRUE(page->enrollButton()->isEnabled());
        EXPECT_FALSE(graph().machineCredentials.enrolled());
    }
    EXPECT_EQ(enrolled, 0);

    // The next attempt clears the error and succeeds.
    QTest::mouseClick(page->enrollButton(), Qt::LeftButton);
    // Read before settled(), so the old error has to go when the new attempt starts, not when it
    // ends.
    EXPECT_EQ(error(), "");
    ASSERT_TRUE(settled());
    EXPECT_EQ(enrolled, 1);
}

TEST_F(EnrollmentScreenTest, ACodeSpentByAnAnswerLostOnTheWaySaysSoInTheUsersLanguageAndKeepsTheCode)
{
    cloud.setOneTimeCodes(true);
    // The service enrols with the code, but its answer never arrives.
    cloud.pushFaults("/pos/enroll", {CloudDouble::Fault::loseAnswer});
    type(QStringLiteral("CODE-42"));
    QTest::mouseClick(page->enrollButton(), Qt::LeftButton);
    ASSERT_TRUE(settled());
    // The two sides now disagree: the service counts the code as used, while the till holds no
    // credentials.
    EXPECT_FALSE(graph().machineCredentials.enrolled());
    EXPECT_TRUE(error().startsWith(QStringLiteral("Enrollment failed: "))) << error().toStdString();
    EXPECT_FALSE(page->hintText()->isVisible()) << "nothing says the code is spent yet";

    struct Case {
        QLocale locale;
        const char* failed;
        const char* hint;
    };
    const Case cases[] = {
        {QLocale(QLocale::English), "Enrollment failed: ",
         "This code has been used already, perhaps by this till's own enrollment, whose "
         "answer was lost on the way. Ask the operator console for a new code."},
        {QLocale(QLocale::Arabic), "فشل التسجيل: ",
         "هذا الرمز مستخدم من قبل، وربما استخدمه تسجيل هذا الجهاز نفسه الذي انقطع قبل وصول "
         "الرد. اطلب رمزًا جديدًا من لوحة التشغيل."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // The page is already built when the language changes, so the next refusal must pick its
        // texts by the current locale. The exception part stays the same in both languages.
        scope.setLocale(c.locale);
        // Every retry with the spent code is refused.
        QTest::keyClick(page->codeField(), Qt::Key_Return);
        ASSERT_TRUE(settled());
        EXPECT_TRUE(error().startsWith(QString::fromUtf8(c.failed) +
                                       QStringLiteral("PosCloudException(409, code_already_used")))
            << error().toStdString();
        ASSERT_TRUE(page->hintText()->isVisible());
        EXPECT_EQ(page->hintText()->text(), QString::fromUtf8(c.hint));
        EXPECT_EQ(page->hintText()->textFormat(), Qt::PlainText);
        EXPECT_EQ(page->codeField()->text(), "CODE-42");
        EXPECT_TRUE(page->codeField()->hasFocus());
        EXPECT_FALSE(graph().machineCredentials.enrolled());
    }
    // One request whose answer was lost, plus one refused retry for each of the two languages.
    EXPECT_EQ(cloud.requestsTo("/pos/enroll").size(), 3u);

    // Typing the new code over the old one enrols, and the explanation goes.
    QTest::keyClicks(page->codeField(), QStringLiteral("CODE-43"));
    // Nothing cleared the field before typing, so this holds only if the refusal left the old code
    // selected. Otherwise the new keys would have been added to CODE-42.
    EXPECT_EQ(page->codeField()->text(), "CODE-43");
    QTest::keyClick(page->codeField(), Qt::Key_Return);
    ASSERT_TRUE(settled());
    EXPECT_EQ(enrolled, 1);
    EXPECT_TRUE(graph().machineCredentials.enrolled());
    EXPECT_FALSE(page->hintText()->isVisible());
}

TEST_F(EnrollmentScreenTest, TheLocalSignInLeavesWithoutAskingTheCloud)
{
    QTest::mouseClick(page->localSignInButton(), Qt::LeftButton);
    EXPECT_EQ(local, 1);
    // Looks at requests to any path, not just the enrollment one.
    EXPECT_TRUE(cloud.requests().empty());
}
