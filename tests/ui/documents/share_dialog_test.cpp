/*
 * Presses the share dialog's buttons and checks what is left behind: a time-stamped copy in the
 * Downloads folder, the snack text on the host window, and the arguments that a fake xdg-open
 * wrote to a record file. SetUp() makes the folders and a small document; a test then sets HOME,
 * USERPROFILE and PATH for its own scope before it shares, since these decide where the copy goes
 * and which opener is found. The last suite shows the dialog in both languages and themes and
 * checks its size.
 */
#include "ui/documents/share_dialog.h"
#include "core/documents/document_files.h"
#include "support/environment_value.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/documents/file_location_opener.h"
#include "ui/widgets/snack_bar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// The share dialog through its widgets, with the home folder on a temporary
// folder and a recording xdg-open first on PATH.
namespace {

class ShareDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        // A home whose path a shell would take apart.
        home = scratch.path() + QStringLiteral("/home of a b;$(touch pwned)'\"q");
        ASSERT_TRUE(QDir().mkpath(home));
        bin = scratch.path() + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        record = scratch.path() + QStringLiteral("/xdg-open.args");
        // The documents folder follows TMPDIR, which the fixture's members have already pointed at
        // a folder of this test by the time SetUp() runs.
        document = DocumentFiles::folder() + QStringLiteral("/invoice_INV_2025_007.pdf");
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 test");
    }
    // Runs before the members are destroyed, while the temporary folders still exist.
    void TearDown() override { QFile::remove(document); }

    void installFakeOpener()
    {
        const QString script = bin + QStringLiteral("/xdg-open");
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first printf truncates the record and writes the argument count, the loop appends
        // one line per argument. One argument /x/Downloads gives the lines "1" and "/x/Downloads",
        // while a path split at its blanks would give a higher count. The record lies beside the
        // odd home and not in it, so the home's quote cannot end the quoting around %1.
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" > '%1'\nfor a in \"$@\"; do printf '%s\\n' "
                                  "\"$a\" >> '%1'; done\n")
                       .arg(record)
                       .toUtf8());
        // Closed first, so that the whole script is on disk before anything runs it; without the
        // execute permission below it could not be started as a program.
        file.close();
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // What the fake xdg-open was given: its count, then each argument.
    QStringList openerArguments() const
    {
        QFile file(record);
        // No record means that the opener never ran, which the tests read as an empty list.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Shares the document through the dialog's option and waits for it to close.
    QString share(qint64 now)
    {
        // The clock is fixed to the given value, which makes the copy's file name predictable.
        ShareDialog::Services services{[now] { return now; }, &FileLocationOpener::show};
        auto* dialog = new ShareDialog(document, QStringLiteral("Invoice INV/2025/007"), &host, services);
        // The dialog deletes itself once closed, so it must not be touched after the wait; the
        // snack is read from the host, which lives on.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QSignalSpy closed(dialog, &QDialog::finished);
        QTest::mouseClick(dialog->openLocationButton(), Qt::LeftButton);
        // wait() reports a signal that arrives while it is waiting, so this relies on the dialog
        // finishing after the click has returned. On a timeout the returned text matches no
        // expected snack and shows up in the failure message.
        if (!closed.wait(10000)) return QStringLiteral("(the dialog stayed open)");
        SnackBar* bar = SnackBar::current(&host);
        return bar ? bar->text() : QString();
    }

    // A temporary folder of the test's own, so that parallel tests never
    // share the documents folder.
    QTemporaryDir ownTemp;
    // Declared after ownTemp, whose path it needs, and before scratch, which is thereby created
    // inside ownTemp. Members go in reverse order, so scratch is removed first.
    EnvironmentValue tmpdir{"TMPDIR", ownTemp.path().toUtf8()};
    QTemporaryDir scratch;
    QString home, bin, record, document;
    QWidget host;
    // No desktop bus in the tests: the opener falls back to xdg-open.
    EnvironmentValue bus{"DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=/nonexistent/bus")};
};

TEST_F(ShareDialogTest, TheCopyGoesToTheDownloadsFolderUnderUserProfileAndXdgOpenGetsItAsOneArgument)
{
    installFakeOpener();
    EnvironmentValue noHome("HOME", std::nullopt);
    EnvironmentValue profile("USERPROFILE", home.toUtf8());
    // The fake's folder comes first, so it wins over an installed xdg-open.
    EnvironmentValue path("PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
    const QString downloads = home + QStringLiteral("/Downloads");
    ASSERT_FALSE(QFileInfo::exists(downloads));

    const QString snack = share(1733990400123);
    const QString copy = downloads + QStringLiteral("/invoice_INV_2025_007_1733990400123.pdf");
    EXPECT_EQ(snack, QStringLiteral("PDF saved to: ") + copy);
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(document)) << "the document stays where it was written";
    // One argument, blanks and quotes intact, and it is the folder, not the copied file.
    EXPECT_EQ(openerArguments(), (QStringList{QStringLiteral("1"), downloads}));
    // This file would appear if a shell had run the $(touch pwned) in the home's name.
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/pwned")));
}

TEST_F(ShareDialogTest, TwoSharesMakeTwoCopiesThatDifferInTheirTime)
{
    installFakeOpener();
    EnvironmentValue homeValue("HOME", home.toUtf8());
    EnvironmentValue path("PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
    share(1000);
    share(2000);
    const QStringList copies = QDir(home + QStringLiteral("/Downloads")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(copies, (QStringList{QStringLiteral("invoice_INV_2025_007_1000.pdf"),
                                   QStringLiteral("invoice_INV_2025_007_2000.pdf")}));
}

TEST_F(ShareDialogTest, WithoutAHomeTheSnackNamesTheDocumentAndItsFolderIsOpened)
{
    installFakeOpener();
    EnvironmentValue noHome("HOME", std::nullopt);
    EnvironmentValue noProfile("USERPROFILE", std::nullopt);
    EnvironmentValue path("PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
    // With neither variable set there is no Downloads folder to copy into, so the snack and the
    // opener fall back to the original document and its folder.
    EXPECT_EQ(share(1), QStringLiteral("PDF saved to: ") + document);
    EXPECT_EQ(openerArguments(), (QStringList{QStringLiteral("1"), DocumentFiles::folder()}));
}

TEST_F(ShareDialogTest, WithoutXdgOpenOnlyTheSnackIsShown)
{
    EnvironmentValue homeValue("HOME", home.toUtf8());
    // The fake is not installed and the system folders are off PATH, so no xdg-open can be found.
    // The missing opener must not change the snack.
    EnvironmentValue path("PATH", bin.toUtf8());
    const QString snack = share(5);
    EXPECT_EQ(snack, QStringLiteral("PDF saved to: ") + home + QStringLiteral("/Downloads/invoice_INV_2025_007_5.pdf"));
    EXPECT_TRUE(openerArguments().isEmpty());
}

TEST_F(ShareDialogTest, TheCloseButtonClosesWithoutACopy)
{
    EnvironmentValue homeValue("HOME", home.toUtf8());
    ShareDialog dialog(document, QStringLiteral("Invoice INV/2025/007"), &host);
    dialog.show();
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // The folder is made by sharing, so its absence shows that closing did not begin a copy.
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/Downloads")));
}

TEST_F(ShareDialogTest, ThePathsItShowsAreOnlyThoseOfTheDocumentFolders)
{
    installFakeOpener();
    EnvironmentValue homeValue("HOME", home.toUtf8());
    EnvironmentValue path("PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
    // The fake is installed and on PATH, so an empty record means the path was turned down, not
    // that no opener was found.
    FileLocationOpener::show(QStringLiteral("/etc/passwd"));
    EXPECT_TRUE(openerArguments().isEmpty());
}

class ShareDialogLooks : public ShareDialogTest,
                         public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    LocalizationsScope scope{qApp};
};

TEST_P(ShareDialogLooks, InBothLanguagesAndThemes)
{
    const QString code = QString::fromLatin1(std::get<0>(GetParam()));
    applyLook(scope, code, std::get<1>(GetParam()));
    ShareDialog dialog(document, QStringLiteral("Purchase Order BILL/003"), &host);
    showAndSaveScreenshot(dialog, QStringLiteral("share_dialog") + lookSuffix(code, std::get<1>(GetParam())));
    EXPECT_LE(dialog.width(), 400);
    // A button squeezed below its size hint would cut its text; one pixel of slack is allowed.
    EXPECT_GE(dialog.openLocationButton()->height(), dialog.openLocationButton()->sizeHint().height() - 1);
    // Undoes applyLook() for the tests that follow. The checks above are EXPECTs, which do not
    // return early, so a failing one still gets here.
    resetLook();
}

// Two languages by two themes make four runs.
INSTANTIATE_TEST_SUITE_P(Languages, ShareDialogLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));

}  // namespace
