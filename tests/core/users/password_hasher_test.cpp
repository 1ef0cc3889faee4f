/*
 * Checks how passwords are hashed, recognised and verified. A stored value is four fields joined
 * by dollar signs: algorithm name, iteration count, salt and digest. Since verify is static and
 * gets no count, it must work from the one in the stored text, so values made with different
 * counts stay verifiable. Text that does not have this form is treated as an older plain value and
 * compared exactly.
 */
#include "core/users/password_hasher.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(PasswordHasher, DefaultIsAHighIterationCount)
{
    EXPECT_GE(PasswordHasher().iterations(), 600000);
    const QString stored = PasswordHasher().hash(QStringLiteral("telpu"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2_sha256$600000$")));
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("telpu"), stored));
}

TEST(PasswordHasher, SaltedHashVerifiesOnlyTheSamePassword)
{
    // A low count keeps the repeated hashing quick; the default of 600000 is exercised separately
    // above.
    const PasswordHasher hasher(1000);
    const QString a = hasher.hash(QStringLiteral("pondrex468"));
    const QString b = hasher.hash(QStringLiteral("pondrex468"));
    EXPECT_NE(a, b);  // a fresh salt each time
    EXPECT_TRUE(PasswordHasher::isHashed(a));
    EXPECT_FALSE(a.contains(QStringLiteral("pondrex468")));
    for (const QString& stored : {a, b}) {
        EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("pondrex468"), stored));
        EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("PONDREX468"), stored));
        EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("pondrex46"), stored));
        EXPECT_FALSE(PasswordHasher::verify(QString(), stored));
    }
    // Non-Latin text must become the same bytes in hash and in verify, or such a password could
    // not be matched again.
    const QString unicode = hasher.hash(QStringLiteral("كلمة-سر"));
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("كلمة-سر"), unicode));
}

TEST(PasswordHasher, RecognisesOnlyWellFormedStoredValues)
{
    const QString good = PasswordHasher(1000).hash(QStringLiteral("x"));
    const QStringList parts = good.split('$');
    QString tamperedDigest = good;
    // The digest's first character: all of its bits are the digest's (the
    // last characters of a Base64 text may carry padding bits only).
    const qsizetype first = good.size() - parts[3].size();
    // Swapping A and B guarantees a different character that is still valid Base64. The value
    // therefore keeps its form and passes isHashed, while verify must reject it.
    tamperedDigest[first] = good[first] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    struct Case {
        QString value;
        bool hashed;
    };
    // Each bad row breaks one rule: a missing field, a count that is zero, not a number or too
    // large for a 32-bit int (99999999999 is above 2147483647), a digest of only three bytes
    // (AAAA), a salt that is not Base64, or another algorithm name.
    const std::vector<Case> cases{
        {good, true},
        {QStringLiteral("telpu"), false},
        {QString(), false},
        {QStringLiteral("pbkdf2_sha256$"), false},
        {QStringLiteral("pbkdf2_sha256$1000$%1").arg(parts[2]), false},
        {QStringLiteral("pbkdf2_sha256$0$%1$%2").arg(parts[2], parts[3]), false},
        {QStringLiteral("pbkdf2_sha256$abc$%1$%2").arg(parts[2], parts[3]), false},
        {QStringLiteral("pbkdf2_sha256$99999999999$%1$%2").arg(parts[2], parts[3]), false},
        {QStringLiteral("pbkdf2_sha256$1000$%1$%2").arg(parts[2], QStringLiteral("AAAA")), false},
        {QStringLiteral("pbkdf2_sha256$1000$!!$%1").arg(parts[3]), false},
        {QStringLiteral("md5$1000$%1$%2").arg(parts[2], parts[3]), false},
    };
    for (const auto& c : cases) EXPECT_EQ(PasswordHasher::isHashed(c.value), c.hashed) << c.value.toStdString();
    EXPECT_TRUE(PasswordHasher::isHashed(tamperedDigest));
    EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("x"), tamperedDigest));
}

// A stored value without the hashed form matches on exact text: letter case, a missing last
// character and a trailing space each make it fail.
TEST(PasswordHasher, PlainOlderValuesCompareExactly)
{
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("silvoke905"), QStringLiteral("silvoke905")));
    EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("Silvoke905"), QStringLiteral("silvoke905")));
    EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("silvoke90"), QStringLiteral("silvoke905")));
    EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("silvoke905 "), QStringLiteral("silvoke905")));
}

TEST(PasswordHasher, RandomPasswordsAreLongAndDistinct)
{
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString p = PasswordHasher::randomPassword();
        // Base64 carries 6 bits per character, so 256 bits need 43 characters without padding.
        EXPECT_GE(p.size(), 43);  // 32 random bytes
        seen << p;
    }
    EXPECT_EQ(seen.size(), 50);
}
