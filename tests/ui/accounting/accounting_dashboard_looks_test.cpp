#include "accounting_dashboard_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"

#include <QCoreApplication>
#include <QFrame>

// Renders the accounting dashboard in English and Arabic, light and dark,
// with a loss and a bill owed. The pictures are written when
// VAXEL_SCREENSHOTS names a folder.
namespace {

class AccountingDashboardLooks : public LooksOf<AccountingDashboardFixture> {
protected:
    // Lets the layouts the last change asked for run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
};

TEST_P(AccountingDashboardLooks, CardsAndNotice)
{
    const QDateTime day(QDate(2025, 2, 10), QTime(9, 0));
    post("1000", "9999", 250000, day);
    post("1000", "4000", 48250.75, day);
    post("6100", "1000", 61000, day);
    post("6100", "2000", 1830.4, day);
    auto screen = open();
    settle();
    EXPECT_EQ(amountOf(*screen, "netProfit"), QStringLiteral("-EGP 14,579.65"));
    saveScreenshot(*screen, QStringLiteral("accounting_dashboard") + suffix);
    // Too narrow for three amounts side by side: the cards stand one above
    // the other, none cut at an edge.
    screen->resize(560, 640);
    settle();
    for (const char* name : {"income", "expense", "netProfit", "assets", "liabilities", "equity"}) {
        const QFrame* card = screen->card(QString::fromLatin1(name));
        const QRect shown(card->mapTo(screen.get(), QPoint(0, 0)), card->size());
        EXPECT_GE(shown.left(), 0) << name;
        EXPECT_LE(shown.right(), screen->width()) << name;
    }
    EXPECT_GT(screen->card(QStringLiteral("expense"))->y(), screen->card(QStringLiteral("income"))->y());
    saveScreenshot(*screen, QStringLiteral("accounting_dashboard_narrow") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, AccountingDashboardLooks, everyLook(), lookName);

}  // namespace
