/*
 * Exercises MachineCredentials over a file-backed SecureStore in a temporary folder. Several
 * credentials objects share one store, so the tests can tell what lies in the file from what one
 * object holds in memory. Deleting or damaging the file between calls makes that difference
 * visible.
 */
#include "core/cloud_seams/machine_credentials.h"
#include "core/common/pos_error.h"
#include "core/common/secure_store.h"
#include "support/temp_data_folder.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(MachineCredentials, EnrolmentLivesInTheSecureStoreAndAnswersFromMemory)
{
    TempDataFolder home;
    const QString file = home.filePath(QStringLiteral("secrets.json"));
    SecureStore secrets(SecureStore::Backend::File, file);
    MachineCredentials credentials(secrets);
    EXPECT_FALSE(credentials.enrolled());
    EXPECT_FALSE(credentials.readToken());

    credentials.save(QStringLiteral("b-1"), QStringLiteral("Main"), QStringLiteral("tok-123"), QStringLiteral("acme"));
    EXPECT_TRUE(credentials.enrolled());
    EXPECT_EQ(credentials.readToken(), QStringLiteral("tok-123"));
    EXPECT_EQ(credentials.readBranchName(), QStringLiteral("Main"));
    EXPECT_EQ(credentials.readTenantCode(), QStringLiteral("acme"));
    // Read straight from the store, past the class, to show that save() wrote the value there and
    // did not merely remember it.
    EXPECT_EQ(secrets.read(QString::fromLatin1(MachineCredentials::kBranchIdKey)), QStringLiteral("b-1"));

    // A second process reads the same four keys.
    MachineCredentials later(secrets);
    EXPECT_EQ(later.readToken(), QStringLiteral("tok-123"));
    // Once read, the answers come from memory.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(later.enrolled());

    later.clear();
    EXPECT_FALSE(later.enrolled());
    EXPECT_FALSE(later.readToken());
    // A fresh object has nothing remembered, so it answers from the store as clear() left it.
    MachineCredentials afterClear(secrets);
    EXPECT_FALSE(afterClear.enrolled());
}

TEST(MachineCredentials, AnEmptyTokenStillMeansEnrolled)
{
    TempDataFolder home;
    SecureStore secrets(SecureStore::Backend::File, home.filePath(QStringLiteral("secrets.json")));
    MachineCredentials credentials(secrets);
    credentials.save(QStringLiteral("b"), QString(), QString(), QString());
    // A temporary over the same store is asked, so the answer comes from what was saved and not
    // from the memory of the object that saved it.
    EXPECT_TRUE(MachineCredentials(secrets).enrolled());
}

TEST(MachineCredentials, AnUnreadableStoreIsNoEnrolmentButTheGatesCheckThrows)
{
    TempDataFolder home;
    const QString file = home.filePath(QStringLiteral("secrets.json"));
    SecureStore secrets(SecureStore::Backend::File, file);
    {
        MachineCredentials writer(secrets);
        writer.save(QStringLiteral("b"), QStringLiteral("Main"), QStringLiteral("tok"), QStringLiteral("acme"));
    }
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("{not json");
    damaged.close();

    // Created after the damage on purpose: an object that had read the good file would answer from
    // memory and hide the fault.
    MachineCredentials credentials(secrets);
    // enrolled() turns an unreadable store into a plain no, while checkEnrolled() passes the
    // failure on, so its caller can tell "not enrolled" from "could not be read".
    EXPECT_FALSE(credentials.enrolled());
    EXPECT_THROW(credentials.checkEnrolled(), PosError);

    // Mended, the same credentials read it at the next question.
    ASSERT_TRUE(QFile::remove(file));
    MachineCredentials(secrets).save(QStringLiteral("b"), QStringLiteral("Main"), QStringLiteral("tok"),
                                     QStringLiteral("acme"));
    // The same object failed to read a moment ago. True here shows that a failed read is not
    // remembered as "no enrolment".
    EXPECT_TRUE(credentials.checkEnrolled());
}
