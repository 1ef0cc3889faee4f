// The text table (assets/l10n/texts.json) as a whole, and the members made from it.

#include "core/common/json.h"
#include "core/l10n/app_localizations.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

// Stands outside the anonymous namespace because Q_INIT_RESOURCE declares a function of the global
// namespace and cannot be used inside another one.
static void loadTextsResource() { Q_INIT_RESOURCE(l10n); }

namespace {

// The parsed table together with what parsing alone can reveal about it. A default-made value
// holds a null Json, which is no object.
struct TextsTable {
    Json json;
    // Collected during the parse, since a JSON object keeps one value per key and the finished one
    // no longer shows that a key was repeated.
    std::vector<std::string> keysWrittenTwice;
};

const TextsTable& table()
{
    // The lambda runs at the first call only, so the tests share one parsed table and can run in
    // any order or alone.
    static const TextsTable loaded = [] {
        loadTextsResource();
        QFile file(QStringLiteral(":/l10n/texts.json"));
        // An unreadable resource gives a null Json, which HoldsEveryKeyOnce reports through its
        // is_object check.
        if (!file.open(QIODevice::ReadOnly)) return TextsTable{};
        TextsTable t;
        std::set<std::string> seen;
        // Depth 1 picks the keys of the outermost object, the text keys. The "en", "ar" and "args"
        // inside each entry lie deeper and repeat by design.
        t.json = Json::parse(file.readAll().toStdString(), [&](int depth, Json::parse_event_t event, Json& parsed) {
            if (depth == 1 && event == Json::parse_event_t::key && !seen.insert(parsed.get<std::string>()).second)
                t.keysWrittenTwice.push_back(parsed.get<std::string>());
            // Returning false would drop the element from the result, so duplicates are noted but
            // left in.
            return true;
        });
        return t;
    }();
    return loaded;
}

std::vector<std::string> argKinds(const Json& entry)
{
    return entry.contains("args") ? entry["args"].get<std::vector<std::string>>() : std::vector<std::string>{};
}

// The numbers in braces, each once however often it occurs: "{1} of {2}, {1}" gives 1 and 2, so a
// text may repeat an argument.
std::set<int> placeholders(const std::string& text)
{
    static const std::regex placeholder(R"(\{([0-9]+)\})");
    std::set<int> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        found.insert(std::stoi((*it)[1].str()));
    return found;
}

std::string arabicOf(const Json& entry) { return entry.value("ar", std::string()); }

// One sample value per argument, as passed to a TextEntry, and as the text shows it.
struct Sample {
    QStringList passed;
    std::map<int, std::string> shown;
};

// Numbers and plain texts differ by position (12341, 12342; ARG1, ARG2), so members that swap two
// of them fail. A "decimal2" goes in as 12.5 and must come out as 12.50.
Sample sampleFor(const std::vector<std::string>& kinds)
{
    Sample s;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        if (kinds[i] == "int") {
            s.passed << QString::number(12340 + n);
            s.shown[n] = std::to_string(12340 + n);
        } else if (kinds[i] == "decimal2") {
            s.passed << QStringLiteral("12.5");
            s.shown[n] = "12.50";
        } else {
            s.passed << QStringLiteral("ARG%1").arg(n);
            s.shown[n] = "ARG" + std::to_string(n);
        }
    }
    return s;
}

// Puts each value in every place of its number. The sample values hold no braces; one containing
// its own placeholder would keep the inner loop running forever.
std::string fill(const std::string& text, const std::map<int, std::string>& shown)
{
    std::string out = text;
    for (const auto& [n, value] : shown) {
        const std::string placeholder = "{" + std::to_string(n) + "}";
        for (size_t at; (at = out.find(placeholder)) != std::string::npos;) out.replace(at, placeholder.size(), value);
    }
    return out;
}

}  // namespace

TEST(TextsTable, HoldsEveryKeyOnce)
{
    const Json& texts = table().json;
    ASSERT_TRUE(texts.is_object());
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(table().keysWrittenTwice.empty()) << table().keysWrittenTwice.front();
    // The counts are exact, so adding or removing a text means changing them here: 306 with
    // arguments and 2014 without make 2320.
    EXPECT_EQ(texts.size(), 2320u);
    size_t withArguments = 0;
    for (const auto& [key, entry] : texts.items()) {
        if (!argKinds(entry).empty()) ++withArguments;
    }
    EXPECT_EQ(withArguments, 306u);
    EXPECT_EQ(texts.size() - withArguments, 2014u);
}

TEST(TextsTable, EveryKeyHasBothLanguages)
{
    const Json& texts = table().json;
    for (const auto& [key, entry] : texts.items()) {
        ASSERT_TRUE(entry.contains("en") && entry["en"].is_string()) << key;
        EXPECT_FALSE(entry["en"].get<std::string>().empty()) << key;
        EXPECT_FALSE(arabicOf(entry).empty()) << key << " has no Arabic";
    }
}

TEST(TextsTable, EveryTextUsesExactlyTheArgumentsOfItsKey)
{
    for (const auto& [key, entry] : table().json.items()) {
        const std::vector<std::string> kinds = argKinds(entry);
        std::set<int> expected;
        // Two arguments expect exactly {1} and {2}: a missing one, a {0} or a {3} fails.
        for (size_t n = 1; n <= kinds.size(); ++n) expected.insert(static_cast<int>(n));
        EXPECT_EQ(placeholders(entry["en"].get<std::string>()), expected) << key << " (English)";
        if (!arabicOf(entry).empty()) {
            EXPECT_EQ(placeholders(arabicOf(entry)), expected) << key << " (Arabic)";
        }
    }
}

TEST(TextsTable, EveryKeyHasItsMember)
{
    const Json& texts = table().json;
    const auto entries = AppLocalizations::textEntries();
    // Has to stop the test on a mismatch, because the loop below indexes the entries by the
    // table's count.
    ASSERT_EQ(entries.size(), texts.size());
    size_t i = 0;
    for (const auto& [key, entry] : texts.items()) {
        // Both sides are walked in step, so the members must be listed in the order in which the
        // Json object gives its keys.
        EXPECT_EQ(entries[i].key, key);
        EXPECT_EQ(entries[i].argCount, static_cast<int>(argKinds(entry).size())) << key;
        ++i;
    }
}

// Every member, generated or written by hand, gives the table's text in each language,
// with each argument in its place (the members with a rule give the general case).
TEST(TextsTable, MembersGiveTheTextsOfTheTable)
{
    // Outside a service graph: the general currency texts.
    const Json& texts = table().json;
    const AppLocalizations english(QLocale(QStringLiteral("en")));
    const AppLocalizations arabic(QLocale(QStringLiteral("ar")));
    for (const AppLocalizations::TextEntry& e : AppLocalizations::textEntries()) {
        const Json& entry = texts[e.key];
        const Sample sample = sampleFor(argKinds(entry));
        const std::string en = fill(entry["en"].get<std::string>(), sample.shown);
        const std::string ar = arabicOf(entry).empty() ? en : fill(arabicOf(entry), sample.shown);
        EXPECT_EQ(e.render(english, sample.passed).toStdString(), en) << e.key;
        EXPECT_EQ(e.render(arabic, sample.passed).toStdString(), ar) << e.key;
    }
}
