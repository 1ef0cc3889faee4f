/*
 * Pins down the CSV dialect in both directions: how text is split into rows and cells, how cells
 * become headers, numbers and flags, and how cells are quoted when written. Reading is lenient and
 * accepts stray quotes and every common line end. Writing quotes a cell only where needed and puts
 * an apostrophe before text that a spreadsheet would run as a formula. Unguarding a guarded cell,
 * and reading a written table, must give back what went in.
 */
#include "core/csv/csv_formula_guard.h"
#include "core/csv/csv_reader.h"
#include "core/csv/csv_row_cursor.h"
#include "core/csv/csv_values.h"
#include "core/csv/csv_writer.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<QStringList>;

struct ReadCase {
    const char* what;
    QString text;
    Rows rows;
};

// Lets GoogleTest name a failing case by its description instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.what; }

class Reading : public ::testing::TestWithParam<ReadCase> {};

}  // namespace

TEST_P(Reading, SplitsRowsAndCells) { EXPECT_EQ(CsvReader::read(GetParam().text), GetParam().rows); }

// Outside quotes LF, CR LF and a lone CR each end a row, and a line end at the very end of the
// text adds no further row. Inside quotes all three become LF. Take "ab"cd,e" with its quotes: the
// second quote is followed by neither a quote, a comma nor a line end, so it is dropped and the
// cell stays quoted. The comma is then plain text and the result is the single cell abcd,e.
INSTANTIATE_TEST_SUITE_P(
    Dialect, Reading,
    ::testing::Values(
        ReadCase{"plain cells", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        ReadCase{"no final line end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}}, ReadCase{"empty text", "", {}},
        ReadCase{"empty cells", ",a,,\n", {{"", "a", "", ""}}},
        ReadCase{"empty line between rows", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        ReadCase{"CR LF line ends", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        ReadCase{"CR alone", "a,b\r1,2\r", {{"a", "b"}, {"1", "2"}}},
        ReadCase{"quoted comma", "\"Cola, 1 L\",2\n", {{"Cola, 1 L", "2"}}},
        ReadCase{"doubled quotes", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
        ReadCase{"line end inside quotes", "\"two\nlines\",x\n", {{"two\nlines", "x"}}},
        ReadCase{"CR LF inside quotes", "\"two\r\nlines\"\r\n", {{"two\nlines"}}},
        ReadCase{"empty quoted cell", "\"\",a\n", {{"", "a"}}},
        ReadCase{"quote inside an unquoted cell is dropped", "ab\"cd,e\n", {{"abcd", "e"}}},
        ReadCase{"text after a closing quote stays, quoted again", "\"ab\"cd,e\"\n", {{"abcd,e"}}},
        ReadCase{"unclosed quote runs to the end", "\"open,cell\nnext", {{"open,cell\nnext"}}},
        ReadCase{"byte-order mark stays in the cell", QStringLiteral("\uFEFFname\n"), {{QStringLiteral("\uFEFFname")}}},
        ReadCase{"blanks are kept", " a , b \n", {{" a ", " b "}}},
        ReadCase{"lone CR inside quotes", "\"two\rlines\"\rx", {{"two\nlines"}, {"x"}}},
        ReadCase{"CR LF after a closing quote", "\"a\"\r\n\"b\"", {{"a"}, {"b"}}},
        ReadCase{"empty lines of every kind", "\n\r\n\r", {{""}, {""}, {""}}},
        ReadCase{"a comma before the end", "a,", {{"a", ""}}}, ReadCase{"a quote alone", "\"", {{""}}}));

TEST(CsvRowCursor, KeepsTheCellsAskedForAndTellsWhetherTheRestIsBlank)
{
    const QString text = QStringLiteral("a,b, ,\"\u00A0\"\nc,d,,x\ne\n\n");
    CsvRowCursor cursor(text);
    bool restBlank = false;
    // Asks for two of the four cells. The other two hold a space and a quoted no-break space, and
    // both count as blank.
    EXPECT_EQ(cursor.next(2, &restBlank), QStringList({"a", "b"}));
    EXPECT_TRUE(restBlank);
    EXPECT_EQ(cursor.next(2, &restBlank), QStringList({"c", "d"}));
    // The third cell is empty but the fourth holds x, so the rest is not blank.
    EXPECT_FALSE(restBlank);
    // A row shorter than the number asked for gives the cells it has, without padding, and its
    // missing rest counts as blank.
    EXPECT_EQ(cursor.next(2, &restBlank), QStringList({"e"}));
    EXPECT_TRUE(restBlank);
    // What remains is one empty line, which is a row like any other; skipping it must bring the
    // cursor to the end of the text.
    cursor.skip();
    EXPECT_TRUE(cursor.atEnd());
    EXPECT_EQ(cursor.position(), text.size());
}

TEST(CsvValues, HeadersAreTrimmedAndLowerCased)
{
    EXPECT_EQ(CsvValues::headerName(QStringLiteral("  Name ")), QStringLiteral("name"));
    EXPECT_EQ(CsvValues::headerName(QStringLiteral("LIST_PRICE")), QStringLiteral("list_price"));
    // The reader leaves a byte-order mark in the first cell, so it has to go here or the first
    // column would not be recognised.
    EXPECT_EQ(CsvValues::headerName(QStringLiteral("\uFEFFname")), QStringLiteral("name"));
    EXPECT_EQ(CsvValues::headerName(QStringLiteral("\u00A0Sku\t\u3000")), QStringLiteral("sku"));
}

TEST(CsvValues, Parsers)
{
    // Wraps the text so that a missing cell, std::nullopt, can be tested beside an empty one.
    const auto t = [](const char* s) { return std::optional<QString>(QString::fromUtf8(s)); };
    EXPECT_EQ(CsvValues::parseInt(std::nullopt), 0);
    EXPECT_EQ(CsvValues::parseInt(t("")), 0);
    EXPECT_EQ(CsvValues::parseInt(t("42")), 42);
    EXPECT_EQ(CsvValues::parseInt(t(" -7 ")), -7);
    EXPECT_EQ(CsvValues::parseInt(t("+3")), 3);
    // Text that is not a whole number from end to end gives 0, not its leading digits: "12 kg" is
    // not 12. A caller therefore cannot tell bad text from a real 0.
    EXPECT_EQ(CsvValues::parseInt(t("12.5")), 0);
    EXPECT_EQ(CsvValues::parseInt(t("12 kg")), 0);
    // Twenty digits, more than 64 bits can hold: overflow gives 0 too, not a wrapped or capped
    // number.
    EXPECT_EQ(CsvValues::parseInt(t("99999999999999999999")), 0);

    EXPECT_EQ(CsvValues::parseDouble(std::nullopt), 0.0);
    EXPECT_EQ(CsvValues::parseDouble(t("")), 0.0);
    EXPECT_EQ(CsvValues::parseDouble(t("abc")), 0.0);
    EXPECT_EQ(CsvValues::parseDouble(t("12.5")), 12.5);
    EXPECT_EQ(CsvValues::parseDouble(t("-0.25")), -0.25);
    EXPECT_EQ(CsvValues::parseDouble(t(".5")), 0.5);
    EXPECT_EQ(CsvValues::parseDouble(t("1e3")), 1000.0);
    // A decimal comma is not understood, and the result is 0, neither 1.5 nor 1.
    EXPECT_EQ(CsvValues::parseDouble(t("1,5")), 0.0);
    // These would parse to values that are not finite, 1e999 by overflow. They become 0, so that
    // they cannot spread through later sums.
    EXPECT_EQ(CsvValues::parseDouble(t("nan")), 0.0);
    EXPECT_EQ(CsvValues::parseDouble(t("inf")), 0.0);
    EXPECT_EQ(CsvValues::parseDouble(t("1e999")), 0.0);
    EXPECT_EQ(CsvValues::parseDouble(t("0x10")), 0.0);

    for (const char* yes : {"1", "true", "Yes", "T", "y", "TRUE"}) EXPECT_TRUE(CsvValues::parseBool(t(yes))) << yes;
    // Blanks are not trimmed here, unlike in parseInt: " yes" is false although "Yes" is true.
    for (const char* no : {" yes", "no", "2", "", "false", "0"}) EXPECT_FALSE(CsvValues::parseBool(t(no))) << no;
    EXPECT_FALSE(CsvValues::parseBool(std::nullopt));
}

TEST(CsvWriter, QuotesOnlyWhereNeeded)
{
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("")), QStringLiteral(""));
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("a,b")), QStringLiteral("\"a,b\""));
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("two\nlines")), QStringLiteral("\"two\nlines\""));
    // A lone CR needs quotes as well, because the reader would otherwise end the row there.
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("cr\r")), QStringLiteral("\"cr\r\""));
    // CR LF stands between rows, with none after the last.
    EXPECT_EQ(CsvWriter::table({"id", "name"}, {{"1", "Tea"}, {"2", "Cola, 1 L"}}),
              QStringLiteral("id,name\r\n1,Tea\r\n2,\"Cola, 1 L\""));
}

TEST(CsvWriter, FormulaCellsAreWrittenSafely)
{
    // The apostrophe goes in first, then the quotes inside are doubled and the whole cell is
    // quoted, so the apostrophe ends up within the quotes.
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("=HYPERLINK(\"http://x\")")),
              QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\")\""));
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("+cmd")), QStringLiteral("'+cmd"));
    // Starts like the number -5 below, but as a whole it is a sum and not a number, so it is
    // guarded.
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("-2+3")), QStringLiteral("'-2+3"));
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("@SUM(A1)")), QStringLiteral("'@SUM(A1)"));
    // A cell that already looks guarded gets a second apostrophe. Unguarding takes one away and so
    // returns the original, not "=already".
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("'=already")), QStringLiteral("''=already"));
    // Plain numbers, and text that only holds the characters later on, stay.
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("-5")), QStringLiteral("-5"));
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("+2.5")), QStringLiteral("+2.5"));
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("-1e3")), QStringLiteral("-1e3"));
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("a=b")), QStringLiteral("a=b"));
    EXPECT_EQ(CsvWriter::cell(QStringLiteral("'quoted")), QStringLiteral("'quoted"));
}

TEST(CsvFormulaGuard, UnguardGivesBackEveryCell)
{
    // The cells include some that guard leaves alone but that start with an apostrophe, such as
    // 'abc: unguard must not strip what guard did not add.
    for (const char* cell : {"=1+1", "+x", "-", "@", "-5", "'=x", "''@y", "'", "'abc", "plain", "", "a'=b", "-2+3"}) {
        const QString original = QString::fromUtf8(cell);
        EXPECT_EQ(CsvFormulaGuard::unguard(CsvFormulaGuard::guard(original)), original) << cell;
    }
}

TEST(CsvWriter, WhatItWritesReadsBack)
{
    // The line end inside a cell is a plain LF on purpose: the reader turns CR and CR LF within
    // quotes into LF, so those would not come back unchanged.
    const Rows rows{{"id", "name", "note"}, {"1", "Cola, 1 L", "say \"hi\""}, {"2", "two\nlines", ""}};
    const QString text = CsvWriter::table(rows[0], {rows[1], rows[2]});
    EXPECT_EQ(CsvReader::read(text), rows);
}
