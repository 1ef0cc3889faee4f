/*
 * Takes pictures of the cloud launcher in each look, for an administrator and for cashiers online
 * and offline, and checks that no text is cut. Each test sets up the session, shift and cloud
 * status before shownLauncher() builds the page, then saves and checks it at two window sizes.
 */
#include "cloud_launcher_fixture.h"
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
        QList<PosText*> texts{page.greetingText(), page.metaText(), page.offlineText()};
        for (PosLauncherCell* cell : page.cells())
            texts << cell->numberLabel() << cell->titleLabel() << cell->subtitleLabel();
        for (PosText* text : texts) {
            // A hidden text, such as the offline note on an online till, may have no proper width
            // and is left out.
            if (!text->isVisible()) continue;
            EXPECT_EQ(text->shownText(), text->text());
        }
    }
    // Pictures of the page in a wide and in a small window, each checked.
    void saveAtBothSizes(CloudLauncher& launcher, const QString& name)
    {
        for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
            navigator.resize(size);
            // Lets the new size reach the layout before the picture is taken and the texts are
            // measured.
            QTest::qWait(20);
            saveScreenshot(navigator, name + QStringLiteral("_%1x%2").arg(size.width()).arg(size.height()) + suffix);
            expectFits(*launcher.screen());
        }
    }
};

}  // namespace

TEST_P(CloudLauncherLooks, AdministratorWithAnOpenShift)
{
    signIn(true);
    openShiftAt(QTime(8, 5));
    graph().cloudStatus.publish(PosCloudStatus{true, QDateTime(QDate(2026, 3, 1), QTime(14, 29)), 0});
    CloudLauncher* launcher = shownLauncher();
    // The shift being loaded does not mean that the status has arrived, so the picture waits for
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return launcher->screen()->scope()->backend().online; }, kLauncherWaitMs));
    // The third tile has the keyboard's focus, the first the pointer.
    launcher->screen()->cells()[2]->setFocus();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The enter event is sent by hand, so the hover look does not depend on a real pointer.
    QApplication::sendEvent(launcher->screen()->cells()[0], &enter);
    saveAtBothSizes(*launcher, QStringLiteral("cloud_launcher_admin"));
}

TEST_P(CloudLauncherLooks, PlainCashierOffline)
{
    signIn(false);
    CloudLauncher* launcher = shownLauncher();
    saveAtBothSizes(*launcher, QStringLiteral("cloud_launcher_cashier"));
}

TEST_P(CloudLauncherLooks, CashierSignedInOfflineWithAnOpenShift)
{
    signIn(false);
    // Set before the launcher is made, so that the page comes up with its offline note.
    graph().cashierSession.offline = true;
    openShiftAt(QTime(8, 5));
    CloudLauncher* launcher = shownLauncher();
    ASSERT_TRUE(launcher->screen()->offlineText()->isVisible());
    saveAtBothSizes(*launcher, QStringLiteral("cloud_launcher_signed_in_offline"));
}

INSTANTIATE_TEST_SUITE_P(Languages, CloudLauncherLooks, everyLook(), lookName);
