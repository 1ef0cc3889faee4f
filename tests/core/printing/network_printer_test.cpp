/*
 * Checks the printer record on its own, without a store: reading it from a map, writing it back,
 * copying it, and judging addresses and ports. Tests start from the valid map that row() gives and
 * change one field, so a failure points at that field. Tests in which the current time reaches the
 * result, or serves as a reference, use the ClockFixed fixture.
 */
#include "core/printing/network_printer.h"
#include "core/common/format_error.h"
#include "core/common/time.h"

#include <gtest/gtest.h>

namespace {

// Extra pairs replace base keys: row({{"id", "4"}}) holds the text "4" in place of the number 4.
Json row(Json extra = Json::object())
{
    Json r{{"id", 4}, {"name", "Kitchen"}, {"ip_address", "192.168.1.100"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    return r;
}

// The time has 250 milliseconds so that the three-digit fraction in written dates is tested too.
class ClockFixed : public ::testing::Test {
protected:
    const QDateTime now = QDateTime(QDate(2025, 3, 5), QTime(9, 7, 1, 250));
    void SetUp() override { Clock::setFixed(now); }
    void TearDown() override { Clock::reset(); }
};

}  // namespace

TEST(NetworkPrinterTest, MissingFieldsReadAsTheirDefaults)
{
    const auto p = NetworkPrinter::fromMap(row());
    EXPECT_EQ(p.id, 4);
    EXPECT_EQ(p.name, "Kitchen");
    EXPECT_EQ(p.ipAddress, "192.168.1.100");
    EXPECT_EQ(p.port, 9100);
    EXPECT_EQ(p.printerType, "ESC/POS");
    EXPECT_EQ(p.paperWidth, 80);
    EXPECT_TRUE(p.isActive);
    EXPECT_FALSE(p.description);
    // Missing dates stay empty on reading; toMap is what fills them with the current time.
    EXPECT_FALSE(p.createdAt);
    EXPECT_FALSE(p.updatedAt);
}

TEST(NetworkPrinterTest, ActiveOnlyForOneTrueOrNothing)
{
    // Null counts as active, just like a missing field. 2 is inactive: the value has to be one,
    // not merely something other than zero. Text is inactive even when it spells a true value.
    const std::vector<std::pair<Json, bool>> cases{
        {Json(1), true},      {Json(1.0), true},  {Json(true), true},    {Json(nullptr), true}, {Json(0), false},
        {Json(false), false}, {Json("1"), false}, {Json("true"), false}, {Json(2), false},
    };
    for (const auto& [value, active] : cases) {
        EXPECT_EQ(NetworkPrinter::fromMap(row({{"is_active", value}})).isActive, active) << value.dump();
    }
}

TEST(NetworkPrinterTest, ABrokenFieldFailsTheRead)
{
    // Numbers are not parsed from text, and 80.5 is refused rather than cut to 80. Two maps are
    // written out by hand because row() would supply the valid name or address; the first of them
    // shows that a name is required. The last entry is not an object at all.
    const std::vector<Json> broken{
        row({{"port", "9100"}}),
        row({{"paper_width", 80.5}}),
        row({{"created_at", "yesterday"}}),
        row({{"id", "4"}}),
        row({{"description", 12}}),
        Json{{"ip_address", "10.0.0.1"}},
        Json{{"name", "Bar"}, {"ip_address", 10}},
        Json::array(),
    };
    for (const auto& r : broken) EXPECT_THROW(NetworkPrinter::fromMap(r), FormatError) << r.dump();
}

TEST_F(ClockFixed, WritesTheTenKeysInOrderStampingMissingDates)
{
    // The id, description and both dates are left unset, to see how each is written.
    NetworkPrinter p;
    p.name = QStringLiteral("Bar");
    p.ipAddress = QStringLiteral("printer.local");
    p.isActive = false;
    const Json map = p.toMap();
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it) keys.push_back(it.key());
    // Comparing the keys as a sequence works only while Json keeps insertion order; a type that
    // sorts its keys would put created_at first.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "ip_address", "port", "printer_type", "paper_width",
                                              "is_active", "description", "created_at", "updated_at"}));
    // Unset values are written as null instead of being left out, so the map has the same ten keys
    // whatever the record holds.
    EXPECT_TRUE(map["id"].is_null());
    EXPECT_TRUE(map["description"].is_null());
    EXPECT_EQ(map["port"], 9100);
    EXPECT_EQ(map["is_active"], false);
    EXPECT_EQ(map["created_at"], "2025-03-05T09:07:01.250");
    EXPECT_EQ(map["updated_at"], "2025-03-05T09:07:01.250");

    // The null id and description must be readable again, and the written date must return to the
    // same millisecond.
    const auto back = NetworkPrinter::fromMap(map);
    EXPECT_EQ(back.ipAddress, "printer.local");
    EXPECT_FALSE(back.isActive);
    EXPECT_EQ(back.createdAt, now);
}

TEST_F(ClockFixed, CopyWithSetsIdAndUpdatedAndKeepsCreatedUnlessGiven)
{
    NetworkPrinter p = NetworkPrinter::fromMap(row({{"created_at", "2024-01-01T10:00:00.000"}}));
    const QDateTime later = now.addSecs(60);
    // Without a third argument the creation date of 2024 is carried over; with one, as in the call
    // further down, it is replaced.
    const auto copy = p.copyWith(9, later);
    EXPECT_EQ(copy.id, 9);
    EXPECT_EQ(copy.updatedAt, later);
    EXPECT_EQ(copy.createdAt, QDateTime(QDate(2024, 1, 1), QTime(10, 0)));
    EXPECT_EQ(p.copyWith(9, later, now).createdAt, now);
    EXPECT_EQ(copy.name, p.name);
}

TEST(NetworkPrinterAddress, OnlyHostNamesAndIpLiteralsAndPortsOneToMaxAreUsable)
{
    struct Case {
        const char* address;
        bool usable;
    };
    const Case addresses[] = {
        {"192.168.1.50", true},
        {"printer-1.local", true},
        {"kitchen", true},
        {"::1", true},
        {"fe80::1", true},
        {"192.168.1.300", false},
        {"", false},
        {"  ", false},
        {"bad host", false},
        {"-printer", false},
        {"printer..lan", false},
        {"a;rm -rf", false},
        {"طابعة", false},
        {"http://192.168.1.5", false},
    };
    // An empty error text means the address is usable. fromUtf8 is needed for the Arabic entry.
    for (const Case& c : addresses)
        EXPECT_EQ(NetworkPrinter::addressError(QString::fromUtf8(c.address)).isEmpty(), c.usable) << c.address;

    struct PortCase {
        const char* typed;
        int port;
        bool usable;
    };
    // Text that is no number falls back to 9100, but a number out of range is kept: "70000" stays
    // 70000 so that portError can refuse it, instead of silently becoming the default. Surrounding
    // blanks are ignored, so " 515 " gives 515.
    const PortCase ports[] = {{"9100", 9100, true},    {" 515 ", 515, true}, {"abc", 9100, true},    {"", 9100, true},
                              {"70000", 70000, false}, {"0", 0, false},      {"65535", 65535, true}, {"-1", -1, false}};
    for (const PortCase& c : ports) {
        const int port = NetworkPrinter::portFromText(QString::fromLatin1(c.typed));
        EXPECT_EQ(port, c.port) << c.typed;
        EXPECT_EQ(NetworkPrinter::portError(port).isEmpty(), c.usable) << c.typed;
    }
}
