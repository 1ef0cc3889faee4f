/*
 * Exercises the printer service against a real table: each test seeds rows with putPrinterRows,
 * calls the service, then reads the table back to see what was stored. Reading back matters
 * because a return value alone does not show whether other rows changed. The clock is fixed before
 * each test, so date stamps can be compared as exact text.
 */
#include "core/common/time.h"
#include "printing_fixture.h"
#include "support/log_capture.h"

namespace {

// The fixed time belongs to Clock as a whole, not to this object, so TearDown has to reset it or
// it would stay in force for later tests in the same run.
class NetworkPrinterRegistryTest : public PrintingFixture {
protected:
    const QDateTime created = QDateTime(QDate(2025, 3, 5), QTime(9, 0));
    void SetUp() override { Clock::setFixed(created); }
    void TearDown() override { Clock::reset(); }

    // Builds a row with only the id, name and address, so the fields left out test the defaults.
    // Pairs in extra overwrite a base key of the same name or add a new one.
    static Json stored(int id, Json extra = Json::object())
    {
        Json r{{"id", id}, {"name", QStringLiteral("P%1").arg(id)}, {"ip_address", "10.0.0.9"}};
        for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
        return r;
    }
};

}  // namespace

TEST_F(NetworkPrinterRegistryTest, CreateNumbersFromOneAndStampsBothDates)
{
    EXPECT_TRUE(networkPrinters.getAllPrinters().empty());
    NetworkPrinter p = printerAt(QStringLiteral("Kitchen"), 9100);
    p.id = 42;  // ignored
    EXPECT_EQ(networkPrinters.createPrinter(p), 1);
    const auto rows = printerRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["id"], 1);
    EXPECT_EQ(rows[0]["name"], "Kitchen");
    EXPECT_EQ(rows[0]["created_at"], "2025-03-05T09:00:00.000");
    EXPECT_EQ(rows[0]["updated_at"], "2025-03-05T09:00:00.000");
}

TEST_F(NetworkPrinterRegistryTest, NextIdIsTheLargestPlusOne)
{
    // Ids need not be consecutive: with 3 and 7 stored, the next one is 7 + 1 = 8, and the gap is
    // not filled.
    putPrinterRows({stored(3), stored(7)});
    EXPECT_EQ(networkPrinters.createPrinter(printerAt("A", 1)), 8);
    EXPECT_TRUE(networkPrinters.deletePrinter(8));
    EXPECT_TRUE(networkPrinters.deletePrinter(7));
    // Only row 3 is left after the two deletions, so the next id is 3 + 1 = 4. Numbers of deleted
    // rows at the top are therefore given out again.
    EXPECT_EQ(networkPrinters.createPrinter(printerAt("B", 1)), 4);

    // A row without an id does not stop the numbering; it counts as nothing, so the new printer
    // gets 1.
    putPrinterRows({Json{{"name", "no id"}, {"ip_address", "10.0.0.1"}}});
    EXPECT_EQ(networkPrinters.createPrinter(printerAt("C", 1)), 1);
}

TEST_F(NetworkPrinterRegistryTest, LookupsKeepStoredOrderAndFilterInactive)
{
    // The ids are out of order on purpose, so a list sorted by id would fail. Rows 5 and 9 have no
    // is_active and count as active; 0 and the text "true" do not.
    putPrinterRows({stored(2, {{"is_active", 0}}), stored(5), stored(1, {{"is_active", "true"}}), stored(9)});
    std::vector<std::optional<int>> all;
    for (const auto& p : networkPrinters.getAllPrinters()) all.push_back(p.id);
    EXPECT_EQ(all, (std::vector<std::optional<int>>{2, 5, 1, 9}));
    std::vector<std::optional<int>> active;
    for (const auto& p : networkPrinters.getActivePrinters()) active.push_back(p.id);
    EXPECT_EQ(active, (std::vector<std::optional<int>>{5, 9}));
    ASSERT_TRUE(networkPrinters.getPrinterById(2));
    EXPECT_FALSE(networkPrinters.getPrinterById(2)->isActive);
    EXPECT_FALSE(networkPrinters.getPrinterById(4));
}

TEST_F(NetworkPrinterRegistryTest, UpdateReplacesTheRecordAndStampsTheEdit)
{
    putPrinterRows({stored(3, {{"created_at", "2024-01-01T08:00:00.000"}}), stored(7)});
    // Moving the clock one hour on tells the edit's 10:00 stamp apart from both the fixture's
    // 09:00 and the stored 2024 date.
    Clock::setFixed(created.addSecs(3600));
    NetworkPrinter edited = printerAt(QStringLiteral("Front"), 9101, false);
    EXPECT_TRUE(networkPrinters.updatePrinter(3, edited));
    const auto rows = printerRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["id"], 3);
    EXPECT_EQ(rows[0]["name"], "Front");
    EXPECT_EQ(rows[0]["is_active"], false);
    // The dialog's record carries no creation date: the edit's time is stored.
    EXPECT_EQ(rows[0]["created_at"], "2025-03-05T10:00:00.000");
    EXPECT_EQ(rows[0]["updated_at"], "2025-03-05T10:00:00.000");
    // The neighbouring row must come back exactly as seeded, without defaults filled in.
    EXPECT_EQ(rows[1], stored(7));
}

TEST_F(NetworkPrinterRegistryTest, UnknownIdsLeaveTheTableAsItWas)
{
    // The printer record has no field for "extra", so finding the key afterwards shows that the
    // row was not rewritten through the record.
    putPrinterRows({stored(3, {{"extra", "kept"}})});
    EXPECT_FALSE(networkPrinters.updatePrinter(4, printerAt("X", 1)));
    // Deleting an unknown id still answers true, whereas updating one answers false.
    EXPECT_TRUE(networkPrinters.deletePrinter(4));
    EXPECT_EQ(printerRows(), (std::vector<Json>{stored(3, {{"extra", "kept"}})}));
}

// One unreadable row empties every list and stops every change: nothing is
// written over a table that could not be read.
TEST_F(NetworkPrinterRegistryTest, AnUnreadableRowBlocksEveryWrite)
{
    // Row 1 is sound; only row 2 is broken, by a port given as text.
    const std::vector<Json> rows{stored(1), stored(2, {{"port", "9100"}})};
    putPrinterRows(rows);
    LogCapture log;
    EXPECT_TRUE(networkPrinters.getAllPrinters().empty());
    EXPECT_TRUE(networkPrinters.getActivePrinters().empty());
    EXPECT_FALSE(networkPrinters.getPrinterById(1));
    EXPECT_TRUE(log.contains("Network printers table not found, returning empty list: Invalid field 'port'"));

    // Create and delete throw, while update reports the same trouble by returning false, so
    // callers have to handle both ways.
    EXPECT_THROW(networkPrinters.createPrinter(printerAt("New", 1)), PosError);
    EXPECT_THROW(networkPrinters.deletePrinter(1), PosError);
    EXPECT_FALSE(networkPrinters.updatePrinter(1, printerAt("Edit", 1)));
    EXPECT_EQ(printerRows(), rows);
}

TEST_F(NetworkPrinterRegistryTest, AStoreThatCannotBeReadIsNotWrittenOver)
{
    putPrinterRows({stored(1)});
    breakTable(NetworkPrinterService::kTable);
    LogCapture log;
    EXPECT_TRUE(networkPrinters.getAllPrinters().empty());
    EXPECT_ANY_THROW(networkPrinters.createPrinter(printerAt("New", 1)));
    EXPECT_ANY_THROW(networkPrinters.deletePrinter(1));
    EXPECT_FALSE(networkPrinters.updatePrinter(1, printerAt("Edit", 1)));
    // The raw text is compared because the broken row can no longer be read as JSON.
    EXPECT_EQ(storedData(NetworkPrinterService::kTable), "not json");
    EXPECT_TRUE(log.contains("Could not update network printer 1: "));
}
