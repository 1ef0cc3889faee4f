/*
 * Feeds timed key events to a ScanBuffer and checks what it hands back on Enter, so that a fast
 * burst of keys is told from slow typing. Each event carries its own time in milliseconds, so the
 * table needs neither a clock nor waiting. What a key does depends on the keys before it, so each
 * test starts with a buffer of its own.
 */
#include "core/catalog/scan_buffer.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

struct Key {
    QString text;
    bool enter;
    qint64 atMs;
};

Key ch(const char* text, qint64 at) { return {QString::fromUtf8(text), false, at}; }
Key enter(qint64 at) { return {QString(), true, at}; }

struct TimingCase {
    const char* name;
    std::vector<Key> keys;
    std::optional<QString> scanned;  // what the last key hands back
};

class ScanTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(ScanTiming, CollectsOnlyFastKeys)
{
    ScanBuffer buffer;
    std::optional<QString> last;
    for (const Key& key : GetParam().keys) last = buffer.take(key.text, key.enter, key.atMs);
    EXPECT_EQ(last, GetParam().scanned);
}

// A gap of 100 keeps the text and one of 101 empties it, also before Enter: from 50 to 151 is 101,
// so nothing comes back. A skipped character still counts for the timing: 0, 90, 180, 270 and 360
// are gaps of 90, which gives "12".
INSTANTIATE_TEST_SUITE_P(
    Table, ScanTiming,
    ::testing::Values(
        TimingCase{"fast_code", {ch("1", 0), ch("2", 10), ch("3", 20), enter(30)}, QStringLiteral("123")},
        TimingCase{"gap_of_exactly_100_keeps", {ch("1", 0), ch("2", 100), enter(200)}, QStringLiteral("12")},
        TimingCase{"gap_of_101_empties", {ch("1", 0), ch("2", 101), enter(150)}, QStringLiteral("2")},
        TimingCase{"slow_enter_finds_nothing", {ch("1", 0), ch("2", 50), enter(151)}, std::nullopt},
        TimingCase{"slow_typing_never_scans", {ch("1", 0), ch("2", 200), ch("3", 400), enter(600)}, std::nullopt},
        TimingCase{
            "letters_and_dash", {ch("A", 0), ch("b", 5), ch("-", 10), ch("9", 15), enter(20)}, QStringLiteral("Ab-9")},
        TimingCase{"other_characters_skipped_but_timed",
                   {ch("1", 0), ch("*", 90), ch(" ", 180), ch("2", 270), enter(360)},
                   QStringLiteral("12")},
        TimingCase{"arabic_letter_skipped", {ch("1", 0), ch("\u0628", 10), enter(20)}, QStringLiteral("1")},
        TimingCase{"enter_alone", {enter(0)}, std::nullopt},
        TimingCase{"two_characters_in_one_event", {ch("12", 0), enter(10)}, std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ScanBuffer, StartsAfreshAfterEachScan)
{
    ScanBuffer buffer;
    buffer.take(QStringLiteral("7"), false, 0);
    EXPECT_EQ(buffer.take(QString(), true, 10), QStringLiteral("7"));
    EXPECT_TRUE(buffer.buffer().isEmpty());
    // This key comes 10 ms after Enter, so the gap rule cannot have removed the 7.
    buffer.take(QStringLiteral("8"), false, 20);
    EXPECT_EQ(buffer.take(QString(), true, 30), QStringLiteral("8"));
}

}  // namespace
