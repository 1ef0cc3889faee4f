#include "core/data/record_decoder.h"

#include <QString>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Whether two values are the same to the kind of every number and the order
// of every object's keys; where is the path of the first difference.
bool sameValue(const Json& a, const Json& b, std::string& where, const std::string& path = "$")
{
    if (a.type() != b.type()) {
        where = path + " (kind)";
        return false;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) {
            where = path + " (size)";
            return false;
        }
        auto ia = a.items().begin();
        auto ib = b.items().begin();
        for (; ia != a.items().end(); ++ia, ++ib) {
            if (ia.key() != ib.key()) {
                where = path + " (key order)";
                return false;
            }
            if (!sameValue(ia.value(), ib.value(), where, path + "." + ia.key())) return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) {
            where = path + " (size)";
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameValue(a[i], b[i], where, path + "[" + std::to_string(i) + "]")) return false;
        }
        return true;
    }
    if (a.is_number_float()) {
        // The same double, to the sign of a zero.
        const double x = a.get<double>();
        const double y = b.get<double>();
        if (std::signbit(x) != std::signbit(y) || !(x == y)) {
            where = path + " (value)";
            return false;
        }
        return true;
    }
    if (a != b) where = path + " (value)";
    return a == b;
}

void expectReadAsParsed(const std::string& text)
{
    const Json expected = Json::parse(text);
    const Json read = RecordDecoder::decode(text);
    std::string where;
    EXPECT_TRUE(sameValue(read, expected, where)) << text << " differs at " << where;
}

std::string deepText(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + "1" + std::string(static_cast<std::size_t>(depth), ']');
}

// Texts the parser reads, each with something the decoder must get right.
std::vector<std::string> readableTexts()
{
    return {
        R"({"id":7,"name":"Tea","list_price":1.25,"active":true,"tags":[],"extra":{},"note":null})",
        // Whole numbers: unsigned without a sign, signed with one, a double beyond 64 bits.
        R"({"a":0,"b":-0,"c":1,"d":-1,"e":18446744073709551615,"f":18446744073709551616})",
        R"({"a":-9223372036854775808,"b":-9223372036854775809,"c":123456789012345678901234567890})",
        // Doubles: fractions, exponents, the smallest and largest, a negative zero, an underflow.
        R"({"a":1.0,"b":1e5,"c":1E-3,"d":-0.0,"e":0.1,"f":1.7976931348623157e308,"g":5e-324,"h":2.5e+3})",
        R"([1e-400,-1e-400,0.30000000000000004,9007199254740993.0])",
        // Strings: escapes, a NUL, a surrogate pair, Arabic, DEL, long runs.
        R"({"s":"a\"b\\c\/d\b\f\n\r\t","u":"\u0000\u00e9\u20ac\ud83d\ude00","ar":"شاي بالنعناع","del":")"
        "\x7f"
        R"("})",
        "{\"long\":\"" + std::string(5000, 'x') + "\\n" + std::string(300, 'y') + "\"}",
        // A repeated key keeps its first place and its last value.
        R"({"a":1,"b":2,"a":{"x":[1,2]},"c":3,"b":"last"})",
        // Spaces everywhere JSON allows them, and nesting.
        " \t\r\n{ \"a\" : [ 1 , { \"b\" : [ ] } , [ [ \"c\" ] ] ] , \"d\" : { } } \n",
        R"([true,false,null,"",[[]],{"":""}])",
        R"("just text")",
        "42",
        // Beyond the decoder's own depth, and a byte order mark: the parser's own reading.
        deepText(300),
        "\xEF\xBB\xBF{\"bom\":1}",
    };
}

// Texts the parser refuses.
std::vector<std::string> refusedTexts()
{
    return {
        "",
        "   ",
        "{",
        "{\"a\":}",
        "{\"a\" 1}",
        "{\"a\":1,}",
        "{a:1}",
        "[1,]",
        "[1 2]",
        "01",
        "1.",
        ".5",
        "-",
        "+1",
        "1e",
        "1e+",
        "0x10",
        "1e400",
        "-1e400",
        "NaN",
        "nul",
        "tru",
        "truex",
        "{} x",
        "{}{}",
        "\"unclosed",
        "\"bad \\x escape\"",
        "\"\\u12\"",
        "\"\\u12g4\"",
        "\"\\udc00\"",
        "\"\\ud800\"",
        "\"\\ud800\\u0041\"",
        "\"tab\tinside\"",
        std::string("\"nul\0inside\"", 12),
        "\"\xC0\x80\"",
        "\"\xED\xA0\x80\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\xE2\x82\"",
        "\"\x80\"",
        "{\"a\":1}\xEF\xBB\xBF",
    };
}

TEST(RecordDecoder, ReadsEveryValueAsTheParserDoes)
{
    for (const std::string& text : readableTexts()) expectReadAsParsed(text);
}

TEST(RecordDecoder, RefusesWhatTheParserRefusesWithItsError)
{
    for (const std::string& text : refusedTexts()) {
        std::string parserError;
        try {
            const Json parsed = Json::parse(text);
            ADD_FAILURE() << "the parser read " << text << " as " << parsed.dump();
            continue;
        } catch (const Json::exception& e) {
            parserError = e.what();
        }
        try {
            const Json read = RecordDecoder::decode(text);
            ADD_FAILURE() << "the decoder read " << text << " as " << read.dump();
        } catch (const Json::exception& e) {
            EXPECT_EQ(std::string(e.what()), parserError) << text;
        }
    }
}

// Random records as the store holds them (dumped by the program), and the
// same texts with spaces put in: read back as the parser reads them.
TEST(RecordDecoder, ReadsGeneratedRecordsAsTheParserDoes)
{
    std::mt19937_64 random(20261216);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char32_t letters[] = {U'a',  U'Z',    U'0',    U' ', U'"', U'\\', U'/',
                                U'\n', U'\x01', U'\x7f', U'é', U'ش', U'€',  U'😀'};
    const auto text = [&] {
        std::u32string chars;
        for (int i = pick(12); i > 0; --i) chars.push_back(letters[pick(static_cast<int>(std::size(letters)))]);
        return QString::fromStdU32String(chars).toStdString();
    };
    std::function<Json(int)> value = [&](int depth) -> Json {
        switch (pick(depth > 3 ? 6 : 8)) {
            case 0:
                return nullptr;
            case 1:
                return pick(2) == 0;
            case 2:
                return static_cast<long long>(random()) >> pick(63);
            case 3:
                return static_cast<unsigned long long>(random());
            case 4:
                return std::ldexp(static_cast<double>(static_cast<long long>(random())), pick(200) - 100);
            case 5:
                return text();
            case 6: {
                Json list = Json::array();
                for (int i = pick(5); i > 0; --i) list.push_back(value(depth + 1));
                return list;
            }
            default: {
                Json record = Json::object();
                for (int i = pick(6); i > 0; --i) record[text()] = value(depth + 1);
                return record;
            }
        }
    };
    for (int n = 0; n < 400; ++n) {
        Json record = Json::object();
        for (int i = pick(10); i > 0; --i) record[text()] = value(0);
        expectReadAsParsed(record.dump());
        expectReadAsParsed(record.dump(1, '\t'));
    }
}

}  // namespace

// The members of a record read without building it: each one's value is what
// the whole decode holds under its name; whatever the decoder leaves to the
// parser, and what is not an object, is not read this way.
TEST(RecordDecoder, MembersAreReadAsTheWholeDecodeHoldsThem)
{
    std::vector<std::string> texts = readableTexts();
    texts.push_back(R"({"a":1,"n\u0061me":2})");
    texts.push_back(R"({"big":1e400})");
    for (const std::string& text : refusedTexts()) texts.push_back(text);
    std::vector<RecordDecoder::MemberText> members;
    int read = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        Json whole;
        bool decodes = true;
        try {
            whole = RecordDecoder::decode(text);
        } catch (const Json::exception&) {
            decodes = false;
        }
        const bool plainObject = decodes && whole.is_object() && text.find("\\u0061") == std::string::npos &&
                                 text.rfind("\xEF\xBB\xBF", 0) != 0;
        ASSERT_EQ(RecordDecoder::readMembers(text, members), plainObject);
        if (!plainObject) {
            EXPECT_TRUE(members.empty());
            continue;
        }
        ++read;
        Json rebuilt = Json::object();
        for (const auto& member : members) rebuilt[std::string(member.name)] = RecordDecoder::decode(member.value);
        std::string where;
        EXPECT_TRUE(sameValue(rebuilt, whole, where)) << where;
    }
    EXPECT_GE(read, 6);
}
