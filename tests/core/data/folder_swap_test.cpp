/*
 * Runs a folder replacement against real folders on disk, with a rename function that fails on
 * chosen calls. Each table row builds a fresh home, swaps through that function, then compares the
 * thrown message, the returned flag and the marker file found in each folder. The marker "old"
 * travels with the former folder and "new" with the replacement, so the end state shows where both
 * contents went.
 */
#include "core/data/folder_swap.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct FolderSwapCase {
    const char* what;
    bool hadCurrent;
    const char* failing;  // which renames fail, counted from 1 ("23": the second and third)
    // Expected afterwards: the marker file found in each folder ("" when the folder is gone).
    const char* current;
    const char* replacement;
    const char* aside;
    const char* error;  // "" when it succeeds
};

TEST(FolderSwap, ReplacesKeepsTheFormerAsideAndPutsItBackWhenTheSecondRenameFails)
{
    const FolderSwapCase cases[]{
        {"both renames succeed", true, "", "new", "", "old", ""},
        {"nothing to put aside", false, "", "new", "", "", ""},
        {"the current folder cannot move", true, "1", "old", "new", "", "Cannot move <current> to <aside>"},
        {"the replacement cannot move", true, "2", "old", "new", "", "Cannot move <replacement> to <current>"},
        {"nor can the former folder come back", true, "23", "", "new", "old",
         "Cannot move <replacement> to <current>; the former folder is kept at <aside>"},
        {"the replacement cannot move, nothing was there", false, "1", "", "new", "",
         "Cannot move <replacement> to <current>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataFolder home;
        const QString current = home.filePath(QStringLiteral("vaxel_pos_data"));
        const QString replacement = current + QStringLiteral(".restoring");
        const QString aside = current + QStringLiteral(".pre_restore_20250131_140509");
        if (c.hadCurrent) {
            ASSERT_TRUE(TestFiles::write(current + QStringLiteral("/old"), "x"));
        }
        ASSERT_TRUE(TestFiles::write(replacement + QStringLiteral("/new"), "x"));

        // Numbers count the calls made, not fixed steps. With a current folder, call 1 moves it
        // aside, call 2 moves the replacement in and call 3 tries to bring the former one back.
        // With nothing to put aside, the replacement's move is already call 1, hence "1" in the
        // last row.
        int calls = 0;
        const auto rename = [&](const QString& from, const QString& to) {
            // A failing call leaves the disk alone, because && skips the real rename. With "23",
            // call 1 looks for '1', does not find it and moves the folder; calls 2 and 3 are found
            // and return false.
            return !std::strchr(c.failing, '0' + ++calls) && QDir().rename(from, to);
        };
        QString error;
        bool putAside = false;
        try {
            putAside = FolderSwap::replace(current, replacement, aside, rename);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        const QString expectedError = QString::fromUtf8(c.error)
                                          .replace(QStringLiteral("<current>"), current)
                                          .replace(QStringLiteral("<replacement>"), replacement)
                                          .replace(QStringLiteral("<aside>"), aside);
        EXPECT_EQ(error, expectedError);
        if (error.isEmpty()) {
            // After a throw putAside still holds its initial false, so it is compared only on
            // success.
            EXPECT_EQ(putAside, c.hadCurrent);
        }
        const auto marker = [](const QString& folder) {
            // Two files would give a joined name such as "new,old", so mixed contents fail the
            // comparison.
            const QStringList files = QDir(folder).entryList(QDir::Files);
            return QFileInfo::exists(folder) ? files.join(QLatin1Char(',')) : QString();
        };
        EXPECT_EQ(marker(current), QString::fromUtf8(c.current));
        EXPECT_EQ(marker(replacement), QString::fromUtf8(c.replacement));
        EXPECT_EQ(marker(aside), QString::fromUtf8(c.aside));
    }
}

}  // namespace
