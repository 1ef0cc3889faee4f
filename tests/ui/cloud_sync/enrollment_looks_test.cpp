/*
 * Takes pictures of the enrollment screen and of the login gate's unreadable-store page in each
 * look, and checks that wrapped texts are tall enough to be read. The first test builds a new
 * screen for each window size and leads it through idle, busy, refused and code-already-used,
 * saving a picture at each stage. The cloud double decides how an attempt ends, so its faults are
 * queued before the click that meets them. Pending events are run before most pictures, so that
 * texts just shown have their final size.
 */
#include "cloud_till_fixture.h"
#include "core/common/pos_error.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/cloud_sync/cashier_login_gate.h"
#include "ui/cloud_sync/cloud_dialog_parts.h"
#include "ui/cloud_sync/enrollment_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EnrollmentLooks : public LooksOf<CloudTillFixture> {};

}  // namespace

TEST_P(EnrollmentLooks, AtBothWindowSizes)
{
    // Makes the till count as not enrolled. Once is enough for both sizes, because no attempt
    // below ends with stored credentials.
    graph().machineCredentials.clear();
    for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
        // The first size gives enrollment_1280x720 plus the look's suffix; the later stages add
        // _busy, _error and _code_used to it.
        const QString name = QStringLiteral("enrollment_%1x%2").arg(size.width()).arg(size.height()) + suffix;
        EnrollmentScreen page(graph().tillEnrollment, {}, {});
        page.resize(size);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        saveScreenshot(page, name);

        // The card fits its texts and stays within 420 wide.
        QWidget* card = page.findChild<QWidget*>(QStringLiteral("enrollmentCard"));
        ASSERT_TRUE(card);
        EXPECT_LE(card->width(), 420);
        for (QLabel* label : card->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty() || !label->wordWrap()) continue;
            // A label lower than its wrapped text needs would cut off lines. One pixel is
            // tolerated: a text that needs 40 passes at 39 and fails at 38.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()) - 1) << label->text().toStdString();
        }
        // The code reads left to right in either language; the texts are the interface's.
        EXPECT_EQ(page.codeField()->layoutDirection(), Qt::LeftToRight);
        const bool arabic = QLatin1String(GetParam().language) == QLatin1String("ar");
        EXPECT_EQ(page.enrollButton()->text(), arabic ? QStringLiteral("تسجيل الجهاز") : QStringLiteral("Enroll"));
        EXPECT_EQ(page.localSignInButton()->text(), arabic ? QStringLiteral("تثبيت مستقل؟ استخدم تسجيل الدخول المحلي")
                                                           : QStringLiteral("Standalone install? Use local sign-in"));

        // Busy (the picture is taken before the refusal can arrive), then with the refusal.
        cloud.pushFaults("/pos/enroll", {CloudDouble::Fault::forbidden});
        page.codeField()->setText(QStringLiteral("A1B2-C3D4"));
        QTest::mouseClick(page.enrollButton(), Qt::LeftButton);
        // Checked with no wait after the click, so the screen has to turn busy within the click
        // itself.
        ASSERT_TRUE(page.isBusy());
        saveScreenshot(page, name + QStringLiteral("_busy"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.isBusy(); }, kCloudTillWaitMs));
        ASSERT_TRUE(page.errorText()->isVisible());
        EXPECT_TRUE(page.errorText()->text().startsWith(arabic ? QStringLiteral("فشل التسجيل: ")
                                                               : QStringLiteral("Enrollment failed: ")))
            << page.errorText()->text().toStdString();
        QTest::qWait(0);
        saveScreenshot(page, name + QStringLiteral("_error"));

        // A code spent by an answer lost on the way: the refusal and what it means.
        cloud.setOneTimeCodes(true);
        cloud.pushFaults("/pos/enroll", {CloudDouble::Fault::loseAnswer});
        // The first attempt uses up the code but loses its answer; the second meets no queued
        // fault and is refused because the code is spent, which brings up the hint.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QTest::mouseClick(page.enrollButton(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !page.isBusy(); }, kCloudTillWaitMs));
        }
        ASSERT_TRUE(page.hintText()->isVisible());
        QTest::qWait(0);
        saveScreenshot(page, name + QStringLiteral("_code_used"));
        // The sweep over the card's labels ran before there was a refusal to show, so these two
        // texts are measured here.
        for (QLabel* label : {page.errorText(), page.hintText()}) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()) - 1) << label->text().toStdString();
        }
    }
}

TEST_P(EnrollmentLooks, TheGatesUnreadableStore)
{
    CashierLoginGate::CloudPaths paths;
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a check that gives a bool.
    paths.isEnrolled = []() -> bool {
        throw PosError(
            QStringLiteral("The secure store /home/till/.config/vaxel-pos/secrets.json is damaged (not "
                           "JSON); it was left as it is."));
    };
    // Set before the gate is built, so that its first look at the enrollment already meets the
    // exception.
    CashierLoginGate::setCloudPaths(std::move(paths));
    CashierLoginGate gate([] { return new QWidget; }, {});
    gate.resize(800, 600);
    gate.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.page() == CashierLoginGate::Page::unreadable; }, kCloudTillWaitMs));
    QTest::qWait(0);
    saveScreenshot(gate, QStringLiteral("gate_unreadable") + suffix);
    EXPECT_GE(gate.errorText()->height(), gate.errorText()->heightForWidth(gate.errorText()->width()) - 1);
    // The paths belong to the class and outlive this gate; without the reset, the next gate would
    // meet the throwing check too.
    CashierLoginGate::setCloudPaths({});
}

INSTANTIATE_TEST_SUITE_P(Languages, EnrollmentLooks, everyLook(), lookName);
