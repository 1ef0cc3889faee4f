/*
 * Shows the bell and the notification centre under a mock frame bar, and the mandatory update page
 * by itself, once for each layout direction, and saves pictures of them. The pictures are not
 * compared with anything; the checks cover window exposure, the badge count and the side on which
 * a card's source mark sits. The sample notifications mix a long body, a read message and Arabic
 * text so that one picture shows these cases together.
 */
#include "core/common/time.h"
#include "core/shell/notification_service.h"
#include "core/shell/shell_services.h"
#include "core/shell/version_check_service.h"
#include "support/screenshots.h"
#include "support/test_graph.h"
#include "ui/shell/mandatory_update_screen.h"
#include "ui/shell/notification_bell_icon.h"
#include "ui/shell/notification_card.h"
#include "ui/shell/notification_center_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// Renders the notification screens in both directions. The pictures are
// written when VAXEL_SCREENSHOTS names a folder.
namespace {

class Looks : public ::testing::TestWithParam<Qt::LayoutDirection> {
protected:
    void SetUp() override
    {
        const QDateTime t0 = Time::parseIso(QStringLiteral("2025-03-09T08:15:00.000"));
        Clock::setFixed(t0);
        service.addAdminNotification(QStringLiteral("Price list updated"),
                                     QStringLiteral("The head office changed the prices of 24 products. Check the "
                                                    "shelf labels before opening; the new prices apply from today "
                                                    "and the till already uses them for every sale."));
        Clock::setFixed(t0.addSecs(3600));
        service.addNetworkNotification(QStringLiteral("Connection restored"),
                                       QStringLiteral("Pending sales were sent to the cloud."));
        Clock::setFixed(t0.addSecs(7200));
        service.addSystemNotification(QStringLiteral("تحديث متوفر"), QStringLiteral("الإصدار 1.5.0 متاح الآن."),
                                      Json{{"type", "optional_update"}, {"version", "1.5.0"}});
        // Index 1 is the network message, since the newest comes first. Reading it leaves two
        // unread, the number the badge is checked for, and puts both card styles in the picture.
        service.markAsRead(service.messages()[1].id);
        Clock::reset();
    }

    TestGraph<ShellServices> graph;
    NotificationService& service = graph.notifications;
};

}  // namespace

TEST_P(Looks, CentreAndBell)
{
    const Qt::LayoutDirection direction = GetParam();
    // Keeps the second direction's pictures from overwriting those of the first.
    const QString suffix = direction == Qt::RightToLeft ? QStringLiteral("_rtl") : QStringLiteral("_ltr");

    QWidget page;
    page.setLayoutDirection(direction);
    page.resize(520, 700);
    auto* column = new QVBoxLayout(&page);
    // Without margins or spacing the bar meets the page edges and the centre directly, as a real
    // frame bar would.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(&page);
    bar->setObjectName(QStringLiteral("frameBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the colour is not inherited by the label and the bell
    // inside the bar.
    bar->setStyleSheet(QStringLiteral("#frameBar { background: #4A2F44; }"));
    auto* barRow = new QHBoxLayout(bar);
    auto* brand = new QLabel(QStringLiteral("VAXEL POS"), bar);
    brand->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    barRow->addWidget(brand);
    barRow->addStretch(1);
    auto* bell = new NotificationBellIcon(service, graph.versions, Qt::white, bar);
    barRow->addWidget(bell);
    column->addWidget(bar);
    auto* centre = new NotificationCenterScreen(
        service, [] { return false; }, &page);
    column->addWidget(centre, 1);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    EXPECT_EQ(bell->badgeText(), "2");
    // The source mark sits on the start side of each card.
    for (auto* card : centre->cards()) {
        const auto* mark = card->findChild<QLabel*>("sourceMark");
        const auto* title = card->findChild<QWidget*>("cardTitle");
        // Both positions are mapped into the card, because a child's own x counts from its direct
        // parent and the two labels may have different parents.
        const int markX = mark->mapTo(card, QPoint(0, 0)).x();
        const int titleX = title->mapTo(card, QPoint(0, 0)).x();
        // The start side is the right one in a right-to-left layout, so the mark then has the
        // larger x; otherwise it has the smaller.
        if (direction == Qt::RightToLeft)
            EXPECT_GT(markX, titleX);
        else
            EXPECT_LT(markX, titleX);
    }
    saveScreenshot(page, QStringLiteral("notification_centre") + suffix);
    saveScreenshot(*bar, QStringLiteral("notification_bell") + suffix);
}

TEST_P(Looks, BlockingPage)
{
    // The service points at the local machine, so the page is drawn without any outside server.
    VersionCheckService versions(QStringLiteral("http://127.0.0.1:9/api/v1"), {});
    MandatoryUpdateScreen page(versions);
    page.setLayoutDirection(GetParam());
    page.resize(900, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    saveScreenshot(page, QStringLiteral("mandatory_update") +
                             (GetParam() == Qt::RightToLeft ? QStringLiteral("_rtl") : QStringLiteral("_ltr")));
}

// Supplies the parameter: without this line the TEST_P bodies above would have no instances to
// run.
INSTANTIATE_TEST_SUITE_P(Directions, Looks, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft));
