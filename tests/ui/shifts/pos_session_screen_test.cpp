/*
 * Covers the shift list: reading it by pages, searching, opening a shift, and closing one from its
 * card. A close passes through checks for pending deliveries and unreadable orders before the
 * count dialog appears, and the backup follows after it, with its own message. These steps run
 * over several turns of the event loop, so dialogs are awaited with QTRY_VERIFY and the ends with
 * the openFinished and closeFinished signals. Stored records are read back to tell what really
 * happened to a shift from what the message says.
 */
#include "shift_list_fixture.h"
#include "support/printed_text.h"
#include "support/tab_order.h"
#include "ui/shell/menu_screens.h"
#include "ui/shifts/pending_delivery_dialog.h"
#include "ui/shifts/session_card_delegate.h"
#include "ui/shifts/session_count_dialog.h"
#include "ui/shifts/session_list_model.h"
#include "ui/shifts/session_selection_open_dialog.h"
#include "ui/shifts/unreadable_order_dialog.h"

#include <QBuffer>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class PosSessionList : public ShiftListFixture {
protected:
    // The spy is made after the call that started the read, so that read must end in a later turn
    // of the event loop. Call this straight after the step, with nothing in between that runs
    // events.
    static void waitLoaded(PosSessionScreen* screen)
    {
        QSignalSpy loaded(screen, &PosSessionScreen::loaded);
        EXPECT_TRUE(loaded.wait(5000));
    }
    static QStringList names(const PosSessionScreen* screen)
    {
        // Lists the rows read so far, in the order of the list.
        QStringList out;
        for (const PosSession& s : screen->model()->sessions()) out << s.name;
        return out;
    }
    // Clicks the card of the row, on its close button or elsewhere.
    static void clickCard(PosSessionScreen* screen, int row, bool onCloseButton)
    {
        QListView* list = screen->list();
        const QRect rect = list->visualRect(screen->model()->index(row));
        // The close button is an area the card delegate works out from the card's rectangle, so it
        // is hit by position. The other point, 40 right and 30 down from the corner, is on the
        // card but off the button.
        const QPoint at =
            onCloseButton ? SessionCardDelegate::closeButtonRect(rect).center() : rect.topLeft() + QPoint(40, 30);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(PosSessionList, ReadsNewestFirstAPageAtATimeAndSearchesNameAndUser)
{
    signInManager();
    // The third argument falls from 99 to 65 as the number grows, and the list puts Shift 35 first
    // as the newest.
    for (int i = 1; i <= 35; ++i) storeShift("closed", QStringLiteral("Shift %1").arg(i), 100 - i, 200);
    PosSessionScreen* screen = openList();
    ASSERT_EQ(screen->model()->rowCount(), static_cast<int>(SessionPages::kPageSize));
    EXPECT_EQ(names(screen).first(), "Shift 35");
    // There must be more to fetch here. One further page brings the rows to 35, with the oldest at
    // the end.
    ASSERT_TRUE(screen->model()->canFetchMore({}));
    screen->model()->fetchMore({});
    waitLoaded(screen);
    EXPECT_EQ(screen->model()->rowCount(), 35);
    EXPECT_EQ(names(screen).last(), "Shift 1");

    screen->searchField()->setText(QStringLiteral("AR KH"));  // inside "Omar Khalil"
    screen->applySearch();
    waitLoaded(screen);
    // The text is inside the user's name and in another case. As every shift matches, the result
    // is again a full first page.
    EXPECT_EQ(screen->model()->rowCount(), static_cast<int>(SessionPages::kPageSize));
    screen->searchField()->setText(QStringLiteral("shift 3"));
    screen->applySearch();
    waitLoaded(screen);
    // "shift 3" is found anywhere in the name, so it takes 30 to 35 and also Shift 3, which is the
    // oldest of them and comes last.
    EXPECT_EQ(names(screen),
              QStringList({"Shift 35", "Shift 34", "Shift 33", "Shift 32", "Shift 31", "Shift 30", "Shift 3"}));
    screen->searchField()->setText(QStringLiteral("nobody"));
    screen->applySearch();
    waitLoaded(screen);
    EXPECT_TRUE(screen->showsEmptyState());
}

TEST_F(PosSessionList, TabGoesThroughTheBarAndTheSearchToTheCards)
{
    storeShift("closed", QStringLiteral("Shift 1"), 100, 200);
    // Nobody is signed in, so the bar has no Open button and the order starts at refresh.
    EXPECT_EQ(tabOrderOf(openList()), (QStringList{"refreshButton", "sessionSearchField", "sessionCards"}));
    // A user who may open a shift starts at Open.
    signInManager();
    EXPECT_EQ(tabOrderOf(openList()),
              (QStringList{"openSessionButton", "refreshButton", "sessionSearchField", "sessionCards"}));
}

TEST_F(PosSessionList, WithoutASignedInUserNoShiftIsOpenedOnAnotherOnesBehalf)
{
    PosSessionScreen* screen = openList();
    EXPECT_EQ(screen->openButton(), nullptr);
    // Called directly because there is no button to click; the method has to refuse by itself.
    screen->openNewSession();
    EXPECT_EQ(screen->openDialog(), nullptr);
    EXPECT_TRUE(snack().startsWith("Access Denied")) << snack().toStdString();
    // The dialog itself names no stand-in user and refuses to confirm.
    SessionSelectionOpenDialog dialog(users, currency, screen);
    EXPECT_EQ(dialog.userNameField()->text(), "");
    // A valid amount is typed, so the refusal below can come only from the missing user.
    dialog.openingCashField()->setText(QStringLiteral("50"));
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.result());
    EXPECT_EQ(dialog.openingCashError(), SessionSelectionOpenDialog::kSignInFirst);
    // Looks in storage as well, since an error in the dialog alone would not prove that no shift
    // was made.
    EXPECT_FALSE(sessions.getCurrentSession());
}

TEST_F(PosSessionList, TheOpenDialogNamesTheSignedInUserAndChecksTheOpeningCash)
{
    signInManager();
    PosSessionScreen* screen = openList();
    ASSERT_NE(screen->openButton(), nullptr);
    QTest::mouseClick(screen->openButton(), Qt::LeftButton);
    SessionSelectionOpenDialog* dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->userNameField()->text(), "Mona Saleh");
    const struct {
        const char* typed;
        const char* error;
    } refused[] = {{"", "Please enter opening balance"}, {"abc", "Please enter a valid number"}};
    // Both inputs go into the same dialog, which must stay open after a refusal and replace its
    // error text.
    for (const auto& c : refused) {
        dialog->openingCashField()->setText(QString::fromLatin1(c.typed));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->openingCashError(), c.error) << c.typed;
    }
    dialog->openingCashField()->setText(QStringLiteral("150"));
    // Set up after the refused attempts, so it sees the valid confirmation alone.
    QSignalSpy opened(screen, &PosSessionScreen::openFinished);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(opened.wait(5000));
    const auto shift = sessions.getCurrentSession();
    ASSERT_TRUE(shift);
    EXPECT_EQ(shift->userId, *users.currentUser()->id);
    // The shift's name ends with the user's, which ties it to the person signed in.
    EXPECT_TRUE(shift->name.endsWith(" - Mona Saleh"));
    EXPECT_DOUBLE_EQ(shift->cashRegisterBalanceStart, 150);
    // The list is read again after openFinished, so the new row needs a wait of its own.
    waitLoaded(screen);
    EXPECT_EQ(screen->model()->rowCount(), 1);
}

TEST_F(PosSessionList, APendingDeliveryOrderRefusesTheCloseBeforeAnyDialog)
{
    signInManager();
    const long long id = openShift(100);
    storeDeliveryOrder(id);
    PosSessionScreen* screen = openList();
    QSignalSpy finished(screen, &PosSessionScreen::closeFinished);
    clickCard(screen, 0, true);
    // The check for pending orders ends after the click has returned, so the refusal is polled
    // for.
    QTRY_VERIFY_WITH_TIMEOUT(screen->refusalDialog() != nullptr, 5000);
    // The count dialog must not have opened: the cashier is turned away before counting the
    // drawer.
    EXPECT_EQ(screen->closeDialog(), nullptr);
    EXPECT_TRUE(screen->refusalDialog()->message()->text().contains("1")) << "the count";
    // The delivery board is not part of this build.
    EXPECT_EQ(screen->refusalDialog()->viewOrdersButton(), nullptr);
    QTest::mouseClick(screen->refusalDialog()->cancelButton(), Qt::LeftButton);
    // closeFinished also marks a refused close. It may come during the click on Cancel, so the
    // count is checked before waiting.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
    EXPECT_TRUE(sessions.getSessionById(id)->isOpen());
}

// An order of the shift that cannot be read stops the close before the
// count: the refusal names it and leads a manager to the data recovery page
// (a cashier is told to ask one). The shift stays open.
TEST_F(PosSessionList, AnUnreadableOrderRefusesTheCloseNamingItAndLeadsToDataRecovery)
{
    MenuScreens::registerScreen(QStringLiteral("DataRecoveryScreen"), [] {
        auto* page = new QLabel(QStringLiteral("recovery"));
        page->setObjectName(QStringLiteral("recoveryStandIn"));
        return page;
    });
    // Each round opens its own shift and window, so the second one does not depend on what the
    // first left behind.
    for (const bool manager : {true, false}) {
        SCOPED_TRACE(manager ? "a manager" : "a cashier");
        if (manager)
            signInManager();
        else
            signInCashier();
        const long long id = openShift(100);
        storePaid(id, {{QStringLiteral("Cash"), 5}}, 5);
        // The shift was opened just now and holds one order, so the last record is that order. The
        // good copy is kept to be put back later.
        const Json paid = store.findRecords("pos_orders", "session_id", id).back();
        Json damaged = paid;
        // A word where the amount should be a number makes the order unreadable while its name can
        // still be read for the message.
        damaged["payments"][0]["amount"] = "five";
        ASSERT_TRUE(store.replaceRecord("pos_orders", paid["id"].get<long long>(), damaged));
        PosSessionScreen* screen = openList();
        QSignalSpy finished(screen, &PosSessionScreen::closeFinished);
        clickCard(screen, 0, true);
        QTRY_VERIFY_WITH_TIMEOUT(screen->unreadableDialog() != nullptr, 5000);
        UnreadableOrderDialog* refusal = screen->unreadableDialog();
        EXPECT_EQ(screen->closeDialog(), nullptr);
        EXPECT_EQ(refusal->message()->text(),
                  QStringLiteral("Order %1 of this session cannot be read, so the session cannot be closed.")
                      .arg(QString::fromStdString(paid["name"].get<std::string>())));
        if (manager) {
            ASSERT_NE(refusal->recoveryButton(), nullptr);
            QTest::mouseClick(refusal->recoveryButton(), Qt::LeftButton);
            auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
            ASSERT_NE(frame, nullptr);
            // The page is recognised by the object name set in the factory above, inside the
            // scaffold that the navigator shows.
            EXPECT_EQ(frame->body()->objectName(), QStringLiteral("recoveryStandIn"));
            // Goes back to the list, which is still the screen whose closeFinished is awaited.
            navigator.pop();
        } else {
            // A cashier gets no button to the recovery page, just the advice to ask a manager.
            EXPECT_EQ(refusal->recoveryButton(), nullptr);
            EXPECT_TRUE(refusal->instruction()->text().startsWith(QStringLiteral("Ask a manager")));
            QTest::mouseClick(refusal->cancelButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
        EXPECT_TRUE(sessions.getSessionById(id)->isOpen());
        // Put back as it was, the shift closes as any other.
        ASSERT_TRUE(store.replaceRecord("pos_orders", paid["id"].get<long long>(), paid));
        EXPECT_FALSE(orders.firstUnreadableOrder(id).has_value());
        // 100 at the opening and 5 in cash make 105. Closing also leaves no open shift for the
        // next round to run into.
        ASSERT_TRUE(sessions.closeSession(id, 105.0));
        while (navigator.count() > 0) delete navigator.widget(0);
        // Signs out so that the cashier's round does not begin with the manager's session.
        users.logout();
    }
    MenuScreens::registerScreen(QStringLiteral("DataRecoveryScreen"), {});
}

// One setting of the automatic backup and the exact message it should lead to; the name becomes
// the last part of the test's name.
struct ListCloseCase {
    const char* name;
    bool autoBackup;
    const char* message;
};

// Adds the parameter to the shift list fixture, so the helpers above can be used in the
// parameterised test.
class PosSessionListClose : public PosSessionList, public ::testing::WithParamInterface<ListCloseCase> {};

TEST_P(PosSessionListClose, TheCloseStandsAndItsBackupIsReportedApart)
{
    const ListCloseCase& c = GetParam();
    signInManager();
    backups.setAutoBackupEnabled(c.autoBackup);
    const long long id = openShift(100);
    PosSessionScreen* screen = openList();
    clickCard(screen, 0, true);
    QTRY_VERIFY_WITH_TIMEOUT(screen->closeDialog() != nullptr, 5000);
    SessionCountDialog* dialog = screen->closeDialog();
    // The first click is made with the field still empty: it must give an error and leave the
    // dialog open for the second try.
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->fieldError(), "Please enter closing balance");
    // The spaces around the number must be dropped: 95.5 is what the stored shift has to hold. It
    // differs from the 100 at the opening, and a difference does not stop the close.
    dialog->closingCashField()->setText(QStringLiteral(" 95.5 "));
    QSignalSpy finished(screen, &PosSessionScreen::closeFinished);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    // The long limit leaves room for the backup as well as the close.
    ASSERT_TRUE(finished.wait(10000));
    const auto closed = sessions.getSessionById(id);
    EXPECT_EQ(closed->state, "closed");
    EXPECT_EQ(closed->cashRegisterBalanceEnd, 95.5);
    EXPECT_FALSE(closed->notes) << "empty notes are none";
    EXPECT_EQ(snack(), c.message);
}

// The names "off" and "made" are used as test names, which GoogleTest limits to letters and digits
// (and by its own advice no underscores).
INSTANTIATE_TEST_SUITE_P(Backups, PosSessionListClose,
                         ::testing::Values(ListCloseCase{"off", false, "Session closed successfully"},
                                           ListCloseCase{"made", true, "Session closed successfully • Backup created"}),
                         [](const ::testing::TestParamInfo<ListCloseCase>& p) { return std::string(p.param.name); });

TEST_F(PosSessionList, AFailedExtraBackupIsOrangeNotAFailedClose)
{
    signInManager();
    backups.setAutoBackupEnabled(true);
    // Makes the backup fail while it stays switched on, so the close succeeds and the step after
    // it does not.
    breakBackups();
    const long long id = openShift(100);
    PosSessionScreen* screen = openList();
    clickCard(screen, 0, true);
    QTRY_VERIFY_WITH_TIMEOUT(screen->closeDialog() != nullptr, 5000);
    screen->closeDialog()->closingCashField()->setText(QStringLiteral("100"));
    QSignalSpy finished(screen, &PosSessionScreen::closeFinished);
    QTest::mouseClick(screen->closeDialog()->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    // The shift must be closed in storage even though the backup failed: the failure comes after
    // the close and does not undo it.
    EXPECT_EQ(sessions.getSessionById(id)->state, "closed");
    EXPECT_TRUE(snack().startsWith("Automatic backup failed: ")) << snack().toStdString();
    // The message may speak of the backup, but not of the close, or the cashier would try to close
    // the shift again.
    EXPECT_FALSE(snack().contains("Error closing session")) << snack().toStdString();
}

TEST_F(PosSessionList, ACardClickOutsideItsButtonOpensTheDetails)
{
    signInManager();
    openShift(100);
    PosSessionScreen* screen = openList();
    // The shift is open, so its card has a close button as well; the click beside it must lead to
    // the details and start no close.
    clickCard(screen, 0, false);
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(qobject_cast<SessionDetailsScreen*>(frame->body()), nullptr);
    EXPECT_EQ(screen->closeDialog(), nullptr);
}

// After a restart the currency format holds no symbol until a screen reads
// the settings: the shift screens read them before they show an amount,
// whichever screen the program opened first.
TEST_F(PosSessionList, AfterARestartTheShiftScreensNameTheShopsCurrency)
{
    // An empty symbol is the state after a restart, so the amounts below can name the currency
    // only if the screen reads it from the settings.
    currency.setSymbol(QString());
    signInManager();
    storeShift("closed", QStringLiteral("Shift 1"), 2, 250);

    PosSessionScreen* list = openList();
    ASSERT_EQ(list->model()->rowCount(), 1);
    // What the card paints, read back from a PDF of the list.
    QByteArray pdf;
    {
        // The block ends before the text is read: the painter goes first, then the writer, then
        // the buffer, and only then is the PDF complete.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        // The PDF writer works at a much finer resolution than the screen, so the list would come
        // out tiny without scaling.
        painter.scale(4, 4);
        list->list()->viewport()->render(&painter);
    }
    const QString painted = PrintedText::of(pdf);
    EXPECT_TRUE(painted.contains("SAR 100.00")) << painted.toStdString();
    EXPECT_TRUE(painted.contains("SAR 250.00")) << painted.toStdString();

    // The list has filled the symbol in by now. It is emptied again so that the selection screen
    // has to read it for itself.
    currency.setSymbol(QString());
    SessionSelectionScreen* selection = openScreen();
    QStringList shown;
    for (const QLabel* label : selection->findChildren<QLabel*>()) shown << label->text();
    EXPECT_TRUE(shown.contains("SAR 250.00")) << shown.join(" | ").toStdString();
}

}  // namespace
