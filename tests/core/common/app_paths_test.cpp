/*
 * Checks that AppPaths::makePrivateFolder leaves a folder closed to group and others, whether it
 * creates the folder or finds it there, and that it reports failure when a file holds the path.
 */
#include "core/common/app_paths.h"
#include "support/temp_data_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Used as a mask, so the owner's bits and Qt's separate current-user bits do not affect the
// comparison with an empty set.
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

}  // namespace

TEST(AppPaths, PrivateFoldersAreMadeAndKeptReadableOnlyByTheUser)
{
    TempDataFolder home;
    // Neither parent is created here, so the call has to make the whole path.
    const QString fresh = home.filePath(QStringLiteral("a/b/private"));
    ASSERT_TRUE(AppPaths::makePrivateFolder(fresh));
    EXPECT_TRUE(QFileInfo(fresh).isDir());
    EXPECT_EQ(QFile::permissions(fresh) & kOthers, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(fresh) & QFileDevice::WriteOwner);

    // A folder an older version made open to others is closed to them.
    const QString open = home.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    // This is 0705 in octal: others may list and enter the folder until the call below.
    ASSERT_TRUE(QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther));
    ASSERT_TRUE(AppPaths::makePrivateFolder(open));
    EXPECT_EQ(QFile::permissions(open) & kOthers, QFileDevice::Permissions());

    // A file in the way is no folder.
    QFile file(home.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(AppPaths::makePrivateFolder(file.fileName()));
}
