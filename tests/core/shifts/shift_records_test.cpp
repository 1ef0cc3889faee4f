/*
 * Checks how sessions, cash movements and cash categories are read from stored rows and written
 * back. Two helpers return the smallest readable rows; a test changes a key or two, reads the row
 * with fromJson, and expects a default, a faithful round trip or a FormatError. The clock stands
 * still during each test, because a missing stamp is filled with the time of reading.
 */
#include "core/common/format_error.h"
#include "core/common/time.h"
#include "core/shifts/cash_category.h"
#include "core/shifts/cash_movement.h"
#include "core/shifts/cash_movement_kind.h"
#include "core/shifts/pos_session.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 7));

// The reset in TearDown keeps the fixed time from leaking into other tests of the same process; it
// runs even after a failed assertion.
struct RecordsTest : ::testing::Test {
    void SetUp() override { Clock::setFixed(kNow); }
    void TearDown() override { Clock::reset(); }
};

// State, balances and stamps are left out on purpose, so that the tests can see what fromJson puts
// in their place.
Json sessionRow()
{
    return Json{
        {"id", 4}, {"name", "Morning"}, {"user_id", 3}, {"user_name", "Ali"}, {"start_at", "2024-03-05T08:00:00.000"}};
}

// There is no kind here, so it has to be derived from type and reason, and the amount is an
// integer where the record holds a double.
Json movementRow()
{
    return Json{{"id", 9},      {"session_id", 4},           {"amount", 40},
                {"type", "in"}, {"reason", "Float: top up"}, {"created_at", "2024-03-05T08:30:00.000"}};
}

TEST_F(RecordsTest, ASessionWritesItsSeventeenKeysInOrderAndReadsThemBack)
{
    PosSession s = PosSession::fromJson(sessionRow());
    s.stopAt = kNow;
    // The end balance is set but the difference is not: toJson must write the missing value as
    // null and not work it out from the balances.
    s.cashRegisterBalanceEnd = 950;
    s.notes = QStringLiteral("short");
    const Json json = s.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "external_id", "name", "user_id", "user_name", "start_at",
                                              "stop_at", "state", "cash_register_balance_start",
                                              "cash_register_balance_end", "cash_register_difference", "notes",
                                              "odoo_id", "branch_id", "terminal_id", "created_at", "updated_at"}));
    EXPECT_TRUE(json["cash_register_difference"].is_null());
    EXPECT_EQ(json["stop_at"], "2024-03-05T09:07:00.000");
    // Reading the written form and writing it again must give the same text, keys and nulls
    // included.
    EXPECT_EQ(PosSession::fromJson(json).toJson(), json);
}

TEST_F(RecordsTest, SessionDefaults)
{
    Json row = sessionRow();
    row["cash_register_balance_start"] = 100;
    const PosSession s = PosSession::fromJson(row);
    EXPECT_EQ(s.state, "opened");  // no state: the open shift
    EXPECT_TRUE(s.isOpen());
    EXPECT_EQ(s.cashRegisterBalanceStart, 100.0);
    EXPECT_EQ(s.toJson()["cash_register_balance_start"], 100.0);
    EXPECT_EQ(s.toJson()["created_at"], "2024-03-05T09:07:00.000");  // the time of reading, written back
    // A row without an opening balance reads as zero.
    EXPECT_EQ(PosSession::fromJson(sessionRow()).cashRegisterBalanceStart, 0.0);
    // A shift being closed no longer counts as open, while one being opened does; the comparison
    // is case-sensitive.
    EXPECT_FALSE(PosSession::isOpenState("closing_control"));
    EXPECT_TRUE(PosSession::isOpenState("opening_control"));
    EXPECT_FALSE(PosSession::isOpenState("Opened"));
}

TEST_F(RecordsTest, UnreadableSessionRows)
{
    // Values are not converted, so a user id given as the text "3" is refused. A stop time may be
    // absent, but once present it has to be a readable time.
    const std::vector<std::pair<const char*, Json>> cases{
        {"name", nullptr},         {"user_id", "3"},          {"user_name", 7},
        {"start_at", "yesterday"}, {"stop_at", "not a time"}, {"start_at", nullptr},
    };
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        // A fresh row for each case, so that only the one key is at fault.
        Json row = sessionRow();
        row[key] = value;
        EXPECT_THROW(PosSession::fromJson(row), FormatError);
    }
}

TEST_F(RecordsTest, CopyWithNeverClearsAField)
{
    PosSession s = PosSession::fromJson(sessionRow());
    s.notes = QStringLiteral("kept");
    // Fields not named here are unset in the argument, and unset means keep. The notes therefore
    // survive, and copyWith offers no way to empty them.
    const PosSession closed = s.copyWith({.state = QStringLiteral("closed"), .updatedAt = kNow.addSecs(60)});
    EXPECT_EQ(closed.notes, "kept");
    EXPECT_EQ(closed.state, "closed");
    EXPECT_EQ(closed.updatedAt, kNow.addSecs(60));
    Json before = s.toJson();
    Json after = closed.toJson();
    // The two changed keys are taken out of both sides, and what is left must be equal.
    before.erase("state");
    before.erase("updated_at");
    after.erase("state");
    after.erase("updated_at");
    EXPECT_EQ(before, after);
}

TEST_F(RecordsTest, MovementKindOfARowWithoutOne)
{
    // The reason matters only for money in: "collection: ..." makes a collection and other reasons
    // a plain cash_in. Money out becomes cash_out whatever its reason says.
    const std::vector<std::tuple<const char*, const char*, const char*>> cases{
        {"in", "collection: RCV/00001", "collection"},
        {"in", "Float: top up", "cash_in"},
        {"out", "collection: odd", "cash_out"},
        {"out", "Cleaning: soap", "cash_out"},
    };
    for (const auto& [type, reason, kind] : cases) {
        Json row = movementRow();
        row["type"] = type;
        row["reason"] = reason;
        EXPECT_EQ(CashMovement::fromJson(row).kind, kind) << type << " " << reason;
    }
    Json expense = movementRow();
    // A stored kind wins over the derived one, even where it disagrees with the row's type "in".
    expense["kind"] = "expense";
    EXPECT_EQ(CashMovement::fromJson(expense).kind, "expense");
}

TEST_F(RecordsTest, MovementAllocationsAreStoredAsJsonText)
{
    CashMovement m = CashMovement::fromJson(movementRow());
    EXPECT_TRUE(m.toJson()["allocations"].is_null());
    // A null invoice id has to survive the trip through text as well, so one of the two entries
    // has it.
    m.allocations = {Json{{"invoice_odoo_id", 12}, {"invoice", "INV/0001"}, {"amount", 25.5}},
                     Json{{"invoice_odoo_id", nullptr}, {"invoice", "INV/0002"}, {"amount", 4.5}}};
    const Json json = m.toJson();
    ASSERT_TRUE(json["allocations"].is_string());
    EXPECT_EQ(json.size(), 20u);
    EXPECT_EQ(CashMovement::fromJson(json).allocations, m.allocations);

    // Text that is no JSON, is not a list or holds no objects reads as no allocations, and so do a
    // number and null, so that a damaged column does not make the movement unreadable. A real
    // array of objects is taken as it is.
    const std::vector<std::pair<Json, std::size_t>> cases{
        {"not json", 0},
        {R"({"invoice":"INV/1"})", 0},
        {"[1, 2]", 0},
        {"", 0},
        {42, 0},
        {nullptr, 0},
        {Json::array({Json{{"invoice", "INV/1"}}}), 1},
    };
    for (const auto& [stored, count] : cases) {
        Json row = movementRow();
        row["allocations"] = stored;
        EXPECT_EQ(CashMovement::fromJson(row).allocations.size(), count) << stored.dump();
    }
    Json bad = movementRow();
    // An array given directly is held to a stricter rule than text: the text "[1, 2]" gives an
    // empty list, but this one throws.
    bad["allocations"] = Json::array({1});
    EXPECT_THROW(CashMovement::fromJson(bad), FormatError);
}

TEST_F(RecordsTest, UnreadableMovementRows)
{
    // The partner id is optional, as the plain row shows, yet a value of the wrong type is still
    // refused.
    for (const auto& [key, value] : std::vector<std::pair<const char*, Json>>{
             {"session_id", nullptr}, {"amount", "40"}, {"type", nullptr}, {"created_at", 5}, {"partner_id", "x"}}) {
        Json row = movementRow();
        row[key] = value;
        EXPECT_THROW(CashMovement::fromJson(row), FormatError) << key;
    }
    Json integer = movementRow();
    EXPECT_EQ(CashMovement::fromJson(integer).amount, 40.0);
}

TEST_F(RecordsTest, MovementCopyWithGivesANewIdAndStamps)
{
    const CashMovement m = CashMovement::fromJson(movementRow());
    const CashMovement copy = m.copyWith(12, QStringLiteral("b"), QStringLiteral("t"));
    EXPECT_EQ(copy.id, 12);
    EXPECT_EQ(copy.branchId, "b");
    EXPECT_EQ(copy.terminalId, "t");
    EXPECT_EQ(copy.kind, m.kind);
    // Neither the row nor this call names a branch, so the copy has none.
    EXPECT_EQ(m.copyWith(13).branchId, std::nullopt);
}

TEST_F(RecordsTest, KindsAndCategories)
{
    for (const char* kind : {"cash_in", "collection"}) EXPECT_TRUE(CashMovementKind::isIn(kind));
    // "in" is a movement's type, not a kind, so it is not money in here; nor is the empty text.
    for (const char* kind : {"cash_out", "expense", "in", ""}) EXPECT_FALSE(CashMovementKind::isIn(kind));

    // A category without a direction counts as out, and the sort order is cut, not rounded: 65.7
    // gives 65.
    const CashCategory c =
        CashCategory::fromJson(Json{{"code", "safe_drop"}, {"name", "Safe drop"}, {"sort_order", 65.7}});
    EXPECT_TRUE(c.isOut());
    EXPECT_EQ(c.sortOrder, 65);
    EXPECT_EQ(c.toJson(),
              (Json{{"code", "safe_drop"}, {"name", "Safe drop"}, {"direction", "out"}, {"sort_order", 65}}));
    EXPECT_FALSE(CashCategory::fromJson(Json{{"code", "x"}, {"name", "X"}, {"direction", "in"}}).isOut());
    EXPECT_THROW(CashCategory::fromJson(Json{{"code", 1}, {"name", "X"}}), FormatError);
    EXPECT_THROW(CashCategory::fromJson(Json{{"code", "x"}}), FormatError);
    EXPECT_EQ(CashCategory::builtInArabicName("safe_drop"), QStringLiteral("تحويل إلى الخزنة"));
    // A code without a built-in name gives an empty string, not an error.
    EXPECT_EQ(CashCategory::builtInArabicName("custom"), QString());
}

}  // namespace
