/*
 * Checks how JSON text is limited in depth and how a file holding one large array is read element
 * by element. JsonText measures nesting and refuses text that is malformed or too deep, while
 * JsonArrayReader hands elements to a callback as it goes. The helper readText writes text to a
 * temporary file, reads it back and returns both the elements and the error, so a test can see
 * what was delivered before a failure. The last test measures memory while reading a heavily
 * padded file.
 */
#include "core/common/json.h"
#include "core/common/json_array_reader.h"
#include "support/peak_memory.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QFile>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Arrays nested depth levels deep around a value.
std::string nested(std::size_t depth, const std::string& inner = "1")
{
    // nested(2) gives [[1]], which has depth 2, since a plain value adds no level.
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// What the reader handed over from a file holding text.
struct ReadResult {
    std::vector<JsonArrayReader::Element> elements;
    // Set when the reader stopped at a fault; the elements handed over before it stay in the
    // result.
    std::optional<QString> error;
};

ReadResult readText(const TempDataFolder& home, const std::string& text, std::size_t maxDepth = JsonText::kMaxDepth)
{
    const QString path = home.filePath(QStringLiteral("table.json"));
    EXPECT_TRUE(TestFiles::write(path, QByteArray::fromStdString(text)));
    ReadResult result;
    try {
        // The callback gets the element by non-const reference and may move it out. A ParseError
        // becomes part of the result, while other exceptions pass through to the test.
        JsonArrayReader::read(
            path, [&](JsonArrayReader::Element& e) { result.elements.push_back(std::move(e)); }, maxDepth);
    } catch (const JsonText::ParseError& e) {
        result.error = e.message();
    }
    return result;
}

}  // namespace

TEST(JsonLimits, DepthIsCountedOutsideStringsAndCapped)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t depth;
    };
    // The record counts 3 levels: the outer record, the lines array and the record inside it. In
    // the last case the second backslash is the escaped character, so the quote after it closes
    // the text and the brackets that follow count.
    const std::vector<Case> cases{
        {"a plain value", "7", 0},
        {"a record", R"({"id":1,"lines":[{"qty":2}]})", 3},
        {"brackets inside a text", R"(["[[[{{{", "}}]"])", 1},
        {"an escaped quote inside a text", R"(["a\"[[[", ["b"]])", 2},
        {"an escaped backslash ends the text", R"(["a\\", [[1]]])", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JsonText::nestingDepth(c.text), c.depth);
        EXPECT_NO_THROW((void)JsonText::parseLimited(c.text));
    }
    // Counting stops just past the limit, however deep the text goes.
    EXPECT_EQ(JsonText::nestingDepth(nested(65000), 10), 11u);
}

TEST(JsonLimits, ParseLimitedRefusesTooDeepAndNonJsonTextWithoutQuotingIt)
{
    // Text exactly at the limit is still accepted and parses to the same value as without a limit.
    EXPECT_EQ(JsonText::parseLimited(nested(JsonText::kMaxDepth)), Json::parse(nested(JsonText::kMaxDepth)));
    struct Case {
        const char* what;
        std::string text;
        QString message;
    };
    // Byte positions count from 1. The cut-off text is 25 bytes long, so its fault is placed at
    // byte 26, just past the end.
    const std::vector<Case> cases{
        {"one level too deep", nested(JsonText::kMaxDepth + 1), QStringLiteral("nested more than 512 levels deep")},
        {"a record 65,000 levels deep", R"({"id":1,"x":)" + nested(65000) + "}",
         QStringLiteral("nested more than 512 levels deep")},
        {"cut off", R"({"auth_token":"secret-tok)", QStringLiteral("not JSON (cut off or malformed at byte 26)")},
        {"not JSON", "<html>", QStringLiteral("not JSON (cut off or malformed at byte 1)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            (void)JsonText::parseLimited(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const JsonText::ParseError& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_FALSE(e.message().contains(QStringLiteral("secret")));
        }
        // The same texts go through the variant that reports failure by a discarded value instead
        // of an exception.
        EXPECT_TRUE(JsonText::parseOrDiscarded(QByteArray::fromStdString(c.text)).is_discarded());
    }
}

TEST(JsonLimits, TheReaderHandsOverOneElementAtATimeAndSkipsOnlyTheTooDeepOne)
{
    TempDataFolder home;
    // A record 65,000 levels deep between two sound ones: only it is refused.
    const ReadResult deep =
        readText(home, R"([{"id":1},{"id":2,"x":)" + nested(65000) + R"(},{"id":3,"k":{"a":[1,2]}}])");
    ASSERT_FALSE(deep.error) << deep.error->toStdString();
    ASSERT_EQ(deep.elements.size(), 3u);
    EXPECT_EQ(deep.elements[0].value, Json::parse(R"({"id":1})"));
    EXPECT_TRUE(deep.elements[1].tooDeep);
    // A refused element still reaches the callback, flagged and with a null value, so the caller
    // can tell which one was dropped.
    EXPECT_TRUE(deep.elements[1].value.is_null());
    // The index is the position in the array and counts the refused element as well.
    EXPECT_EQ(deep.elements[2].index, 2u);
    EXPECT_EQ(deep.elements[2].value.dump(), R"({"id":3,"k":{"a":[1,2]}})");

    // Elements keep their kind, their key order, and integers stay apart from
    // floating-point numbers; a repeated key keeps its last value.
    const ReadResult kinds = readText(home, R"([5, "t", null, true, 2.0, [1], {"b":1,"a":2,"b":3}])");
    ASSERT_FALSE(kinds.error);
    ASSERT_EQ(kinds.elements.size(), 7u);
    EXPECT_EQ(kinds.elements[4].value.dump(), "2.0");
    EXPECT_EQ(kinds.elements[6].value.dump(), R"({"b":3,"a":2})");

    // The limit counts the array itself as the first level.
    const ReadResult limit = readText(home, "[" + nested(2) + "," + nested(3) + "]", 3);
    // Inside the outer array nested(2) reaches level 3, the limit passed here, and nested(3)
    // reaches level 4.
    ASSERT_EQ(limit.elements.size(), 2u);
    EXPECT_FALSE(limit.elements[0].tooDeep);
    EXPECT_TRUE(limit.elements[1].tooDeep);
}

TEST(JsonLimits, AFileThatIsNotOneArrayFailsAfterWhatCameBefore)
{
    TempDataFolder home;
    struct Case {
        const char* what;
        std::string text;
        std::size_t handedOver;
        QString message;
    };
    // The text cut off after two records has 24 bytes, so the fault is at byte 25. In the last
    // case the first array closes at byte 3 and the second opens at byte 5, after its single
    // element was already handed over.
    const std::vector<Case> cases{
        {"cut off after two records", R"([{"id":1},{"id":2},{"id")", 2,
         QStringLiteral("not JSON (cut off or malformed at byte 25)")},
        {"an object", R"({"id":1})", 0, QStringLiteral("not a JSON array but an object")},
        {"a single value", "42", 0, QStringLiteral("not a JSON array but a single value")},
        {"blank", "  \n", 0, QStringLiteral("not JSON (cut off or malformed at byte 4)")},
        {"more after the array", "[1] [2]", 1, QStringLiteral("not JSON (cut off or malformed at byte 5)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult r = readText(home, c.text);
        EXPECT_EQ(r.elements.size(), c.handedOver);
        EXPECT_EQ(r.error.value_or(QStringLiteral("none")).toStdString(), c.message.toStdString());
    }
    // A file that cannot be opened is a different exception from one with bad content. The reader
    // is called directly because readText would create the file.
    EXPECT_THROW(JsonArrayReader::read(home.filePath(QStringLiteral("absent.json")), [](JsonArrayReader::Element&) {}),
                 JsonArrayReader::CannotRead);
}

// White space between the tokens of a table file, however much, costs no
// memory; inside texts it stays as it is, and faults are still placed at
// their byte of the file.
TEST(JsonLimits, WhiteSpaceBetweenRecordsCostsNoMemory)
{
    TempDataFolder home;
    const QString path = home.filePath(QStringLiteral("padded.json"));
    {
        // The inner block closes the file, so its buffered bytes are on disk before the reader
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Blocks of 1 MiB, written 32 times each, put 32 MiB of spaces and 32 MiB of line breaks
        // in the file.
        const QByteArray spaces(1 << 20, ' ');
        const QByteArray breaks(1 << 20, '\n');
        file.write("[");
        for (int i = 0; i < 32; ++i) file.write(spaces);
        file.write(R"({"id":1, "note":"a  \t  b"},)");
        for (int i = 0; i < 32; ++i) file.write(breaks);
        file.write(R"({"id":2}])");
    }
    std::vector<Json> records;
    // Created after the file is written, so the growth measured belongs to the reading. A reader
    // that held the 64 MiB of padding would go far past the 16 MiB allowed.
    const PeakMemory memory;
    JsonArrayReader::read(path, [&](JsonArrayReader::Element& e) { records.push_back(std::move(e.value)); });
    EXPECT_LT(memory.growthMiB(), 16.0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].dump(), R"({"id":1,"note":"a  \t  b"})");
    EXPECT_EQ(records[1].dump(), R"({"id":2})");

    // The x is the 17th byte with each blank counted, so skipped white space must still advance
    // the position.
    const ReadResult spaced = readText(home, "[1,   \n\n  2,  \t x]");
    EXPECT_EQ(spaced.elements.size(), 2u);
    EXPECT_EQ(spaced.error.value_or(QString()).toStdString(), "not JSON (cut off or malformed at byte 17)");
}
