/*
 * Exercises the shift selection screen from its first load to the selling screen, over real stores
 * on a temporary folder. Tests put shifts and orders into the services, open the screen, click its
 * buttons and then check the widgets, the snack text, the page stack and the stored shifts.
 * Loading ends through the event loop, so tests wait on the `loaded` signal, while an attempt to
 * open a shift ends with `openFinished`, whether it succeeds, is refused or is cancelled. The
 * selling screen and the two opening checks are registered statically, so they must be cleared
 * between tests.
 */
#include "core/shifts/shift_figures.h"
#include "shift_screens_fixture.h"
#include "ui/shell/app_icon.h"
#include "ui/shell/app_launcher_screen.h"
#include "ui/shell/menu_screens.h"
#include "ui/shifts/open_shift_guards.h"
#include "ui/shifts/shift_screens_registration.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>
#include <QToolButton>

namespace {

class SessionSelection : public ShiftScreensFixture {
protected:
    // The registrations outlive the fixture. The selling screen's builder captures `this`, and a
    // guard may capture a test's locals, so both would point at dead objects if a later test ran
    // them.
    void TearDown() override
    {
        MenuScreens::registerScreen(QStringLiteral("VaxelPOSScreen"), {});
        OpenShiftGuards::setServerOpenShiftGuard({});
        OpenShiftGuards::setCashierLoginGuard({});
        ShiftScreensFixture::TearDown();
    }

    // A stand-in selling screen, counted as it is built.
    void registerSellingScreen()
    {
        // The counter rises each time the builder runs, which lets a test tell that the page was
        // built exactly once.
        MenuScreens::registerScreen(QStringLiteral("VaxelPOSScreen"), [this] {
            ++sellingScreens;
            auto* selling = new QLabel(QStringLiteral("selling"));
            selling->setObjectName(QStringLiteral("selling"));
            return selling;
        });
    }

    // Presses the open button and gives the open dialog it shows.
    SessionSelectionOpenDialog* pressOpen(SessionSelectionScreen* screen)
    {
        // EXPECT with an early return is used because ASSERT only works in functions that return
        // void. The caller must check the result for null.
        EXPECT_NE(screen->openButton(), nullptr);
        if (!screen->openButton()) return nullptr;
        QTest::mouseClick(screen->openButton(), Qt::LeftButton);
        // The dialog is polled for rather than read right after the click, since it need not be up
        // when the click returns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->openDialog() && screen->openDialog()->isVisible(); }, 5000));
        return screen->openDialog();
    }

    void confirmOpen(SessionSelectionScreen* screen, SessionSelectionOpenDialog* dialog, const QString& cash)
    {
        // The spy must exist before the click, because the opening may finish inside it. The count
        // is therefore tested first: `wait` looks for a further signal and would run into its
        // timeout if the only one had already come.
        QSignalSpy finished(screen, &SessionSelectionScreen::openFinished);
        dialog->openingCashField()->setText(cash);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        EXPECT_TRUE(finished.count() > 0 || finished.wait(5000));
    }

    int sellingScreens = 0;
};

TEST_F(SessionSelection, WithoutAnOpenShiftItOffersTheOpenToACashier)
{
    signInCashier();
    SessionSelectionScreen* screen = openScreen();
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(screen->currentSessionCard(), nullptr);
    ASSERT_NE(screen->newSessionCard(), nullptr);
    ASSERT_NE(screen->openButton(), nullptr);
    EXPECT_EQ(screen->openButton()->text(), "Open New Session");
    EXPECT_EQ(screen->lockedNotice(), nullptr);
    EXPECT_FALSE(screen->showsRecentHeader());
    EXPECT_TRUE(screen->recentSessionCards().empty());
    EXPECT_EQ(screen->refreshButton()->toolTip(), "Refresh");
    EXPECT_EQ(screen->userInfoButton()->toolTip(), "User Info");
    EXPECT_EQ(screen->logoutButton()->toolTip(), "Logout");
}

TEST_F(SessionSelection, WhileLoadingItShowsTheBusyRing)
{
    signInCashier();
    // Built by hand, since `openScreen` returns only after loading has ended. No events run
    // between the constructor and the checks, so the screen is still in its loading state.
    SessionSelectionScreen screen(sessions, sessions.figures(), users, currency);
    QSignalSpy loaded(&screen, &SessionSelectionScreen::loaded);
    EXPECT_TRUE(screen.isLoading());
    EXPECT_EQ(screen.currentSessionCard(), nullptr);
    EXPECT_EQ(screen.newSessionCard(), nullptr);
    // Page 0 of the stack is the busy ring and page 1 the loaded content.
    EXPECT_EQ(screen.findChild<QStackedWidget*>()->currentIndex(), 0);
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_FALSE(screen.isLoading());
    EXPECT_EQ(screen.findChild<QStackedWidget*>()->currentIndex(), 1);
}

TEST_F(SessionSelection, AScreenClosedWhileItLoadsDropsTheReading)
{
    signInCashier();
    openShift(10);
    {
        // The inner scope destroys the screen before the event loop has run, so its load is still
        // under way at that moment.
        SessionSelectionScreen screen(sessions, sessions.figures(), users, currency);
        EXPECT_TRUE(screen.isLoading());
    }
    // The reading ends on the pool with nobody to show it to.
    QThreadPool::globalInstance()->waitForDone(5000);
    // Runs whatever the finished reading has queued for this thread. The test passes by getting
    // past this point without touching the destroyed screen.
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(SessionSelection, ARefreshShowsAShiftOpenedMeanwhile)
{
    signInCashier();
    SessionSelectionScreen* screen = openScreen();
    ASSERT_NE(screen->newSessionCard(), nullptr);
    // Stored behind the screen's back: it goes on showing the new-shift card until it is
    // refreshed.
    openShift(10);
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->isLoading());
    // Creating the spy after the click loses nothing, because the load ends through the event loop
    // and no events run before `wait`.
    QSignalSpy loaded(screen, &SessionSelectionScreen::loaded);
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_NE(screen->currentSessionCard(), nullptr);
    EXPECT_EQ(screen->statValue("orders"), "0");
}

TEST_F(SessionSelection, AnOpenShiftShowsItsFiguresAndTheFiveLatestClosedShifts)
{
    signInCashier();
    // A higher k stops later: k = 1 stopped 168 hours ago, on 26 February, and k = 7 stopped 24
    // hours ago, on 4 March at 09:07. Shift 7 has no closing balance; the others have 250 + k.
    for (int k = 1; k <= 7; ++k)
        storeShift("closed", QStringLiteral("Closed %1").arg(k), 24 * (8 - k),
                   k == 7 ? std::nullopt : std::optional(250.0 + k));
    // Stopped an hour ago, so it would lead the recent list if that list went by time alone. Its
    // state keeps it out.
    storeShift("closing_control", QStringLiteral("Closing"), 1, 10);
    const long long open = openShift(150);
    // These four orders separate the three figures. All count as orders, giving 4. The amount is
    // 30 - 5 = 25, without the draft of 12. The draft figure is 1, since the draft without lines
    // is left out.
    storeOrder(open, QStringLiteral("paid"), 30);
    storeOrder(open, QStringLiteral("done"), -5);
    storeOrder(open, QStringLiteral("draft"), 12);
    storeOrder(open, QStringLiteral("draft"), 0, false);

    SessionSelectionScreen* screen = openScreen();
    QFrame* card = screen->currentSessionCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(screen->newSessionCard(), nullptr);
    EXPECT_EQ(card->findChild<QLabel*>("sessionName")->text(), "2025-03-05 09:07 - Omar Khalil");
    // These values are looked for among all label texts of the card, so the check does not depend
    // on their order or layout.
    QStringList texts;
    for (QLabel* label : card->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Omar Khalil"));
    EXPECT_TRUE(texts.contains("05/03/2025 09:07"));
    EXPECT_TRUE(texts.contains("SAR 150.00"));
    EXPECT_EQ(screen->statValue("orders"), "4");
    EXPECT_EQ(screen->statValue("amount"), "SAR 25.00");
    EXPECT_EQ(screen->statValue("draft"), "1");
    ASSERT_NE(screen->continueButton(), nullptr);
    EXPECT_EQ(screen->continueButton()->text(), "Continue Session");

    ASSERT_TRUE(screen->showsRecentHeader());
    QStringList names;
    for (QFrame* recent : screen->recentSessionCards()) names << recent->findChild<QLabel*>("recentName")->text();
    // Newest first and cut off at five, so shifts 2 and 1 drop out.
    EXPECT_EQ(names, (QStringList{"Closed 7", "Closed 6", "Closed 5", "Closed 4", "Closed 3"}));
    QFrame* latest = screen->recentSessionCards().front();
    EXPECT_EQ(latest->findChild<QLabel*>("recentClosed")->text(), "Closed: 04/03/2025 09:07");
    // A missing closing balance leaves the label out altogether instead of showing a zero. The
    // next card, shift 6, shows 250 + 6 = 256.
    EXPECT_EQ(latest->findChild<QLabel*>("recentBalance"), nullptr);
    EXPECT_EQ(screen->recentSessionCards()[1]->findChild<QLabel*>("recentBalance")->text(), "SAR 256.00");
}

TEST_F(SessionSelection, AShiftWithoutOrdersShowsZeroes)
{
    signInCashier();
    openShift(0);
    SessionSelectionScreen* screen = openScreen();
    EXPECT_EQ(screen->statValue("orders"), "0");
    EXPECT_EQ(screen->statValue("amount"), "SAR 0.00");
    EXPECT_EQ(screen->statValue("draft"), "0");
}

TEST_F(SessionSelection, WithoutTheRightTheOpenIsRefused)
{
    // Access to the point of sale alone does not include the right to open a shift.
    addUser({QStringLiteral("lina"), QStringLiteral("Lina"), {}, false, {QStringLiteral("pos_access")}});
    signIn(QStringLiteral("lina"));
    SessionSelectionScreen* screen = openScreen();
    EXPECT_EQ(screen->openButton(), nullptr);
    ASSERT_NE(screen->lockedNotice(), nullptr);
    EXPECT_EQ(screen->lockedNotice()->text(), "Contact admin to open a new session");

    QSignalSpy finished(screen, &SessionSelectionScreen::openFinished);
    // Called directly because there is no button to press: the right is checked again in the
    // action itself, not just when the card is drawn. The refusal arrives before the call returns,
    // so no waiting is needed.
    screen->openNewSession();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(snack(), "Access Denied: You do not have permission to open sessions");
    EXPECT_EQ(screen->openDialog(), nullptr);
    EXPECT_FALSE(sessions.getCurrentSession());
}

TEST_F(SessionSelection, TheContinueButtonIsShownToEveryUser)
{
    signInCashier();
    // Opened while Omar is signed in. Lina, who has no permissions, then sees the same shift and
    // may continue it.
    openShift(10);
    addUser({QStringLiteral("lina"), QStringLiteral("Lina"), {}, false, {}});
    signIn(QStringLiteral("lina"));
    SessionSelectionScreen* screen = openScreen();
    ASSERT_NE(screen->continueButton(), nullptr);
    QTest::mouseClick(screen->continueButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), "The selling screen is not part of this build");

    // Registering after the screen was built is enough, since the selling screen is looked up at
    // the click. The earlier click found none and left the page where it was.
    registerSellingScreen();
    QTest::mouseClick(screen->continueButton(), Qt::LeftButton);
    EXPECT_EQ(sellingScreens, 1);
    // A depth of 1 shows that the selling screen replaced this page rather than being stacked on
    // it.
    ASSERT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.top()->objectName(), "selling");
}

TEST_F(SessionSelection, TheOpenDialogChecksTheOpeningCash)
{
    signInCashier();
    SessionSelectionScreen* screen = openScreen();
    SessionSelectionOpenDialog* dialog = pressOpen(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->userNameField()->text(), "Omar Khalil");
    EXPECT_TRUE(dialog->userNameField()->isReadOnly());
    EXPECT_EQ(dialog->openingCashField()->text(), "0.0");
    // An empty field has a message of its own. "nan" needs a case because Qt's number parsing
    // accepts it as a double, and "12,5" shows that a comma is not taken as the decimal sign.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {{"", "Please enter opening balance"},
                 {"abc", "Please enter a valid number"},
                 {"nan", "Please enter a valid number"},
                 {"12,5", "Please enter a valid number"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        dialog->openingCashField()->setText(QString::fromLatin1(c.text));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // A rejected entry keeps the dialog open, which is why all cases can use the same one.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->openingCashError(), c.error);
    }
    // A click outside leaves it open.
    QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dialog->isVisible());
    QSignalSpy finished(screen, &SessionSelectionScreen::openFinished);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Cancelling also ends the attempt with exactly one signal, so a listener is not left waiting.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(sessions.getCurrentSession());
}

TEST_F(SessionSelection, AnOpenedShiftGoesStraightToTheSellingScreen)
{
    signInCashier();
    // Must be registered before the dialog is confirmed, because a successful opening moves on at
    // once.
    registerSellingScreen();
    SessionSelectionScreen* screen = openScreen();
    ASSERT_EQ(navigator.depth(), 1);
    SessionSelectionOpenDialog* dialog = pressOpen(screen);
    ASSERT_NE(dialog, nullptr);
    // The blanks around the number are ignored, and 150.5 is what gets stored.
    confirmOpen(screen, dialog, QStringLiteral(" 150.5 "));

    const auto opened = sessions.getCurrentSession();
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->name, "2025-03-05 09:07 - Omar Khalil");
    EXPECT_EQ(opened->userName, "Omar Khalil");
    EXPECT_EQ(opened->userId, *users.currentUser()->id);
    EXPECT_DOUBLE_EQ(opened->cashRegisterBalanceStart, 150.5);
    // Exact equality works because the fixture has fixed the clock. The time in the shift's name
    // comes from the same moment.
    EXPECT_EQ(opened->startAt, kNow);
    EXPECT_EQ(snack(), "Session opened successfully");
    EXPECT_EQ(sellingScreens, 1);
    // This screen is no longer underneath.
    ASSERT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.top()->objectName(), "selling");
}

TEST_F(SessionSelection, WithoutTheSellingScreenTheOpenedShiftShowsHere)
{
    signInCashier();
    SessionSelectionScreen* screen = openScreen();
    // Created after the first load has ended, so it can only catch the reload that follows the
    // opening.
    QSignalSpy loaded(screen, &SessionSelectionScreen::loaded);
    confirmOpen(screen, pressOpen(screen), QStringLiteral("20"));
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(5000));
    // With nowhere to go, the screen reloads itself and turns from the new-shift card to the
    // running shift.
    ASSERT_NE(screen->currentSessionCard(), nullptr);
    EXPECT_EQ(screen->statValue("orders"), "0");
}

TEST_F(SessionSelection, ARefusedOpenLeavesTheScreenAsItWas)
{
    signInCashier();
    SessionSelectionScreen* screen = openScreen();
    SessionSelectionOpenDialog* dialog = pressOpen(screen);
    ASSERT_NE(dialog, nullptr);
    // Another window opened a shift meanwhile.
    openShift(5);
    // The competing shift was stored after the dialog had appeared, so the screen's own reading is
    // out of date and the refusal comes from the session service when the new shift is to be
    // created.
    confirmOpen(screen, dialog, QStringLiteral("20"));
    EXPECT_EQ(snack(), "Error opening session: You already have an open session. Please close it first.");
    EXPECT_NE(screen->newSessionCard(), nullptr);
    // Only the competing shift exists; the refused one left no record.
    EXPECT_EQ(sessions.getAllSessions().size(), 1u);
}

TEST_F(SessionSelection, EachCloudCheckCanStopTheOpen)
{
    signInCashier();
    SessionSelectionScreen* screen = openScreen();
    QWidget* asked = nullptr;
    // The server check is asked before the dialog. Answering false at once ends the attempt within
    // the click, so the signal is already counted and no dialog was made.
    OpenShiftGuards::setServerOpenShiftGuard([&](QWidget* from, OpenShiftGuards::Answer done) {
        asked = from;
        done(false);
    });
    QSignalSpy finished(screen, &SessionSelectionScreen::openFinished);
    QTest::mouseClick(screen->openButton(), Qt::LeftButton);
    EXPECT_EQ(asked, screen);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(screen->openDialog(), nullptr);

    OpenShiftGuards::setServerOpenShiftGuard({});
    // With the server check removed the dialog appears again. The login check comes later, after
    // the cash has been confirmed, and its refusal still prevents the shift from being stored.
    OpenShiftGuards::setCashierLoginGuard([](QWidget*, OpenShiftGuards::Answer done) { done(false); });
    confirmOpen(screen, pressOpen(screen), QStringLiteral("20"));
    EXPECT_FALSE(sessions.getCurrentSession());
}

TEST_F(SessionSelection, UserInformationTellsAnAdministratorApart)
{
    // One user with the administrator flag and one with neither role nor permissions, to cover
    // both texts of the dialog.
    const struct {
        const char* username;
        bool admin;
        const char* role;
        const char* description;
    } cases[] = {{"boss", true, "Administrator", "Administrator - Full system access"},
                 {"omar", false, "Limited User", "Limited access based on assigned permissions"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.username);
        addUser({QString::fromLatin1(c.username), QStringLiteral("Name of ") + c.username, {}, c.admin});
        signIn(QString::fromLatin1(c.username));
        SessionSelectionScreen* screen = openScreen();
        QTest::mouseClick(screen->userInfoButton(), Qt::LeftButton);
        UserInfoDialog* info = screen->userInfoDialog();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->showsAdministrator(), c.admin);
        EXPECT_EQ(info->value("name"), QStringLiteral("Name of ") + c.username);
        EXPECT_EQ(info->value("username"), QStringLiteral("@") + c.username);
        EXPECT_EQ(info->value("email"), QString::fromLatin1(c.username) + "@example.com");
        EXPECT_EQ(info->value("role"), c.role);
        EXPECT_EQ(info->value("status"), "Active");
        EXPECT_EQ(info->description(), c.description);
        QTest::mouseClick(info->closeButton(), Qt::LeftButton);
        // The screen must have let go of the closed dialog before its page is popped for the next
        // user.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->userInfoDialog() == nullptr; }, 5000));
        navigator.pop();
    }
}

TEST_F(SessionSelection, LogoutLeavesNoPageToGoBackTo)
{
    signInCashier();
    SessionSelectionScreen* screen = openScreen();
    QTest::mouseClick(screen->logoutButton(), Qt::LeftButton);
    ConfirmationDialog* confirm = screen->logoutDialog();
    ASSERT_NE(confirm, nullptr);
    // Cancelling the question keeps the user signed in.
    QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(users.currentUser().has_value());

    QTest::mouseClick(screen->logoutButton(), Qt::LeftButton);
    // The second click has to bring up a dialog again after the first one was cancelled.
    ASSERT_NE(screen->logoutDialog(), nullptr);
    QTest::mouseClick(screen->logoutDialog()->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(users.currentUser().has_value());
    // The stack holds just the root page made by the fixture's home builder, so nothing of the
    // signed-out user's pages remains beneath it.
    ASSERT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.top()->objectName(), "home");
}

// The launcher's Point of Sale tile opens the registered screen in its
// frame for a cashier of the built-in role.
TEST_F(SessionSelection, ACashierReachesItFromTheLauncher)
{
    // The tile opens its screen by registration, so this has to happen before the click.
    registerShiftScreens(frameServices());
    signInCashier();
    auto* launcher = new AppLauncherScreen(frameServices(), settings);
    navigator.replaceAll(launcher);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    AppIcon* tile = nullptr;
    // Found by the id of its entry, which does not change with the language as the title may.
    for (AppIcon* t : launcher->tiles())
        if (t->entry().id == "pos_app") tile = t;
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    // Unlike the selling screen, this page is put on top of the launcher, hence two pages.
    ASSERT_EQ(navigator.depth(), 2);
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "Point of Sale");
    auto* screen = qobject_cast<SessionSelectionScreen*>(frame->body());
    ASSERT_NE(screen, nullptr);
    // The screen was created by the click, so the spy cannot be made earlier. The load still ends
    // later, through the event loop, so the signal is not missed.
    QSignalSpy loaded(screen, &SessionSelectionScreen::loaded);
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_NE(screen->openButton(), nullptr);

    while (navigator.count() > 0) delete navigator.widget(0);
    // The registration was made with this fixture's services and would otherwise outlive them. The
    // pages are deleted first, while the services still exist.
    MenuScreens::registerScreen(QStringLiteral("SessionSelectionScreen"), {});
}

}  // namespace
