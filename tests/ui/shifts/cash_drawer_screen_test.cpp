/*
 * Opens the cash drawer screen inside its navigator and frame, records movements through the same
 * service the screen uses, and checks that totals, rows and buttons follow. A change reaches the
 * screen through the event loop, so the tests wait for the new state before they read it. Rights
 * decide which buttons exist, while the open shift decides whether they can be pressed, and
 * collecting also needs a registered form builder. The last suite saves pictures of the screen in
 * two languages and two themes.
 */
#include "ui/shifts/cash_drawer_screen.h"
#include "core/partners/partner_store.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/shifts/cash_category.h"
#include "core/shifts/cash_movement_kind.h"
#include "shift_screens_fixture.h"
#include "support/look_setup.h"
#include "support/recording_print_bridge.h"
#include "support/screenshots.h"
#include "ui/shell/collection_form.h"

#include <QPushButton>
#include <QToolButton>
#include <thread>

namespace {

// Looks a built-in category up by its code. ASSERT macros need a void function, so an unknown code
// is reported with ADD_FAILURE and an empty category is returned; the test goes on but is marked
// failed.
CashCategory drawerCategory(const char* code)
{
    for (const CashCategory& c : CashCategory::builtIns()) {
        if (c.code == QLatin1String(code)) return c;
    }
    ADD_FAILURE() << "no built-in category " << code;
    return {};
}

// The drawer screen over the fixture's graph, in the point-of-sale frame.
class CashDrawerFixture : public ShiftScreensFixture {
protected:
    PartnerStore partners{store};
    NetworkPrinterService networkPrinters{store};
    RecordingBridge bridge;
    // The printer is built from the network printers and the bridge, so both must be declared
    // before it.
    LocalPrinterService printer{store, graph.settings, networkPrinters, bridge};
    PrintQueue printQueue;
    CashMovementService& movements = graph.cashMovements;

    // The order matters: the queue gets up to 5 seconds to finish its jobs while the printer and
    // bridge still exist, and the base fixture is taken down last.
    void TearDown() override
    {
        // The builder is registered statically and may refer to a test's local counter, so it must
        // not last into the next test.
        CollectionForm::registerBuilder({});
        printQueue.waitForIdle(5000);
        ShiftScreensFixture::TearDown();
    }

    CashMovementDialog::Services cash()
    {
        // The movement service passed here is the one the tests record through, which is how a
        // movement made outside the screen can show up in it.
        return {movements,  graph.cashCategories, partners,           printer,
                printQueue, graph.cashierSession, graph.signedInUser, currency};
    }

    void signInWith(const QStringList& rights)
    {
        addUser({QStringLiteral("salma"), QStringLiteral("Salma Nasser"), {}, false, rights});
        signIn(QStringLiteral("salma"));
    }

    CashDrawerScreen* openDrawer()
    {
        // The test never deletes the screen; it goes into the frame that is pushed on the
        // navigator.
        auto* screen = new CashDrawerScreen({sessions, cash(), frameServices()});
        // The spy is attached before the push, because loading may finish while the window is
        // still being exposed.
        QSignalSpy loaded(screen, &CashDrawerScreen::loaded);
        navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Cash Drawer"); },
                                        QStringLiteral("pos_app"), screen, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        // wait() only sees signals that come after it is called, so a load that is already over is
        // caught by the count.
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(5000));
        return screen;
    }

    static QString amountOf(CashDrawerScreen* screen, const char* line)
    {
        QLabel* label = screen->summaryAmount(QString::fromLatin1(line));
        // A missing line yields a text no amount can equal, so a comparison fails with a readable
        // message instead of using a null label.
        return label ? label->text() : QStringLiteral("<none>");
    }
};

TEST_F(CashDrawerFixture, AnExpenseOf30AndACashOutOf20ShowMinus50AndLowerTheDrawerBy50)
{
    signInWith({QStringLiteral("pos.operations.expense"), QStringLiteral("pos.operations.cash_in")});
    const long long shift = openShift(200);
    // The order carries 0, so the expected amount still starts at the opening 200.
    storeOrder(shift, QStringLiteral("paid"), 0, false);
    CashDrawerScreen* screen = openDrawer();
    ASSERT_TRUE(screen->view().hasShift());
    EXPECT_EQ(amountOf(screen, "expected"), currency.format(200));
    EXPECT_TRUE(screen->noMovementsLabel()->isVisible());

    // Recorded elsewhere (another thread, as the till's dialog may): the
    // change reaches the screen queued and it reads again.
    QSignalSpy loaded(screen, &CashDrawerScreen::loaded);
    std::thread recording([&] {
        movements.recordExpense(drawerCategory("other_petty_cash"), QStringLiteral("Cleaning"), std::nullopt,
                                QStringLiteral("Nile Supplies"), 30);
        movements.recordCashOut(drawerCategory("safe_drop"), QStringLiteral("To the safe"), 20);
    });
    // The join blocks this thread's event loop, so the queued change can only be handled in the
    // wait that follows.
    recording.join();
    // Waits for the rows as well as the data, since the checks below read the widgets.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->view().movements.size() == 2 && !screen->movementRows().isEmpty(); }, 5000));

    // The expense of 30 and the cash out of 20 share one line: -30 - 20 = -50, and the drawer goes
    // from 200 to 150.
    EXPECT_EQ(amountOf(screen, "cashOut"), currency.format(-50));
    EXPECT_EQ(amountOf(screen, "expected"), currency.format(150));
    EXPECT_EQ(amountOf(screen, "cashIn"), currency.format(0));
    const auto rows = screen->movementRows();
    ASSERT_EQ(rows.size(), 2);
    // Newest first, with the minus sign, a grey cloud ("Local only") and a reprint button.
    const auto* first = rows[0];
    // The cash out was recorded second, so it comes first.
    EXPECT_TRUE(first->findChild<QLabel*>("movementTitle")->text().contains("COUT/00001"));
    // The sign is U+2212, the true minus, and not the ASCII hyphen.
    EXPECT_TRUE(first->findChild<QLabel*>("movementAmount")->text().contains(QStringLiteral("\u2212")));
    EXPECT_EQ(first->findChild<QLabel*>("movementSync")->toolTip(), "Local only");
    // The older row is the expense, whose subtitle names the vendor.
    EXPECT_TRUE(rows[1]->findChild<QLabel*>("movementSubtitle")->text().contains("Nile Supplies"));
    ASSERT_NE(first->findChild<QToolButton*>("reprintVoucher"), nullptr);

    // A reprint goes through the print queue.
    store.writeTable(LocalPrinterService::kTable, {Json{{"enabled", true}, {"paper_width", 80}}});
    // The printer has to be in place before the click that prints.
    bridge.printers = {SystemPrinter{"front", "Front", true}};
    QTest::mouseClick(first->findChild<QToolButton*>("reprintVoucher"), Qt::LeftButton);
    ASSERT_TRUE(printQueue.waitForIdle(10000));
    // One job in total, so the two movements recorded earlier sent nothing to the bridge.
    EXPECT_EQ(bridge.jobs().size(), 1u);

    // A collection adds to the collections and the drawer, never to cash in; it has no reprint.
    movements.recordCollection({Json{{"invoice_odoo_id", nullptr}, {"invoice", "INV/7"}, {"amount", 40.0}}}, 5, "c-5",
                               QStringLiteral("Mona"), std::nullopt, 40, 9, QStringLiteral("RCV/00001"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->movementRows().size() == 3; }, 5000));
    EXPECT_EQ(amountOf(screen, "collections"), currency.format(40));
    EXPECT_EQ(amountOf(screen, "cashIn"), currency.format(0));
    // 150 + 40 = 190, while the cash-in line above stays at 0.
    EXPECT_EQ(amountOf(screen, "expected"), currency.format(190));
    // The rows are fetched again because the earlier list dates from before the reload.
    const auto* collection = screen->movementRows()[0];
    EXPECT_EQ(collection->findChild<QToolButton*>("reprintVoucher"), nullptr);
    EXPECT_TRUE(collection->findChild<QLabel*>("movementSubtitle")->text().contains("INV/7"));
    EXPECT_TRUE(collection->findChild<QLabel*>("movementTitle")->text().startsWith("RCV/00001"));

    // Closing the shift elsewhere turns it into the no-shift view.
    ASSERT_TRUE(sessions.closeSession(shift, 190.0));
    // The closing comes from the service, not the screen, so the view changes only once the event
    // loop has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->view().hasShift(); }, 5000));
    EXPECT_TRUE(screen->noShiftLabel()->isVisible());
    // The button still exists, since the right is still there; only the shift is gone.
    EXPECT_FALSE(screen->expenseButton()->isEnabled());
}

TEST_F(CashDrawerFixture, TheButtonsFollowTheRights)
{
    // The three flags say whether a button exists at all, not whether it can be pressed.
    struct Case {
        QStringList rights;
        bool collect;
        bool expense;
        bool cashIn;
    };
    // Either financial right brings the collect button. Expense and cash-in rights do not imply
    // each other, and the last user, with no rights, gets no buttons.
    const std::vector<Case> cases{
        {{QStringLiteral("pos.operations.expense")}, false, true, false},
        {{QStringLiteral("pos.operations.cash_in")}, false, false, true},
        {{QStringLiteral("pos.financial.debts")}, true, false, false},
        {{QStringLiteral("pos.financial.all")}, true, false, false},
        {{}, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights.join(", ").toStdString());
        // The users all go into the same store, so each round needs a new name: user1, user2 and
        // so on.
        const QString name = QStringLiteral("user%1").arg(++n);
        addUser({name, name, {}, false, c.rights});
        signIn(name);
        // A shift left open by an earlier round is used again, if it is found as the current one.
        if (!sessions.getCurrentSession()) openShift(100);
        // Screens are not popped between rounds, so each new one lies on top of those before it.
        CashDrawerScreen* screen = openDrawer();
        // The accessor returns null when the user's rights leave the button out.
        EXPECT_EQ(screen->collectButton() != nullptr, c.collect);
        EXPECT_EQ(screen->expenseButton() != nullptr, c.expense);
        EXPECT_EQ(screen->cashOutButton() != nullptr, c.expense);  // cash out follows the expense right
        EXPECT_EQ(screen->cashInButton() != nullptr, c.cashIn);
        if (screen->expenseButton()) {
            EXPECT_TRUE(screen->expenseButton()->isEnabled());
        }
        // Collect waits for the collection form, which waits for customer invoices.
        if (screen->collectButton()) {
            // No builder is registered in this test, so the button is there but off even with a
            // shift open.
            EXPECT_FALSE(screen->collectButton()->isEnabled());
        }
        users.logout();
    }
}

TEST_F(CashDrawerFixture, ActionsOpenTheirDialogAndTheCollectionForm)
{
    signInWith({QStringLiteral("pos.operations.cash_in"), QStringLiteral("pos.financial.debts")});
    openShift(100);
    int built = 0;
    // Registered before the drawer opens, which is what makes its collect button usable below.
    CollectionForm::registerBuilder([&built] {
        ++built;
        auto* form = new QLabel(QStringLiteral("collection form"));
        form->setObjectName(QStringLiteral("collectionForm"));
        return form;
    });
    CashDrawerScreen* screen = openDrawer();
    ASSERT_TRUE(screen->collectButton()->isEnabled());

    QTest::mouseClick(screen->cashInButton(), Qt::LeftButton);
    // The click has returned while the dialog is open, so the dialog must not be run in a blocking
    // loop of its own.
    ASSERT_NE(screen->cashDialog(), nullptr);
    // Closed before the depth is taken and the next button is clicked.
    screen->cashDialog()->reject();

    const int depth = navigator.depth();
    QTest::mouseClick(screen->collectButton(), Qt::LeftButton);
    // One build across registering, opening the drawer and clicking.
    EXPECT_EQ(built, 1);
    ASSERT_EQ(navigator.depth(), depth + 1);
    // The bare label made by the builder arrives inside a frame of its own, with the title and the
    // application it belongs to.
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "Collect from Customer");
    EXPECT_EQ(frame->applicationId(), "pos_app");
    // When the form goes, the drawer reads again.
    QSignalSpy loaded(screen, &CashDrawerScreen::loaded);
    // The spy is new, so the load that opened the drawer does not count; only one that follows the
    // pop can satisfy the wait.
    navigator.pop();
    EXPECT_TRUE(loaded.wait(5000));
}

TEST_F(CashDrawerFixture, WithoutAShiftTheButtonsStayButAreOff)
{
    signInWith({QStringLiteral("pos.operations.expense"), QStringLiteral("pos.operations.cash_in")});
    CashDrawerScreen* screen = openDrawer();
    EXPECT_TRUE(screen->noShiftLabel()->isVisible());
    // No collect button in this list: the user has no financial right, so it would be null.
    for (QPushButton* b : {screen->expenseButton(), screen->cashInButton(), screen->cashOutButton()}) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
        EXPECT_FALSE(b->isEnabled());
    }
    // Without a shift the line is absent, not shown as zero.
    EXPECT_EQ(screen->summaryAmount("expected"), nullptr);
}

// Many small movements add up to the drawer's lines at the currency's decimals.
TEST_F(CashDrawerFixture, ManySmallMovementsAddUpAtTheCurrencysDecimals)
{
    signInWith({QStringLiteral("pos.operations.expense"), QStringLiteral("pos.operations.cash_in")});
    // Each row gives the single amounts and the totals they must reach. At two decimals: 30 x 0.01
    // = 0.30 in, 10 x 0.07 = 0.70 out, and 10.05 + 0.30 - 0.70 = 9.65 expected.
    const struct {
        int decimals;
        double opening;
        double in;   // each of thirty cash ins
        double out;  // each of ten cash outs
        double cashIn;
        double cashOut;
        double expected;
    } cases[] = {
        {2, 10.05, 0.01, 0.07, 0.30, -0.70, 9.65},
        {3, 10.005, 0.001, 0.007, 0.030, -0.070, 9.965},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals");
        // The decimals are set before the shift opens and before the screen is built, so the whole
        // round runs in one currency format.
        graph.settings.setServerCurrency(QStringLiteral("XDD"), QStringLiteral("XD"), QStringLiteral("after"),
                                         c.decimals);
        const long long shift = openShift(c.opening);
        // 0.01 and 0.001 have no exact binary form, so adding them thirty times would let a
        // rounding error show if the sum were not kept to the currency's decimals.
        for (int i = 0; i < 30; ++i) movements.recordCashIn(drawerCategory("float_top_up"), QStringLiteral("n"), c.in);
        for (int i = 0; i < 10; ++i) movements.recordCashOut(drawerCategory("safe_drop"), QStringLiteral("n"), c.out);
        CashDrawerScreen* screen = openDrawer();
        ASSERT_TRUE(screen->view().hasShift());
        EXPECT_EQ(amountOf(screen, "opening"), currency.format(c.opening));
        EXPECT_EQ(amountOf(screen, "cashIn"), currency.format(c.cashIn));
        EXPECT_EQ(amountOf(screen, "cashOut"), currency.format(c.cashOut));
        EXPECT_EQ(amountOf(screen, "expected"), currency.format(c.expected));
        // The checks above format both sides the same way; this one looks for the plain digits,
        // such as 9.65 or 9.965, so a format with too few decimals is caught too.
        EXPECT_TRUE(amountOf(screen, "expected").contains(QString::number(c.expected, 'f', c.decimals)));
        // The screen is popped and the shift closed, so the next round starts with its own opening
        // amount.
        navigator.pop();
        ASSERT_TRUE(sessions.closeSession(shift));
    }
}

// Repeats the drawer for each language and theme. The look goes on after the base fixture is set
// up and comes off before that is taken down.
class CashDrawerLooks : public CashDrawerFixture,
                        public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    void SetUp() override
    {
        CashDrawerFixture::SetUp();
        code = QString::fromLatin1(std::get<0>(GetParam()));
        applyLook(scope, code, std::get<1>(GetParam()));
    }
    void TearDown() override
    {
        resetLook();
        CashDrawerFixture::TearDown();
    }
    QString code;
};

TEST_P(CashDrawerLooks, TheDrawerWithItsMovements)
{
    signInWith({QStringLiteral("pos.operations.expense"), QStringLiteral("pos.operations.cash_in"),
                QStringLiteral("pos.financial.all")});
    // Keeps the pictures of the four combinations apart.
    const QString suffix = lookSuffix(code, std::get<1>(GetParam()));
    // Opened before any shift exists, for the picture of the empty state, then popped so that a
    // fresh screen is loaded with the movements.
    CashDrawerScreen* empty = openDrawer();
    saveScreenshot(navigator, QStringLiteral("cash_drawer_no_shift") + suffix);
    navigator.pop();
    (void)empty;

    openShift(100);
    // One movement of each sort gives every line of the card something to show: 100 + 50 - 30 +
    // 120.5 leaves 240.5 in the drawer.
    movements.recordCashIn(drawerCategory("float_top_up"), QStringLiteral("Change for the morning"), 50);
    movements.recordExpense(drawerCategory("other_petty_cash"), QStringLiteral("Cleaning"), std::nullopt,
                            QStringLiteral("Nile Supplies"), 30);
    movements.recordCollection({Json{{"invoice_odoo_id", 42}, {"invoice", "INV/2025/0042"}, {"amount", 120.5}}}, 5,
                               "c-5", QStringLiteral("Mona Adel"), std::nullopt, 120.5, 9, QStringLiteral("RCV/00001"));
    CashDrawerScreen* screen = openDrawer();
    ASSERT_EQ(screen->movementRows().size(), 3);
    // The card grows to its lines on the next layout pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->summaryAmount("expected")->height() > 0; }, 5000));
    saveScreenshot(navigator, QStringLiteral("cash_drawer") + suffix);
}

// Two languages by two themes make four runs.
INSTANTIATE_TEST_SUITE_P(Languages, CashDrawerLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));

}  // namespace
