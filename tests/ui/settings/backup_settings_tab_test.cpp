/*
 * Runs the backup tab of the settings against real backup files and a real store: making,
 * importing, restoring, exporting and deleting backups, and changing the two settings. Actions
 * finish in the background, so a test starts one, waits for actionFinished and for the list to
 * reload, and then reads the rows, the messages and the files. Answers to file choices and
 * questions have to be set before the action that asks for them. The row counts of a table show
 * whether a backup or a restore really changed the data.
 */
#include "ui/settings/backup_settings_tab.h"
#include "core/common/app_paths.h"
#include "settings_fixture.h"
#include "support/test_files.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Rows with the ids 1 to count. Tests tell one state of a table from another by the number of rows
// alone.
std::vector<Json> rows(int count)
{
    std::vector<Json> list;
    for (int i = 1; i <= count; ++i) list.push_back(Json{{"id", i}});
    return list;
}

class BackupTab : public SettingsFixture {
protected:
    // Shows a new tab with the settings as they are stored at this moment, so a test has to write
    // its preferences first. The pickers come from the fixture and give back fileAnswer or
    // folderAnswer.
    BackupSettingsTab& open()
    {
        FilePickers pickers = services().pickers;
        tab = std::make_unique<BackupSettingsTab>(backups, pickers);
        tab->resize(900, 800);
        tab->setSettings(backups.isAutoBackupEnabled(), backups.getMaxBackupsToKeep());
        tab->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
        reload();
        return *tab;
    }
    void reload()
    {
        // The spy is made before the load starts, so the signal cannot be missed.
        QSignalSpy loaded(tab.get(), &BackupSettingsTab::backupsLoaded);
        tab->loadBackups();
        EXPECT_TRUE(loaded.wait(kWaitMs));
    }
    // Runs an action to its end (and the reload it starts).
    void run(const std::function<void()>& action)
    {
        QSignalSpy finished(tab.get(), &BackupSettingsTab::actionFinished);
        action();
        // An action may finish before action() returns. Waiting then would look for a second
        // signal that does not come, so the count is checked first.
        if (finished.isEmpty()) {
            EXPECT_TRUE(finished.wait(kWaitMs));
        }
        // The action ends before the list has been read again; without this wait a test could
        // still see the old rows.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !tab->isLoading(); }, kWaitMs));
    }
    QStringList names() const
    {
        QStringList out;
        for (const BackupInfo& info : tab->backups()) out << info.fileName;
        return out;
    }
    // Sets the answer for a question that is still to come, so it goes before the action that
    // asks. If text is given, it receives the wording, read from the dialog's second label; it has
    // to live until the dialog has been answered.
    void answerNextQuestion(bool yes, QString* text = nullptr)
    {
        onNextDialog<ConfirmationDialog>([yes, text](ConfirmationDialog& dialog) {
            if (text) *text = dialog.findChildren<QLabel*>().at(1)->text();
            (yes ? dialog.confirmButton() : dialog.cancelButton())->click();
        });
    }

    std::unique_ptr<BackupSettingsTab> tab;
};

}  // namespace

TEST_F(BackupTab, WithNoBackupsTheStatisticsAreZeroAndTheListSaysSo)
{
    open();
    EXPECT_EQ(tab->statisticsLines(),
              (QStringList{"Total Backups: 0", "Manual Backups: 0", "Automatic Backups: 0", "Total Size: 0.00 MB"}));
    EXPECT_TRUE(tab->findChild<QLabel*>("noBackups")->isVisibleTo(tab.get()));
    EXPECT_TRUE(tab->backupRows().isEmpty());
}

TEST_F(BackupTab, AManualBackupIsMadeOffTheUiThreadAndListed)
{
    store.writeTable("pos_orders", rows(10));
    open();
    run([this] { tab->createButton()->click(); });
    // The rest of the message is the name of the new file, so only its start is compared.
    EXPECT_TRUE(waitForMessageStarting(tab.get(), "Backup created: backup_").size() > 0);
    ASSERT_EQ(tab->backups().size(), 1u);
    EXPECT_EQ(tab->backups().front().type, "manual");
    EXPECT_NE(tab->backupRows().front()->findChild<QLabel*>("manualMark"), nullptr);
    EXPECT_EQ(tab->statisticsLines().at(1), "Manual Backups: 1");

    // A refused backup says why; the list stays.
    store.writeTable("pos_orders", rows(4));
    run([this] { tab->createButton()->click(); });
    const QString refused = waitForMessageStarting(tab.get(), "Error creating backup: ");
    EXPECT_TRUE(refused.contains("pos_orders shrank from 10 to 4 rows")) << refused.toStdString();
    EXPECT_EQ(tab->backups().size(), 1u);
}

TEST_F(BackupTab, ImportOffersTheRestoreWhichAsksAgainNamingWhatItReplaces)
{
    // The backup holds 2 customers. Its copy is put outside the backups folder under another name,
    // so that the import has a foreign file to bring in.
    store.writeTable("customers", rows(2));
    const BackupInfo made = backups.createBackup(false);
    const QString outside = home.filePath(QStringLiteral("elsewhere/copy.zip"));
    QDir().mkpath(QFileInfo(outside).path());
    ASSERT_TRUE(QFile::copy(QDir(AppPaths::backupsDir()).filePath(made.fileName), outside));
    open();

    // Cancelling the offer keeps the imported backup listed.
    fileAnswer = outside;
    answerNextQuestion(false);
    run([this] { tab->importButton()->click(); });
    EXPECT_TRUE(names().contains("copy.zip"));

    // Accepting it asks once more, naming the file and what goes.
    store.writeTable("customers", rows(5));
    QString second;
    onNextDialog<ConfirmationDialog>([&second](ConfirmationDialog& offer) {
        // The second handler has to be set before the offer is accepted, because that click is
        // what leads to the second question.
        onNextDialog<ConfirmationDialog>([&second](ConfirmationDialog& confirm) {
            second = confirm.findChildren<QLabel*>().at(1)->text();
            confirm.confirmButton()->click();
        });
        offer.confirmButton()->click();
    });
    QSignalSpy finished(tab.get(), &BackupSettingsTab::actionFinished);
    tab->importBackup();
    // The import and the restore each finish as an action of their own. run() would stop waiting
    // after the first one, so two signals are awaited here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() >= 2; }, kWaitMs));
    EXPECT_TRUE(second.startsWith("Are you sure you want to restore from \"copy.zip\"?")) << second.toStdString();
    EXPECT_TRUE(second.contains("replace all current data including products, orders, and images"));
    // What it replaces can be put back, and no restart is needed.
    EXPECT_FALSE(second.contains("cannot be undone")) << second.toStdString();
    EXPECT_TRUE(
        second.contains("The data it replaces is kept, and Data Recovery (Point of Sale › Sessions) can undo "
                        "this restore."))
        << second.toStdString();
    EXPECT_EQ(waitForMessageStarting(tab.get(), "Backup restored"),
              "Backup restored successfully. The restored data is in use now.");
    // Back to the 2 rows of the backup, in the store that is already open.
    EXPECT_EQ(store.readTable("customers").size(), 2u);
}

TEST_F(BackupTab, ARestoreThatIsNotConfirmedChangesNothing)
{
    store.writeTable("customers", rows(2));
    const BackupInfo made = backups.createBackup(false);
    // One row more than in the backup: a restore that went ahead would bring the count back to 2.
    store.writeTable("customers", rows(3));
    open();
    QString question;
    answerNextQuestion(false, &question);
    tab->restoreBackup(made.fileName);
    EXPECT_TRUE(question.contains(made.fileName));
    EXPECT_TRUE(waitForNoDialog());
    EXPECT_EQ(store.readTable("customers").size(), 3u);
}

TEST_F(BackupTab, ExportAndDelete)
{
    const BackupInfo made = backups.createBackup(false);
    open();
    // A cancelled folder choice does nothing.
    tab->exportBackup(made.fileName);
    // With no folder chosen there is nothing to export, and no dialog may be left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    folderAnswer = home.filePath(QStringLiteral("usb"));
    // The folder is made first, as a user would choose one that exists.
    QDir().mkpath(folderAnswer);
    run([&] { tab->exportBackup(made.fileName); });
    EXPECT_TRUE(QFileInfo::exists(folderAnswer + "/" + made.fileName));
    EXPECT_EQ(waitForMessageStarting(tab.get(), "Backup exported"),
              "Backup exported to:\n" + QDir(folderAnswer).filePath(made.fileName));

    // Deleting asks first, so the answer is set before the action starts.
    answerNextQuestion(true);
    run([&] { tab->deleteBackup(made.fileName); });
    EXPECT_TRUE(tab->backups().empty());
    EXPECT_EQ(waitForMessageStarting(tab.get(), "Backup deleted"), "Backup deleted: " + made.fileName);
}

TEST_F(BackupTab, TheTwoSettingsAreStoredAtOnce)
{
    preferences.setInt("max_backups_to_keep", 7);  // a count the list does not offer is shown
    open();
    // The stored 7 has to appear as it is; showing another count would misreport the setting.
    EXPECT_EQ(tab->keepBox()->currentText(), "7 backups");
    tab->autoBackupSwitch()->click();
    EXPECT_FALSE(backups.isAutoBackupEnabled());
    EXPECT_EQ(waitForMessageStarting(tab.get(), "Automatic"), "Automatic backup disabled");
    // Looks the entry up by its data, the count itself, so the wording of the list does not
    // matter.
    const int twenty = tab->keepBox()->findData(20);
    tab->keepBox()->setCurrentIndex(twenty);
    // setCurrentIndex() does not emit activated(), the signal of a choice made by the user, so it
    // is sent by hand.
    Q_EMIT tab->keepBox()->activated(twenty);
    // Read straight after the choice: the setting is stored without a save button or a wait.
    EXPECT_EQ(backups.getMaxBackupsToKeep(), 20);
    EXPECT_EQ(waitForMessageStarting(tab.get(), "Max"), "Max backups set to 20");
}
