/*
 * Draws the cloud launcher in each of the looks of everyLook(), once for an administrator with an
 * open shift and once for a cashier offline. Both tests sign in, wait for the launcher, then
 * resize the navigator to 1280x720 and 800x600, saving a picture at each size. After each picture
 * expectFits checks the same live screen, so a text cut at the small size fails the test as well
 * as showing in the picture.
 */
#include "cloud_launcher_fixture.h"
#include "core/shifts/pos_session.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/pos_kit/pos_launcher_cell.h"
#include "ui/pos_kit/pos_launcher_screen.h"
#include "ui/pos_kit/pos_scope.h"
#include "ui/pos_kit/pos_text.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CloudLauncherLooks : public LooksOf<CloudLauncherFixture> {
protected:
    // Nothing of the page is cut: the header and every tile's texts fit.
    static void expectFits(PosLauncherScreen& page)
    {
        QList<PosText*> texts{page.greetingText(), page.metaText()};
        for (PosLauncherCell* cell : page.cells())
            texts << cell->numberLabel() << cell->titleLabel() << cell->subtitleLabel();
        for (PosText* text : texts) {
            // A hidden text has no place to fit into; the meta line, for one, is hidden while no
            // shift is open.
            if (!text->isVisible()) continue;
            // shownText() is what is drawn and text() what was asked for, so a shortened text
            // makes them differ.
            EXPECT_EQ(text->shownText(), text->text());
        }
    }
};

}  // namespace

TEST_P(CloudLauncherLooks, AdministratorWithAnOpenShift)
{
    signIn(true);
    PosSession shift;
    shift.name = QStringLiteral("POS/001");
    shift.userName = QStringLiteral("Sara Khalil");
    shift.startAt = QDateTime(QDate(2026, 3, 1), QTime(8, 5));
    (void)graph().posSessions.createSession(shift);
    graph().cloudStatus.publish(PosCloudStatus{true, QDateTime(QDate(2026, 3, 1), QTime(14, 29)), 0});
    CloudLauncher* launcher = shownLauncher();
    // The published status must have reached the page's scope before a picture is taken, or the
    // picture could still show the till offline.
    ASSERT_TRUE(QTest::qWaitFor([&] { return launcher->screen()->scope()->backend().online; }, kLauncherWaitMs));
    // The third tile has the keyboard's focus, the first the pointer.
    launcher->screen()->cells()[2]->setFocus();
    // The event is sent by hand, so the hover does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(launcher->screen()->cells()[0], &enter);
    for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
        navigator.resize(size);
        // Lets the event loop run the new layout before the picture and the check.
        QTest::qWait(20);
        saveScreenshot(navigator,
                       QStringLiteral("cloud_launcher_admin_%1x%2").arg(size.width()).arg(size.height()) + suffix);
        expectFits(*launcher->screen());
    }
}

TEST_P(CloudLauncherLooks, PlainCashierOffline)
{
    signIn(false);
    CloudLauncher* launcher = shownLauncher();
    for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
        navigator.resize(size);
        QTest::qWait(20);
        saveScreenshot(navigator,
                       QStringLiteral("cloud_launcher_cashier_%1x%2").arg(size.width()).arg(size.height()) + suffix);
        expectFits(*launcher->screen());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CloudLauncherLooks, everyLook(), lookName);
