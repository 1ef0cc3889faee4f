/*
 * Checks that a database gets one branch id and one terminal id, that these survive later loads,
 * and that they are stamped onto records. Loading reads both ids from the migration state and
 * stores whichever is missing, so the first load on a new database decides them. Stamping needs no
 * database and is tested on a context built from two plain strings.
 */
#include "core/data/branch_context.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "support/temp_data_folder.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

struct BranchContextTest : ::testing::Test {
    TempDataFolder home;
    // Declared after the folder, so it is destroyed, and the database let go, before the folder
    // is.
    std::unique_ptr<AppDatabase> db = AppDatabase::open(home.dataDir());
};

bool isUuidV4(const QString& text)
{
    const QUuid id(text);
    // QUuid also parses the 38-character form in braces, so the length pins the plain one. Text
    // that does not parse gives a null id.
    return text.size() == 36 && !id.isNull() && id.version() == QUuid::Random;
}

}  // namespace

TEST_F(BranchContextTest, FirstLoadCreatesTwoIdsThatLaterLoadsKeep)
{
    const BranchContext first = BranchContext::load(*db);
    EXPECT_TRUE(isUuidV4(first.branchId())) << first.branchId().toStdString();
    EXPECT_TRUE(isUuidV4(first.terminalId())) << first.terminalId().toStdString();
    EXPECT_NE(first.branchId(), first.terminalId());
    EXPECT_EQ(db->getMigrationState(QStringLiteral("branch_id")), first.branchId());
    EXPECT_EQ(db->getMigrationState(QStringLiteral("terminal_id")), first.terminalId());

    const BranchContext second = BranchContext::load(*db);
    EXPECT_EQ(second.branchId(), first.branchId());
    EXPECT_EQ(second.terminalId(), first.terminalId());
}

TEST_F(BranchContextTest, StoredBranchIdIsKeptAndTerminalIdAdded)
{
    // A stored id is taken as it is; it need not be a UUID.
    db->setMigrationState(QStringLiteral("branch_id"), QStringLiteral("cloud-branch-7"));
    const BranchContext context = BranchContext::load(*db);
    EXPECT_EQ(context.branchId(), QStringLiteral("cloud-branch-7"));
    EXPECT_TRUE(isUuidV4(context.terminalId()));
}

TEST_F(BranchContextTest, AStoresIdentityBeforeItOpensFails)
{
    // Constructed but not opened, so no context has been loaded yet.
    SimpleDatabaseService store(home.dataDir());
    try {
        (void)store.branch();
        FAIL() << "no context was loaded";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "BranchContext not loaded — database not initialized");
    }
}

TEST(BranchContextStamp, AddsOnlyMissingOrNullIds)
{
    const BranchContext context(QStringLiteral("B"), QStringLiteral("T"));
    struct Case {
        const char* what;
        Json record;
        Json expected;
    };
    const std::vector<Case> cases{
        {"both missing", Json{{"id", 1}}, Json{{"id", 1}, {"branch_id", "B"}, {"terminal_id", "T"}}},
        {"other branch kept", Json{{"branch_id", "X"}}, Json{{"branch_id", "X"}, {"terminal_id", "T"}}},
        {"null terminal set", Json{{"terminal_id", nullptr}, {"branch_id", "B2"}},
         Json{{"terminal_id", "T"}, {"branch_id", "B2"}}},
        {"both present", Json{{"branch_id", "X"}, {"terminal_id", "Y"}},
         Json{{"branch_id", "X"}, {"terminal_id", "Y"}}},
    };
    for (const auto& c : cases) {
        // The cases are const and stamping changes its argument, so each works on a copy.
        Json record = c.record;
        Json& out = context.stamp(record);
        // The returned reference is the record passed in, not a copy. A key holding null counts as
        // missing, while an id of another branch stays.
        EXPECT_EQ(&out, &record) << c.what;
        EXPECT_EQ(record, c.expected) << c.what;
    }
}
