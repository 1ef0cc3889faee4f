/*
 * Drives the notification centre as a user would, with clicks, drags, a wheel turn and modal
 * dialogs, and compares the cards and snack bar with the service and the store behind them. The
 * fixture puts three notifications in the service under a fixed clock, and a test then opens the
 * screen on them. A modal dialog holds up the click that opens it, so its answer is queued before
 * that click.
 */
#include "ui/shell/notification_center_screen.h"
#include "core/common/time.h"
#include "core/data/sqlite_database.h"
#include "core/shell/notification_service.h"
#include "core/shell/shell_services.h"
#include "core/shell/update_notice.h"
#include "support/log_capture.h"
#include "support/test_graph.h"
#include "ui/shell/navigator.h"
#include "ui/shell/notification_card.h"
#include "ui/shell/update_available_dialog.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

class CenterScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three notifications a second apart: admin (oldest), network, system (newest).
        const QDateTime t0 = Time::parseIso(QStringLiteral("2025-01-05T14:07:00.000"));
        // Notifications take their timestamps from the clock, so fixing it a second further on for
        // each one makes the newest-first order certain and the shown times known in advance.
        Clock::setFixed(t0);
        service.addAdminNotification(QStringLiteral("Admin note"), QStringLiteral("From the office"));
        Clock::setFixed(t0.addSecs(1));
        service.addNetworkNotification(QStringLiteral("Back online"), QStringLiteral("The connection returned"));
        Clock::setFixed(t0.addSecs(2));
        service.addSystemNotification(QStringLiteral("Backup done"), QStringLiteral("All tables saved"));
        Clock::reset();
    }
    // The clock is shared by the whole process; a time left fixed would carry over into later
    // tests.
    void TearDown() override { Clock::reset(); }

    // The screen is built here and not in SetUp(), so a test can change the service first and see
    // the result on opening. The callback stands in for starting a download: it counts its calls
    // and reports success. Waiting for exposure matters because the tests read widths and
    // visibility and click at real positions.
    NotificationCenterScreen& open()
    {
        screen = std::make_unique<NotificationCenterScreen>(service, [this] {
            ++downloads;
            return true;
        });
        screen->resize(480, 640);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return *screen;
    }

    QStringList shownTitles() const
    {
        QStringList out;
        for (auto* card : screen->cards()) out << card->message().title;
        return out;
    }

    // Runs fn on the next modal dialog once it is shown.
    template <typename Dialog, typename Fn>
    static void onNextDialog(Fn fn)
    {
        // The zero timer cannot fire until an event loop runs, and the next one is the loop of the
        // dialog itself, by which time the dialog is the active modal widget. Queue this right
        // before the action that opens the dialog. The function passed in has to close the dialog,
        // or the triggering call does not return.
        QTimer::singleShot(0, [fn] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            fn(*dialog);
        });
    }

    // Drags a card horizontally by dx with the left button held.
    static void drag(QWidget* card, int dx)
    {
        const QPoint start(card->width() / 2, card->height() / 2);
        QTest::mousePress(card, Qt::LeftButton, {}, start);
        // Moves in four equal steps, as a real drag passes through positions on the way. With dx =
        // -360 the offsets are -90, -180, -270 and -360; multiplying before dividing makes the
        // last step land exactly on dx. The events are built by hand so that they report the left
        // button as held.
        for (int step = 1; step <= 4; ++step) {
            QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx * step / 4, 0)),
                             card->mapToGlobal(QPointF(start + QPoint(dx * step / 4, 0))), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(card, &move);
        }
        QTest::mouseRelease(card, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }

    TestGraph<ShellServices> graph;
    NotificationDatabaseService& store = graph.notificationStore;
    NotificationService& service = graph.notifications;
    // Declared after the graph, so it is destroyed before the service it was built on.
    std::unique_ptr<NotificationCenterScreen> screen;
    int downloads = 0;
};

}  // namespace

TEST_F(CenterScreen, ListsNewestFirstWithTheCardDetails)
{
    open();
    EXPECT_EQ(shownTitles(), (QStringList{"Backup done", "Back online", "Admin note"}));
    // The last card is the oldest, the admin note stamped with the start time of SetUp(), hence
    // 14:07 below.
    auto* card = screen->cards().last();
    EXPECT_EQ(card->findChild<QLabel*>("sourceMark")->text(), "📢");
    EXPECT_EQ(card->findChild<QLabel*>("cardSource")->text(), "Admin");
    EXPECT_EQ(card->findChild<QLabel*>("cardTime")->text(), "05/01/2025 14:07");
    // Bold type and the dot both mark an unread card; the bold goes once it is read.
    EXPECT_TRUE(card->findChild<ElidedLabel*>("cardTitle")->font().bold());
    EXPECT_NE(card->findChild<QWidget*>("unreadDot"), nullptr);
    EXPECT_EQ(screen->cards()[1]->findChild<QLabel*>("cardSource")->text(), "TESK Network");
    EXPECT_EQ(screen->cards()[0]->findChild<QLabel*>("cardSource")->text(), "System");
    EXPECT_TRUE(screen->markAllReadButton()->isVisible());
}

TEST_F(CenterScreen, TextFromDataIsPlainAndTheBodyStopsAtThreeLines)
{
    // The title looks like markup and has to appear with its tags as typed. The body is a
    // forty-letter run followed by 200 short words, far more than three lines can hold at this
    // window width, so the text must be cut.
    service.addSystemNotification(QStringLiteral("<b>Bold?</b>"),
                                  QString(40, QLatin1Char('x')) + QStringLiteral(" word").repeated(200));
    open();
    auto* card = screen->cards().first();
    auto* title = card->findChild<ElidedLabel*>("cardTitle");
    EXPECT_EQ(title->shownLines(), QStringList{"<b>Bold?</b>"});
    const QStringList lines = card->findChild<ElidedLabel*>("cardBody")->shownLines();
    ASSERT_EQ(lines.size(), 3);
    // U+2026 is the ellipsis character, the sign that text was left out.
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
}

TEST_F(CenterScreen, FilterChips)
{
    open();
    const auto chips = screen->chips();
    ASSERT_EQ(chips.size(), 4);
    EXPECT_EQ(chips[0]->text(), "All");
    EXPECT_EQ(chips[1]->text(), "⚙️ System");
    EXPECT_EQ(chips[2]->text(), "🌐 Network");
    EXPECT_EQ(chips[3]->text(), "📢 Admin");
    EXPECT_TRUE(chips[0]->isChecked());

    QTest::mouseClick(chips[2], Qt::LeftButton);
    EXPECT_EQ(screen->filter(), MessageSource::teskNetwork);
    EXPECT_EQ(shownTitles(), (QStringList{"Back online"}));
    EXPECT_TRUE(chips[2]->isChecked());
    EXPECT_FALSE(chips[0]->isChecked());

    // Deselecting the selected chip clears the filter.
    QTest::mouseClick(chips[2], Qt::LeftButton);
    EXPECT_FALSE(screen->filter().has_value());
    EXPECT_EQ(shownTitles().size(), 3);

    // Messages are held newest first, so back() is the oldest. The screen is already open and has
    // to drop the card by itself.
    service.deleteMessage(service.messages().back().id);  // the admin note
    QTest::mouseClick(chips[3], Qt::LeftButton);
    EXPECT_TRUE(screen->cards().isEmpty());
    // With a filter set, the empty text names the chosen source; the general wording at the end of
    // the test appears when no filter is set.
    EXPECT_EQ(screen->emptyText(), "No teskAdmin notifications");

    // "All", selected or not, clears the filter.
    QTest::mouseClick(chips[0], Qt::LeftButton);
    EXPECT_EQ(shownTitles(), (QStringList{"Backup done", "Back online"}));
    // A second click on a chip normally deselects it, but "All" has to stay checked, since it
    // stands for having no filter.
    QTest::mouseClick(chips[0], Qt::LeftButton);
    EXPECT_TRUE(chips[0]->isChecked());
    EXPECT_EQ(shownTitles().size(), 2);

    service.deleteAllMessages();
    EXPECT_EQ(screen->emptyText(), "No notifications");
}

TEST_F(CenterScreen, MarkAllReadShowsASnackBarAndGoesAway)
{
    open();
    QTest::mouseClick(screen->markAllReadButton(), Qt::LeftButton);
    EXPECT_EQ(service.unreadCount(), 0);
    EXPECT_FALSE(screen->markAllReadButton()->isVisible());
    ASSERT_NE(SnackBar::current(screen.get()), nullptr);
    EXPECT_EQ(SnackBar::current(screen.get())->text(), "All messages marked as read");
    EXPECT_EQ(screen->cards().first()->findChild<QFrame*>("cardRead")->objectName(), "cardRead");
    EXPECT_FALSE(screen->cards().first()->findChild<ElidedLabel*>("cardTitle")->font().bold());
    // The store is asked separately from the service, which shows that the change was written and
    // not just held in memory.
    EXPECT_EQ(store.getUnreadCount(), 0);
}

TEST_F(CenterScreen, TappingTheLastUnreadMarksItReadAndHidesMarkAllRead)
{
    // Reads the system and network messages beforehand, leaving the admin note, which is the last
    // card, as the one unread message.
    service.markAsRead(service.messages()[0].id);
    service.markAsRead(service.messages()[1].id);
    open();
    LogCapture log;
    QTest::mouseClick(screen->cards().last(), Qt::LeftButton);
    EXPECT_EQ(service.unreadCount(), 0);
    EXPECT_FALSE(screen->markAllReadButton()->isVisible());
    EXPECT_TRUE(log.contains(QStringLiteral("📬 Message marked as read: ")));
    // The admin note carries no update metadata, so tapping it marks it read and does nothing
    // more.
    EXPECT_EQ(downloads, 0);
}

TEST_F(CenterScreen, DeleteAllAsksFirst)
{
    open();
    onNextDialog<ConfirmationDialog>([](ConfirmationDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Delete All Notifications");
        EXPECT_EQ(d.cancelButton()->text(), "Cancel");
        d.cancelButton()->click();
    });
    // trigger() returns once the dialog has been answered, so the result can be checked on the
    // next line. Cancelling must leave the three cards in place.
    screen->deleteAllAction()->trigger();
    EXPECT_EQ(screen->cards().size(), 3);
    EXPECT_EQ(screen->deleteAllAction()->data().toString(), "delete_all");

    onNextDialog<ConfirmationDialog>([](ConfirmationDialog& d) {
        EXPECT_EQ(d.confirmButton()->text(), "Delete");
        d.confirmButton()->click();
    });
    screen->deleteAllAction()->trigger();
    EXPECT_TRUE(screen->cards().isEmpty());
    EXPECT_TRUE(store.getAllMessages().empty());
    EXPECT_EQ(SnackBar::current(screen.get())->text(), "All notifications deleted");
}

TEST_F(CenterScreen, SwipeToDeleteWithUndo)
{
    open();
    auto* card = screen->cards()[1];
    // Copied now, because the card is removed by the swipe and its message could not be read
    // afterwards.
    const QString id = card->message().id;

    // A short drag, or one toward the end edge, snaps back.
    drag(card, -card->width() / 5);
    drag(card, card->width() * 3 / 4);
    EXPECT_EQ(card->dragOffset(), 0);
    EXPECT_EQ(screen->cards().size(), 3);

    // Both distance and direction count. On a card 400 wide, the first drag of -80 is too short
    // and the second of +300 goes the wrong way, while this one of -300 deletes.
    drag(card, -card->width() * 3 / 4);
    EXPECT_EQ(shownTitles(), (QStringList{"Backup done", "Admin note"}));
    EXPECT_EQ(store.getAllMessages().size(), 2u);
    // The deleted message was unread, so the unread count falls along with the number of cards.
    EXPECT_EQ(service.unreadCount(), 2);
    SnackBar* bar = SnackBar::current(screen.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), "Notification deleted");
    EXPECT_EQ(bar->actionText(), "Undo");

    bar->triggerAction();
    // Undo puts the same message back, not a copy with a new id: it returns to its place in the
    // middle, is still unread and is in the store again.
    EXPECT_EQ(shownTitles(), (QStringList{"Backup done", "Back online", "Admin note"}));
    EXPECT_EQ(screen->cards()[1]->message().id, id);
    EXPECT_EQ(service.unreadCount(), 3);
    EXPECT_EQ(store.getAllMessages().size(), 3u);
}

TEST_F(CenterScreen, SwipeGoesTheOtherWayRightToLeft)
{
    open();
    // The direction changes after the cards were made, so the swipe side cannot be settled once
    // when the screen is built.
    screen->setLayoutDirection(Qt::RightToLeft);
    auto* card = screen->cards()[0];
    // The same leftward drag that deletes in a left-to-right layout must now snap back, which
    // leaves the card usable for the second drag.
    drag(card, -card->width() * 3 / 4);
    EXPECT_EQ(screen->cards().size(), 3);
    drag(card, card->width() * 3 / 4);
    EXPECT_EQ(screen->cards().size(), 2);
}

TEST_F(CenterScreen, AStoreFailureShowsAFailureNotASuccess)
{
    open();
    // Drops the table through a second connection to the same database file. The service keeps its
    // loaded messages, but the store calls that follow fail.
    SqliteDatabase::openPlain(store.filePath()).exec("DROP TABLE notification_messages");
    QTest::mouseClick(screen->markAllReadButton(), Qt::LeftButton);
    EXPECT_EQ(SnackBar::current(screen.get())->text(), "Could not mark the notifications as read");
    // Still three unread: the service must not change its own state when the store could not be
    // written, or the screen would show something that is gone after a reload.
    EXPECT_EQ(service.unreadCount(), 3);

    drag(screen->cards()[0], -screen->cards()[0]->width() * 3 / 4);
    // The card stays although the drag was long enough to delete it.
    EXPECT_EQ(screen->cards().size(), 3);
    EXPECT_EQ(SnackBar::current(screen.get())->text(), "Could not delete the notification");

    onNextDialog<ConfirmationDialog>([](ConfirmationDialog& d) { d.confirmButton()->click(); });
    screen->deleteAllAction()->trigger();
    EXPECT_EQ(SnackBar::current(screen.get())->text(), "Could not delete the notifications");
}

TEST_F(CenterScreen, AnOptionalUpdateOpensItsDialog)
{
    const Json withNotes = {{"type", "optional_update"},
                            {"version", "1.5.0"},
                            {"download_url", "https://example.com/x"},
                            {"release_notes", "Faster till"}};
    // The metadata, not the title, makes this an update notice: its type selects the dialog, and
    // its version and notes fill it. Being the newest message, it becomes the first card.
    service.addSystemNotification(QStringLiteral("Update Available"), QStringLiteral("Version 1.5.0"), withNotes);
    open();

    // Unread: marked read first, then the dialog.
    onNextDialog<UpdateAvailableDialog>([](UpdateAvailableDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Update Available - 1.5.0");
        EXPECT_EQ(d.findChild<QLabel*>("whatsNew")->text(), "What's New:");
        EXPECT_EQ(d.findChild<QLabel*>("releaseNotes")->text(), "Faster till");
        d.laterButton()->click();
    });
    // Blocks until the queued handler presses Later, which closes the dialog without a download.
    QTest::mouseClick(screen->cards().first(), Qt::LeftButton);
    EXPECT_EQ(downloads, 0);
    EXPECT_TRUE(service.messages().front().isRead);

    // Read already: no store call, the dialog again.
    LogCapture log;
    onNextDialog<UpdateAvailableDialog>([](UpdateAvailableDialog& d) { d.downloadButton()->click(); });
    QTest::mouseClick(screen->cards().first(), Qt::LeftButton);
    EXPECT_EQ(downloads, 1);
    EXPECT_FALSE(log.contains(QStringLiteral("📬 Message marked as read")));
}

TEST_F(CenterScreen, TheUpdateDialogShowsNoNotesWhenThereAreNone)
{
    // A null value counts as having no notes and the heading is left out, while the empty string
    // below counts as notes and keeps the heading over an empty text. Both notices parse without a
    // download address, which the dereference of the result relies on.
    UpdateAvailableDialog nullNotes(
        *UpdateNotice::fromJson(Json{{"type", "optional_update"}, {"version", "2.0"}, {"release_notes", nullptr}}));
    EXPECT_EQ(nullNotes.findChild<QLabel*>("whatsNew"), nullptr);
    UpdateAvailableDialog emptyNotes(
        *UpdateNotice::fromJson(Json{{"type", "optional_update"}, {"version", "2.0"}, {"release_notes", ""}}));
    ASSERT_NE(emptyNotes.findChild<QLabel*>("whatsNew"), nullptr);
    EXPECT_EQ(emptyNotes.findChild<QLabel*>("releaseNotes")->text(), "");
}

TEST_F(CenterScreen, OtherMetadataHasNoAction)
{
    // An unknown type opens no dialog, but the tap still marks the message as read.
    service.addSystemNotification(QStringLiteral("Other"), QString(), Json{{"type", "something_else"}});
    open();
    QTest::mouseClick(screen->cards().first(), Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(service.messages().front().isRead);
}

TEST_F(CenterScreen, PullingAtTheTopRefreshesFromTheStore)
{
    open();
    NotificationMessage extra;
    extra.id = QStringLiteral("extra");
    extra.title = QStringLiteral("Written elsewhere");
    // SetUp() has reset the clock, so this is the real current time, later than the three fixed
    // ones, and the message sorts first.
    extra.timestamp = Clock::now();
    // Writes to the store behind the service's back. Nothing tells the service, so the screen
    // still shows three cards until it is refreshed.
    store.insertMessage(extra);
    EXPECT_EQ(screen->cards().size(), 3);

    auto* viewport = screen->findChild<QScrollArea*>()->viewport();
    // The screen can hold more than one scroll area, and the first one found need not be the list.
    // The loop picks the area whose content contains a card.
    for (auto* area : screen->findChildren<QScrollArea*>()) {
        if (area->widget() && area->widget()->isAncestorOf(screen->cards().first())) viewport = area->viewport();
    }
    const QPointF at(viewport->width() / 2.0, 20);
    // An angle delta of +120 is one wheel notch upwards. The list is already at its top, so the
    // turn cannot scroll and counts as a pull.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_EQ(screen->cards().size(), 4);
    EXPECT_EQ(shownTitles().first(), "Written elsewhere");
}

TEST_F(CenterScreen, TheBackArrowShowsOnlyAboveAnotherPageAndPopsIt)
{
    EXPECT_FALSE(open().backButton()->isVisible()) << "a window of its own has nowhere to go back to";

    Navigator navigator;
    navigator.push(new QLabel(QStringLiteral("before")));
    auto* centre = new NotificationCenterScreen(service, [] { return false; });
    navigator.push(centre);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    ASSERT_TRUE(centre->backButton()->isVisible());
    // The click takes the centre off the stack, so its pointer is not used again; depth 1 means
    // the page before it is left.
    QTest::mouseClick(centre->backButton(), Qt::LeftButton);
    EXPECT_EQ(navigator.depth(), 1);
}
