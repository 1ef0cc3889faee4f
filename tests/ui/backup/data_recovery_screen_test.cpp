/*
 * Drives the data recovery screen with clicks over a real test store and checks both the texts
 * shown and the tables left behind. A typical test signs in, writes versions of a table while
 * moving a fixed clock, and opens the screen once the data is in place. The answer to a
 * confirmation has to be armed with answerNext before run starts the action, because run returns
 * after the action has finished and the action waits for that answer. The reset tests use a fake
 * service whose reports and call counts the test controls.
 */
#include "core/inventory/product_move_service.h"
#include "recovery_fixture.h"
#include "ui/shell/menu_screens.h"

#include <QToolButton>

namespace {

// The ids run from 1 to count, so the row count alone tells the versions of a table apart:
// orderRows(2) is the first two rows of orderRows(5). A count of 0 gives an empty table.
std::vector<Json> orderRows(int count)
{
    std::vector<Json> rows;
    for (int i = 1; i <= count; ++i) rows.push_back(Json{{"id", i}, {"name", "Order " + std::to_string(i)}});
    return rows;
}

// The sign of the quantity chooses the type: 10 becomes a purchase and -3 a sale. On-hand quantity
// is the sum of these signed values, so the two moves together leave 7.
Json stockMove(long long id, long long productId, double quantity)
{
    return Json{{"id", id},
                {"product_id", productId},
                {"product_name", "Tea"},
                {"variant_id", nullptr},
                {"quantity", quantity},
                {"move_type", quantity < 0 ? "sale" : "purchase"},
                {"move_date", "2025-01-31T10:00:00.000"}};
}

class Recovery : public RecoveryFixture {
protected:
    // Reads the names from the listing the screen holds, not from the disk, and keeps its order.
    // It therefore shows what the last load found.
    std::vector<std::string> stampsOf(const std::string& table) const
    {
        std::vector<std::string> names;
        for (const auto& file : screen->snapshots().at(table)) names.push_back(file.fileName.toStdString());
        return names;
    }
};

}  // namespace

// The clock gives three versions: two rows at 14:05:09, five at 14:25:09 and six at 14:27:09. The
// first two have snapshots when the screen opens. Restoring the oldest must first save the six
// rows as a recovery copy, and restoring that copy must bring them back.
TEST_F(Recovery, ASnapshotIsRestoredAndItsRecoveryCopyPutsTheReplacedDataBack)
{
    signIn();
    graph.store.writeTable("pos_orders", orderRows(2));
    at(20);
    graph.store.writeTable("pos_orders", orderRows(5));
    // The flush has to come before the clock moves to minute 22, or the snapshot of the five rows
    // could carry 14:27:09 instead of 14:25:09.
    graph.store.flushMirrors();  // its snapshot is stamped when its mirror is written
    at(22);
    graph.store.writeTable("pos_orders", orderRows(6));  // no snapshot due: only the store holds it
    open();
    // Newest first: the five rows of 14:25:09 come before the two rows of 14:05:09. The six rows
    // are not listed yet.
    EXPECT_EQ(stampsOf("pos_orders"),
              (std::vector<std::string>{"pos_orders.20250131_142509.json", "pos_orders.20250131_140509.json"}));
    // The restore buttons sit in the folded part of the section, so the header is clicked first to
    // make them visible and able to take a mouse click.
    QTest::mouseClick(screen->sectionHeader("pos_orders"), Qt::LeftButton);
    // The buttons follow the order of the listing, so restore[1] belongs to the older snapshot,
    // the one with two rows.
    QList<QPushButton*> restore = screen->restoreButtons("pos_orders");
    ASSERT_EQ(restore.size(), 2);
    ASSERT_TRUE(restore[1]->isVisible());

    QString question;
    answerNext(true, &question);
    run([&] { QTest::mouseClick(restore[1], Qt::LeftButton); });
    // The time in the question comes from the file name: 20250131_140509 is shown as 2025-01-31
    // 14:05:09.
    EXPECT_EQ(question, QStringLiteral("Table \"pos_orders\" will be replaced with the snapshot from 2025-01-31 "
                                       "14:05:09.\n\nAnything entered after that time will disappear from this "
                                       "table. The current data is kept as a recovery copy."));
    EXPECT_EQ(noticeText(), QStringLiteral("✓ Restored \"pos_orders\" (2 rows)"));
    EXPECT_EQ(graph.store.readTable("pos_orders"), orderRows(2));
    // The six orders that were replaced are listed first, and come back.
    ASSERT_EQ(stampsOf("pos_orders").front(), "pos_orders.20250131_142709.json");
    EXPECT_FALSE(screen->isBusy());
    answerNext(true);
    // The restore reloaded the listing, so the buttons are fetched again instead of using the
    // earlier list. The front one now belongs to the recovery copy stamped 14:27:09.
    run([&] { screen->restoreButtons("pos_orders").front()->click(); });
    EXPECT_EQ(graph.store.readTable("pos_orders"), orderRows(6));
}

// An undo after a full restore puts the earlier data back, and says that it
// is in use: nothing asks for a restart.
TEST_F(Recovery, UndoingAFullRestoreSaysTheEarlierDataIsInUse)
{
    signIn();
    graph.store.writeTable("pos_orders", orderRows(2));
    // The backup holds two orders. The five written next exist just in the store, so the undo can
    // bring them back only if restoreBackup kept a copy of them.
    const BackupInfo backup = graph.backups.createBackup(false);
    graph.store.writeTable("pos_orders", orderRows(5));
    // The restore goes straight through the backup service, before any screen exists. The screen's
    // undo must therefore work from what the service kept, not from something it remembers itself.
    graph.backups.restoreBackup(backup.fileName);
    ASSERT_EQ(graph.store.readTable("pos_orders"), orderRows(2));
    open();
    answerNext(true);
    run([&] { QTest::mouseClick(screen->undoButton(), Qt::LeftButton); });
    EXPECT_EQ(graph.store.readTable("pos_orders"), orderRows(5));
    EXPECT_EQ(noticeText(), QStringLiteral("✓ Last restore undone: the data from before it is in use now"));
    EXPECT_FALSE(noticeText().contains(QStringLiteral("restart")));
}

// Restoring stock moves alone would leave the quantities on the products out of step with them.
// The test first takes the sale away, which gives 10 on hand, and then puts back the snapshot with
// both moves, which must give 10 - 3 = 7.
TEST_F(Recovery, PuttingBackTheStockMovesRebuildsTheOnHandQuantities)
{
    signIn();
    graph.store.writeTable("products", {Json{{"id", 1}, {"name", "Tea"}, {"qty_available", 0.0}}});
    graph.store.writeTable(ProductMoveService::kTable, {stockMove(1, 1, 10), stockMove(2, 1, -3)});
    at(20);
    // This version drops the sale of 3. The clock moved by 20 minutes first, so the earlier
    // version with both moves stays behind as its own snapshot.
    graph.store.writeTable(ProductMoveService::kTable, {stockMove(1, 1, 10)});
    graph.productMoves.recomputeProductQuantities();
    ASSERT_EQ(graph.store.findRecord("products", 1)->at("qty_available"), 10.0);
    open();
    QTest::mouseClick(screen->sectionHeader(ProductMoveService::kTable), Qt::LeftButton);
    answerNext(true);
    // The last button belongs to the oldest snapshot, the one with two moves.
    run([&] { screen->restoreButtons(ProductMoveService::kTable).last()->click(); });
    EXPECT_EQ(noticeText(), QStringLiteral("✓ Restored \"product_moves\" (2 rows)"));
    // The test does not recompute after the restore, so the change from 10 to 7 has to come from
    // the restore action itself.
    EXPECT_EQ(graph.store.findRecord("products", 1)->at("qty_available"), 7.0);
}

// A restore must check that the path belongs to the table's own listing. The three cases are a
// file outside the snapshots, a snapshot of another table, and a table that the page does not
// list.
TEST_F(Recovery, AFileTheListingDidNotGiveIsNotRestored)
{
    signIn();
    graph.store.writeTable("pos_orders", orderRows(2));
    open();
    const QString outside = graph.home.path() + QStringLiteral("/crafted.json");
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is well-formed rows, so a refusal cannot be put down to unreadable JSON. Had the
    // file been accepted, an order with id 99 would be in the store at the end.
    file.write("[{\"id\": 99}]");
    file.close();
    const auto cases = std::vector<std::pair<std::string, QString>>{
        {"pos_orders", outside},
        // Another table's snapshot, and a table the page does not offer.
        {"payments", screen->snapshots().at("pos_orders").front().path},
        {"users", screen->snapshots().at("pos_orders").front().path},
    };
    for (const auto& [table, path] : cases) {
        // The answer is yes, so that the failure comes from the check of the file and not from a
        // cancelled question.
        answerNext(true);
        // The names are copied by init captures because C++17 does not let a lambda capture
        // structured bindings directly.
        run([&, table = table, path = path] {
            // Calls the restore directly, since the page has no button that pairs these tables
            // with these paths.
            screen->restoreVersion(table, SnapshotRecovery::Snapshot{path, QFileInfo(path).fileName(), 1});
        });
        EXPECT_TRUE(noticeText().startsWith(QStringLiteral("Restore failed: "))) << table;
        // The old notice is closed and the event loop given a turn, so that noticeText in the next
        // round waits for its own notice instead of reading this one again.
        SnackBar::current(screen.get())->close();
        QTest::qWait(1);
    }
    EXPECT_EQ(graph.store.readTable("pos_orders"), orderRows(2));
}

// With no restore done before, there is no copy to go back to. The undo still asks its question,
// and the failure arrives as a notice after the yes, with the screen free again.
TEST_F(Recovery, UndoWithoutAPreRestoreCopyShowsTheRedNotice)
{
    signIn();
    open();
    QString confirmLabel;
    answerNext(true, nullptr, &confirmLabel);
    run([&] { QTest::mouseClick(screen->undoButton(), Qt::LeftButton); });
    EXPECT_EQ(confirmLabel, QStringLiteral("Undo restore"));
    EXPECT_EQ(noticeText(), QStringLiteral("Undo failed: No pre-restore copy available to undo."));
    // The red of a failure notice is set in its style sheet, so the test looks for the colour
    // there.
    EXPECT_TRUE(SnackBar::current(screen.get())->styleSheet().contains(QStringLiteral("#c62828")));
    EXPECT_FALSE(screen->isBusy());
}

TEST_F(Recovery, CancellingAnyQuestionChangesNothing)
{
    signIn();
    // Without enrolment the reset would show a message and end before asking anything, so there
    // would be no question to cancel.
    enrolled = true;
    graph.store.writeTable("pos_orders", orderRows(2));
    at(20);
    graph.store.writeTable("pos_orders", orderRows(5));
    open();
    QTest::mouseClick(screen->sectionHeader("pos_orders"), Qt::LeftButton);
    // Each function looks up its button when it is called, so a reload caused by an earlier action
    // cannot leave a stale pointer here.
    const std::vector<std::pair<const char*, std::function<void()>>> actions{
        {"restore", [&] { screen->restoreButtons("pos_orders").last()->click(); }},
        {"undo", [&] { screen->undoButton()->click(); }},
        {"reset", [&] { screen->resetButton()->click(); }},
    };
    for (const auto& [name, action] : actions) {
        // One call answers one dialog, so a new answer is armed in every round.
        answerNext(false);
        run(action);
        EXPECT_FALSE(screen->isBusy()) << name;
    }
    EXPECT_EQ(graph.store.readTable("pos_orders"), orderRows(5));
    // The two versions are the ones from minute 0 and minute 20. A third would mean that a
    // recovery copy was made before the user had agreed.
    EXPECT_EQ(graph.store.listTableVersions("pos_orders").size(), 2);
    EXPECT_EQ(reset.reconciles.load(), 0);
}

// The fake's inspection is held open so that the busy state lasts long enough to be examined. The
// question that follows is then declined, which ends the action without a reconcile.
TEST_F(Recovery, WhileAnActionRunsOnlyTheInventoryEntryStaysOn)
{
    signIn();
    enrolled = true;
    int inventoryOpened = 0;
    // Registered before open, because the screen offers the inventory entry when such a screen is
    // known. The function counts its calls and builds nothing.
    MenuScreens::registerScreen(QString::fromLatin1(DataRecoveryScreen::kInventoryScreen), [&] {
        ++inventoryOpened;
        return nullptr;
    });
    graph.store.writeTable("pos_orders", orderRows(2));
    open();
    // Taken out again while the entry is already on the page. A later click on it must cope with a
    // name that no longer leads anywhere.
    MenuScreens::registerScreen(QString::fromLatin1(DataRecoveryScreen::kInventoryScreen), {});
    ASSERT_NE(screen->inventoryEntry(), nullptr);
    QTest::mouseClick(screen->sectionHeader("pos_orders"), Qt::LeftButton);

    // Until the promise is fulfilled, inspect stays blocked in its own thread while the test goes
    // on looking at the screen.
    std::promise<void> release;
    reset.hold = release.get_future().share();
    // Clicked without run, which would wait for an end that cannot come while the inspection is
    // held.
    screen->resetButton()->click();
    // The fake counts before it waits, so a count of 1 means that the inspection has begun and is
    // now held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reset.inspections.load() == 1; }, kWaitMs));
    EXPECT_TRUE(screen->isBusy());
    EXPECT_TRUE(screen->busyLayer()->isVisible());
    EXPECT_FALSE(screen->refreshButton()->isEnabled());
    EXPECT_FALSE(screen->undoButton()->isEnabled());
    EXPECT_FALSE(screen->resetButton()->isEnabled());
    for (QPushButton* button : screen->restoreButtons("pos_orders")) EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(screen->inventoryEntry()->isEnabled());
    screen->inventoryEntry()->click();
    EXPECT_EQ(inventoryOpened, 0);  // registered no more: nothing opens, nothing breaks

    // The question follows the inspection, so the answer is armed before the inspection is let go.
    answerNext(false);
    // Releasing inside run means that its signal spy is already listening when the action ends.
    run([&] { release.set_value(); });
    EXPECT_FALSE(screen->isBusy());
    EXPECT_FALSE(screen->busyLayer()->isVisible());
    EXPECT_TRUE(screen->refreshButton()->isEnabled());
}

TEST_F(Recovery, OnATillThatIsNotEnrolledTheResetOnlySaysSo)
{
    signIn();
    open();
    // No answer is armed: the message does not hold up the action, so run returns while it is
    // still open.
    run([&] { QTest::mouseClick(screen->resetButton(), Qt::LeftButton); });
    ConfirmationDialog* shown = message();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Not enrolled"));
    EXPECT_EQ(messageText(*shown),
              QStringLiteral("This terminal is not enrolled with the server, so there is nothing to "
                             "reconcile against. No local data was changed."));
    // Both counts stay at 0, so the enrolment is checked before the reset service is asked for
    // anything.
    EXPECT_EQ(reset.inspections.load(), 0);
    EXPECT_EQ(reset.reconciles.load(), 0);
}

// The question is built from the inspection and the final message from the reconciliation, so the
// fake gives the two different contents. A second round then ends in an abort.
TEST_F(Recovery, AReconcileAsksWithTheInspectionAndReportsWhatItFound)
{
    signIn();
    enrolled = true;
    // Two unconfirmed operations, the first with money, give the 2 and the 1 in the question.
    reset.inspection.operations = {{PosResetDisposition::preserved, true}, {PosResetDisposition::quarantined, false}};
    reset.reconciliation.ran = true;
    reset.reconciliation.operations = {{PosResetDisposition::completed, true},
                                       {PosResetDisposition::completed, false},
                                       {PosResetDisposition::terminal, false},
                                       {PosResetDisposition::preserved, true}};
    open();
    QString question;
    answerNext(true, &question);
    run([&] { screen->resetButton()->click(); });
    EXPECT_TRUE(question.startsWith(
        QStringLiteral("2 operation(s) are not yet confirmed by the server, including 1 that affect money.\n\n")));
    ConfirmationDialog* shown = message();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Reconciled with the server"));
    EXPECT_EQ(messageText(*shown), DataRecoveryTexts::reconciledText(reset.reconciliation));
    shown->confirmButton()->click();
    // The first message must be gone before the next round, or message() would find the old dialog
    // and check its title.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->findChild<ConfirmationDialog*>(QStringLiteral("recoveryMessage")) == nullptr; }, kWaitMs));

    // A fresh report clears the four operations and the ran flag, so the abort is the one thing
    // that this round reports.
    reset.reconciliation = PosResetReport{};
    reset.reconciliation.abort = PosResetAbort::serverUnreachable;
    answerNext(true);
    run([&] { screen->resetButton()->click(); });
    shown = message();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Reset could not be completed"));
    EXPECT_TRUE(messageText(*shown).startsWith(QStringLiteral("The server could not be reached")));
    // One reconcile for each confirmed question; the aborted round counts too.
    EXPECT_EQ(reset.reconciles.load(), 2);
}

TEST_F(Recovery, TheOffersFollowWhatIsThere)
{
    signIn();
    // Opened without a reset service, so there is no reset button at all, not a disabled one. The
    // inventory entry is absent too, as no screen is registered for it.
    open(false);
    EXPECT_EQ(screen->resetButton(), nullptr);
    EXPECT_EQ(screen->inventoryEntry(), nullptr);
    // A table without snapshots says so.
    QAbstractButton* header = screen->sectionHeader("payments");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->findChild<QLabel*>(QStringLiteral("entrySubtitle"))->text(), QStringLiteral("0 snapshot(s)"));
    QWidget* body = screen->findChild<QWidget*>(QStringLiteral("sectionBody_payments"));
    EXPECT_FALSE(body->isVisible());
    // The body exists while folded and is merely hidden, so the same pointer can be checked before
    // and after the click.
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_TRUE(body->isVisible());
    EXPECT_EQ(body->findChild<QLabel*>()->text(), QStringLiteral("No snapshots yet"));
}

TEST_F(Recovery, AUserWithoutTheRightIsRefused)
{
    // Signs in an active user who is no administrator and is given no access rights.
    signIn(false);
    graph.store.writeTable("pos_orders", orderRows(2));
    open();
    EXPECT_FALSE(screen->allowed());
    EXPECT_TRUE(screen->findChild<QLabel*>(QStringLiteral("recoveryRefusal"))->isVisible());
    // The orders are in the store, yet a refused user's screen holds no listing of them.
    EXPECT_TRUE(screen->snapshots().empty());
    // Called directly and without run, because a refused call need not report an end that run
    // could wait for.
    screen->undoLastRestore();  // refused before any question
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
