/*
 * Checks the details screen of a single shift: its cash figures, its two reports and its close.
 * Tests store a shift with payments and cash movements, open the screen on it and compare what it
 * shows with sums worked out by hand. Reports go to the receipt printer or to A4 functions set
 * through ShiftScreenHooks, depending on the printer type. Reports and closing finish later, so
 * tests wait for a signal, a dialog or a change in the navigator.
 */
#include "shift_list_fixture.h"
#include "ui/shifts/session_count_dialog.h"
#include "ui/shifts/shift_screen_hooks.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class SessionDetails : public ShiftListFixture {
protected:
    void TearDown() override
    {
        // The hooks are static and outlive the test, while the functions set below hold references
        // to its local lists. Clearing them also lets another test start without A4 reports.
        ShiftScreenHooks::setA4Reports({}, {}, {});
        ShiftListFixture::TearDown();
    }

    // The worked example: opening 100, cash tenders 250, 20 in, 30 out,
    // counted 335 at the close.
    long long closedExample()
    {
        // Expected cash is 100 + 250 + 20 - 30 = 340, so a count of 335 gives a difference of -5.
        // The card payment of 40 stays out of it. All movements are stored before the close, which
        // works out the difference.
        const long long id = openShift(100);
        storePaid(id, {{QStringLiteral("Cash"), 250}}, 250);
        storePaid(id, {{QStringLiteral("Card"), 40}}, 40);
        storeMovementOf(id, "cash_in", 20);
        storeMovementOf(id, "cash_out", 30);
        EXPECT_TRUE(sessions.closeSession(id, 335.0));
        return id;
    }
};

TEST_F(SessionDetails, TheCashCardHoldsTheCountAgainstTheExpectedCashOfTheClose)
{
    signInManager();
    const long long id = closedExample();
    EXPECT_DOUBLE_EQ(*sessions.getSessionById(id)->cashRegisterDifference, -5);
    SessionDetailsScreen* screen = openDetails(id);
    ASSERT_TRUE(screen->cashAnalysis());
    // closingCash and the "closing" row hold the expected 340, not the counted 335. The count
    // shows up only through the difference.
    EXPECT_DOUBLE_EQ(screen->cashAnalysis()->closingCash.toReal(), 340);
    EXPECT_DOUBLE_EQ(screen->cashAnalysis()->difference.toReal(), -5);
    EXPECT_EQ(screen->rowValue("closing"), currency.format(340));
    EXPECT_EQ(screen->rowValue("difference"), currency.format(-5));
    EXPECT_EQ(screen->rowValue("total_cash"), currency.format(250));
    EXPECT_EQ(screen->rowValue("total_card"), currency.format(40));
    // A closed shift can be neither closed again nor continued, so both buttons are absent and not
    // merely disabled.
    EXPECT_EQ(screen->closeButton(), nullptr);
    EXPECT_EQ(screen->continueButton(), nullptr);
}

struct RouteCase {
    const char* name;
    const char* printerType;  // null: unset
    bool receipt;
};

// A class of its own carries the parameter, so the plain SessionDetails tests still run once each.
class SessionDetailsRoute : public SessionDetails, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(SessionDetailsRoute, ThePrinterTypeChoosesTheReceiptOrTheA4Report)
{
    const RouteCase& c = GetParam();
    // For the null case the setting is left untouched, which tests the default and not a stored
    // value.
    if (c.printerType) settings.setPrinterType(QString::fromLatin1(c.printerType));
    signInManager();
    const long long id = closedExample();
    QStringList made;
    QStringList shared;
    // Each report function notes the figures it was given and returns a path, which the third
    // function then receives for sharing. No file needs to exist.
    ShiftScreenHooks::setA4Reports(
        [&made](const ShiftScreenHooks::SalesReport& r) {
            made << QStringLiteral("sales %1 %2").arg(r.closingCash).arg(r.difference);
            return QStringLiteral("/tmp/session_sales.pdf");
        },
        [&made](const ShiftScreenHooks::LiquidityReport& r) {
            made << QStringLiteral("liquidity %1").arg(r.liquidity.value("total_liquidity", 0.0));
            return QStringLiteral("/tmp/session_liquidity.pdf");
        },
        [&shared](QWidget*, const QString& file, const QString&) { shared << file; });
    SessionDetailsScreen* screen = openDetails(id);
    QSignalSpy reported(screen, &SessionDetailsScreen::reportFinished);
    // The second report is asked for only after the first has finished. That keeps the order of
    // jobs and files fixed and makes the last snack bar the liquidity one.
    QTest::mouseClick(screen->salesReportButton(), Qt::LeftButton);
    ASSERT_TRUE(reported.wait(10000));
    QTest::mouseClick(screen->liquidityReportButton(), Qt::LeftButton);
    ASSERT_TRUE(reported.wait(10000));
    if (c.receipt) {
        const auto jobs = bridge.jobs();
        ASSERT_EQ(jobs.size(), 2u);
        EXPECT_TRUE(jobs[0].name.startsWith("Sales-"));
        EXPECT_TRUE(jobs[1].name.startsWith("Liquidity-"));
        EXPECT_TRUE(made.isEmpty());
        EXPECT_EQ(snack(), "Liquidity Report sent to printer");
    } else {
        // The sales figures are the expected 340 and the difference -5. Liquidity is 250 + 40 + 20
        // - 30 = 280: it counts the card payment but leaves out the opening 100.
        EXPECT_TRUE(bridge.jobs().empty());
        // The takings of both tenders, with the cash put in and less the cash taken out.
        EXPECT_EQ(made, QStringList({"sales 340 -5", "liquidity 280"}));
        EXPECT_EQ(shared, QStringList({"/tmp/session_sales.pdf", "/tmp/session_liquidity.pdf"}));
    }
}

INSTANTIATE_TEST_SUITE_P(PrinterTypes, SessionDetailsRoute,
                         ::testing::Values(RouteCase{"unset", nullptr, false}, RouteCase{"standard", "standard", false},
                                           RouteCase{"thermal", "thermal", false},
                                           RouteCase{"receipt", "receipt", true}),
                         [](const ::testing::TestParamInfo<RouteCase>& p) { return std::string(p.param.name); });

TEST_F(SessionDetails, WithoutTheA4ReportsTheScreenSaysSo)
{
    signInManager();
    SessionDetailsScreen* screen = openDetails(closedExample());
    // reportFinished is emitted even when no report could be made, so the wait ends here too.
    QSignalSpy reported(screen, &SessionDetailsScreen::reportFinished);
    QTest::mouseClick(screen->salesReportButton(), Qt::LeftButton);
    ASSERT_TRUE(reported.wait(10000));
    EXPECT_EQ(snack(), ShiftScreenHooks::kA4NotInThisBuild);
}

TEST_F(SessionDetails, TheCloseOffersTheExpectedCashAndLeavesAfterItEvenWhenItsBackupFails)
{
    signInManager();
    backups.setAutoBackupEnabled(true);
    // With automatic backup on and backups broken, the close runs into a failing backup. The shift
    // must still end up closed, with the failure shown as a snack bar.
    breakBackups();
    const long long id = openShift(100);
    storePaid(id, {{QStringLiteral("Cash"), 250}}, 250);
    ShiftListFixture::openList();
    SessionDetailsScreen* screen = openDetails(id);
    ASSERT_NE(screen->closeButton(), nullptr);
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(screen->closeDialog() != nullptr, 5000);
    SessionCountDialog* dialog = screen->closeDialog();
    // The field starts with the expected cash, 100 + 250 = 350, and is locked until the adjust
    // button is pressed.
    EXPECT_EQ(dialog->closingCashField()->text(), "350.00");
    EXPECT_TRUE(dialog->closingCashField()->isReadOnly());
    QTest::mouseClick(dialog->adjustButton(), Qt::LeftButton);
    dialog->closingCashField()->setText(QStringLiteral("abc"));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->fieldError(), "Please enter a valid number");
    // The adjust button works as a switch. This second press drops the typed "abc" and restores
    // 350.00, and the third opens the field again for the real count.
    QTest::mouseClick(dialog->adjustButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->closingCashField()->text(), "350.00");
    QTest::mouseClick(dialog->adjustButton(), Qt::LeftButton);
    dialog->closingCashField()->setText(QStringLiteral("349"));
    // The depth is noted before the click, because a successful close takes the details screen off
    // the navigator.
    const int depth = navigator.depth();
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(navigator.depth(), depth - 1, 10000);
    const auto closed = sessions.getSessionById(id);
    EXPECT_EQ(closed->state, "closed");
    // The count of 349 against the expected 350 leaves -1.
    EXPECT_DOUBLE_EQ(*closed->cashRegisterDifference, -1);
    EXPECT_TRUE(snack().startsWith("Automatic backup failed: ")) << snack().toStdString();
}

TEST_F(SessionDetails, APendingDeliveryOrderRefusesTheCloseBeforeAnyDialog)
{
    signInManager();
    const long long id = openShift(100);
    storeDeliveryOrder(id);
    SessionDetailsScreen* screen = openDetails(id);
    QSignalSpy finished(screen, &SessionDetailsScreen::closeFinished);
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(screen->refusalDialog() != nullptr, 5000);
    EXPECT_EQ(screen->closeDialog(), nullptr);
    screen->refusalDialog()->reject();
    // The signal may already come during reject(), and wait() sees only later ones, so the count
    // is checked first.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
    EXPECT_TRUE(sessions.getSessionById(id)->isOpen());
}

}  // namespace
