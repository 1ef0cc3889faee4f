#include "core/common/pos_error.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(PosError, TextForms)
{
    const PosError e(QStringLiteral("No open shift"));
    EXPECT_STREQ(e.what(), "No open shift");
    EXPECT_EQ(e.message(), QStringLiteral("No open shift"));
    EXPECT_EQ(e.display(), QStringLiteral("Exception: No open shift"));
    EXPECT_EQ(PosError::displayOf(std::runtime_error("lost")), QStringLiteral("Exception: lost"));
}

TEST(PosError, FailedSystemCallNamesTheCallAndTheErrorNumber)
{
    // The error number's text follows the messages locale; in the C locale
    // it is "No such file or directory".
    const QString text = PosError::ofErrno(QStringLiteral("cannot open /x"), ENOENT).message();
    EXPECT_TRUE(text.startsWith(QStringLiteral("cannot open /x: "))) << text.toStdString();
    EXPECT_GT(text.size(), QStringLiteral("cannot open /x: ").size());
}
