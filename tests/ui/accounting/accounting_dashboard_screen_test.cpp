/*
 * Checks the accounting dashboard at two levels: the text cardAmount makes from a number, and the
 * open screen over a ledger. The screen tests post entries through the fixture, open the screen
 * and compare its six amounts in one fixed order, along with the net profit colour. Refresh is
 * tried with a new entry and with a load that fails; after either click waitLoaded must run before
 * the results are read, because the load ends after the click has returned.
 */
#include "accounting_dashboard_fixture.h"
#include "core/accounting/journal_lines_index.h"
#include "core/data/app_database.h"
#include "core/data/sqlite_database.h"
#include "support/branch_scale.h"
#include "ui/widgets/snack_bar.h"

#include <QFrame>
#include <QToolButton>
#include <string>

namespace {

class AccountingDashboardScreenTest : public AccountingDashboardFixture {
protected:
    static QDateTime feb(int day, int hour) { return QDateTime(QDate(2025, 2, day), QTime(hour, 0)); }

    // Capital 1,000, a sale of 200, an expense of 300 paid in cash and a bill
    // of 30 not paid: a loss of 130. A draft of 77 counts nowhere.
    void postLoss()
    {
        // The arguments are the debit account, the credit account, the amount, the date and, if
        // given, the state. Cash ends at 1,000 + 200 - 300 = 900, which equals the 30 owed plus
        // equity of 1,000 - 130 = 870.
        post("1000", "9999", 1000, feb(1, 9));
        post("1000", "4000", 200, feb(2, 10));
        post("6100", "1000", 300, feb(3, 11));
        post("6100", "2000", 30, feb(4, 12));
        post("1000", "4000", 77, feb(5, 13), "draft");
    }

    // The order of the card names here is the order of each expected list in the tests below.
    static std::vector<std::string> amounts(const AccountingDashboardScreen& screen)
    {
        std::vector<std::string> shown;
        for (const char* card : {"income", "expense", "netProfit", "assets", "liabilities", "equity"})
            shown.push_back(amountOf(screen, card).toStdString());
        return shown;
    }

    static QString netProfitColor(const AccountingDashboardScreen& screen)
    {
        return screen.amountLabel(QStringLiteral("netProfit"))->styleSheet();
    }
};

}  // namespace

TEST(AccountingDashboardAmount, WritesGroupedTwoDecimalsAfterTheSymbolAndABlank)
{
    struct Case {
        double amount;
        const char* symbol;
        const char* shown;
    };
    // 999.999 rounds up to 1,000.00, so grouping has to follow the rounding, and -0.004 rounds to
    // zero and loses its sign. An empty symbol still leaves its blank, as in "- 5.00".
    for (const Case& c :
         {Case{1234.5, "EGP", "EGP 1,234.50"}, Case{-1234.5, "EGP", "-EGP 1,234.50"}, Case{0, "EGP", "EGP 0.00"},
          Case{1234567.891, "$", "$ 1,234,567.89"}, Case{999.999, "ر.س", "ر.س 1,000.00"}, Case{1234.5, "", " 1,234.50"},
          Case{-0.004, "EGP", "EGP 0.00"}, Case{-5, "", "- 5.00"}}) {
        EXPECT_EQ(AccountingDashboardScreen::cardAmount(c.amount, QString::fromUtf8(c.symbol)),
                  QString::fromUtf8(c.shown))
            << c.amount;
    }
}

// The sign and the digits come from one rounding at the branch currency's scale.
TEST(AccountingDashboardAmount, WritesTheSignOfTheAmountAtTheBranchCurrencysScale)
{
    struct Case {
        int decimals;
        double amount;
        const char* shown;
    };
    // The doubles nearest to 1.005 and 2.675 lie just below those values, so rounding the binary
    // number directly would give 1.00 and 2.67; the cases ask for 1.01 and 2.68. At three decimals
    // -0.004 keeps the sign it loses at two.
    for (const Case& c : {Case{3, -0.004, "-EGP 0.004"}, Case{3, -0.0004, "EGP 0.000"},
                          Case{3, -1234.5678, "-EGP 1,234.568"}, Case{2, 1.005, "EGP 1.01"},
                          Case{2, -2.675, "-EGP 2.68"}, Case{0, -0.4, "EGP 0"}, Case{2, 1e300, "EGP 0.00"}}) {
        // cardAmount takes no scale argument, so the scale has to be set before the call.
        const BranchScale scale(c.decimals);
        EXPECT_EQ(AccountingDashboardScreen::cardAmount(c.amount, QStringLiteral("EGP")), QString::fromUtf8(c.shown))
            << c.decimals << " " << c.amount;
    }
}

TEST_F(AccountingDashboardScreenTest, AnEmptyLedgerShowsZeroOnEveryCardTheNetProfitInBlue)
{
    auto screen = open();
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(amounts(*screen), std::vector<std::string>(6, "EGP 0.00"));
    EXPECT_TRUE(netProfitColor(*screen).contains(QStringLiteral("#2196f3")));
}

TEST_F(AccountingDashboardScreenTest, ShowsTheLedgerAndReloadsFromRefreshWithEntriesDatedLater)
{
    postLoss();
    auto screen = open();
    // Each side of the balance sheet as its owner reads it: what is owed
    // positive, and assets = liabilities + equity.
    EXPECT_EQ(amounts(*screen), (std::vector<std::string>{"EGP 200.00", "EGP 330.00", "-EGP 130.00", "EGP 900.00",
                                                          "EGP 30.00", "EGP 870.00"}));
    EXPECT_TRUE(netProfitColor(*screen).contains(QStringLiteral("#ff9800")));
    EXPECT_TRUE(screen->refreshButton()->isVisible());

    // Income grows to 1,700.50, so net profit becomes 1,700.50 - 330 = 1,370.50; assets and equity
    // both rise by 1,500.50 and the 30 owed stays.
    post("1000", "4000", 1500.5, QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    // While it loads, the page is one progress ring, without the bar.
    EXPECT_TRUE(screen->isLoading());
    EXPECT_FALSE(screen->refreshButton()->isVisible());
    waitLoaded(*screen);
    EXPECT_TRUE(screen->refreshButton()->isVisible());
    EXPECT_EQ(amounts(*screen), (std::vector<std::string>{"EGP 1,700.50", "EGP 330.00", "EGP 1,370.50", "EGP 2,400.50",
                                                          "EGP 30.00", "EGP 2,370.50"}));
    EXPECT_TRUE(netProfitColor(*screen).contains(QStringLiteral("#2196f3")));
}

TEST_F(AccountingDashboardScreenTest, AFailedLoadKeepsTheAmountsAndSaysWhy)
{
    postLoss();
    auto screen = open();
    const auto before = amounts(*screen);
    // The table goes after the first load has filled the cards, so the refresh fails while there
    // are still amounts on show to be kept.
    graph.store.appDb().sql().execute(std::string("DROP TABLE ") + JournalLinesIndex::kAccountTotals);

    screen->refreshButton()->click();
    waitLoaded(*screen);
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(amounts(*screen), before);
    SnackBar* bar = SnackBar::current(screen.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->text().startsWith(QStringLiteral("Error loading dashboard: "))) << bar->text().toStdString();
    EXPECT_FALSE(bar->text().contains(QStringLiteral("Exception:")));
}
