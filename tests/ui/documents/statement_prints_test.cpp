/*
 * Makes partner statements as PDFs, sends them through StatementPrints to a print dialog double,
 * and reads the results back. The JSON helpers build sections of numbered lines, the fixture's
 * print() waits for the end callback and returns the snack text, and the double keeps the requests
 * it got, so a test can compare what the user is told with the text, page sizes and word positions
 * in the PDF. The double's answer is set beforehand to play a print that succeeds, is cancelled or
 * fails. The last test calls the title and amount helpers directly.
 */
#include "ui/documents/statement_prints.h"
#include "core/common/pos_error.h"
#include "core/documents/documents_services.h"
#include "core/printing/pdf_pages.h"
#include "support/fake_print_dialogs.h"
#include "support/printed_text.h"
#include "support/test_graph.h"
#include "ui/widgets/snack_bar.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Partner statements made and handed to the print dialog: a long one flows
// over pages, the labels and the title follow the language, and the screen
// is told how the print went.
namespace {

// Lines differ in their number alone, so a test can find a given one by its entry name and count
// them all by the text they share.
Json statementLine(int i)
{
    return Json{{"date", "2024-12-01T10:00:00"},
                {"entry_name", QStringLiteral("INV/%1").arg(i).toStdString()},
                {"account_code", "1100"},
                {"label", "Sale"},
                {"debit", 1.5},
                {"credit", 0}};
}

// A null partner leaves the name out of the section, which the Arabic test uses to get the label
// for an unknown one. Lines are numbered from 1.
Json statementSection(const char* partner, double balance, int lines)
{
    Json section{{"partner_id", 3}, {"balance", balance}, {"lines", Json::array()}};
    if (partner) section["partner_name"] = partner;
    for (int i = 1; i <= lines; ++i) section["lines"].push_back(statementLine(i));
    return section;
}

class StatementPrintsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Name and address open the text of the printed statement, where the tests below expect
        // them.
        graph.settings.setBusinessName(QStringLiteral("Vaxel Cafe"));
        graph.settings.setBusinessAddress(QStringLiteral("12 Nile St"));
        over.resize(600, 400);
        over.show();
    }

    // Prints through the dialog double and waits for the end; the snack bar's text.
    QString print(StatementPrints& prints, StatementPrints::Statement statement)
    {
        bool ended = false;
        prints.print(&over, std::move(statement), [&] { ended = true; });
        // The end is reported through the callback, so the event loop has to run until then. The
        // long limit leaves room for the statement of 3000 lines.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 30000));
        SnackBar* snack = SnackBar::current(&over);
        return snack ? snack->text() : QString();
    }

    TestGraph<DocumentsServices> graph;
    FakePrintDialogs dialogs;
    QWidget over;
};

TEST_F(StatementPrintsTest, ALongStatementFlowsOverPagesToTheDialog)
{
    StatementPrints prints(graph.reports, dialogs);
    // A missing start date is printed as "Start", so the period reads "Start - 31/12/2024". The
    // balance -1234.5 comes out as "-1,234.50".
    const QString said = print(prints, {{statementSection("Nour Trading", -1234.5, 3000)},
                                        std::nullopt,
                                        QDate(2024, 12, 31),
                                        "en",
                                        QStringLiteral("Customer Statement")});
    EXPECT_EQ(said, "Statement sent to printer");
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].jobName, "Customer Statement");
    const QByteArray& pdf = dialogs.requests[0].pdf;
    const PdfPages pages(pdf);
    EXPECT_GT(pages.count(), 20);
    // Pages count from 0, so this is the second one: pages made by overflow must be A4 too, 210 by
    // 297 mm or 595.28 by 841.89 points.
    EXPECT_NEAR(pages.pageSize(1).width(), 595.28, 0.5);
    EXPECT_NEAR(pages.pageSize(1).height(), 841.89, 0.5);
    const QString text = PrintedText::of(pdf);
    EXPECT_TRUE(
        text.startsWith("Vaxel Cafe 12 Nile St Customer Statement Period: Start - 31/12/2024 Nour Trading "
                        "Balance: -1,234.50 Date Entry Account Notes Debit Credit "
                        "01/12/2024 INV/1 1100 Sale 1.50 0.00"))
        << text.left(300).toStdString();
    EXPECT_TRUE(text.contains("INV/3000 1100 Sale 1.50 0.00"));
    // A row at a time: every line is there once, none cut by a page's end.
    EXPECT_EQ(text.count(QStringLiteral(" Sale 1.50 0.00")), 3000);
    PrintedText::savePicture(pages.render(0, 100), QStringLiteral("partner_statement_pdf_en"));
    PrintedText::savePicture(pages.render(pages.count() - 1, 100), QStringLiteral("partner_statement_pdf_en_last"));
}

TEST_F(StatementPrintsTest, AnArabicStatementHasItsTitleAndLabelsAndRightAlignedCells)
{
    StatementPrints prints(graph.reports, dialogs);
    // The mirror of the English case: the start is given and the end is missing, so the period
    // closes with the word for "end". Twelve lines give entry names of different widths, needed
    // for the alignment check below.
    print(prints, {{statementSection(nullptr, 20, 12)},
                   QDate(2024, 1, 1),
                   std::nullopt,
                   "ar",
                   QStringLiteral("Customer Statement")});
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const QByteArray& pdf = dialogs.requests[0].pdf;
    const QString text = PrintedText::of(pdf);
    for (const char* word : {"كشف حساب عميل", "الفترة", "01/01/2024", "النهاية", "غير معروف", "الرصيد", "مدين", "دائن"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " in " << text.toStdString();
    const auto words = PrintedText::words(pdf);
    const QRectF short1 = PrintedText::boxOf(words, QStringLiteral("INV/1"));
    const QRectF long12 = PrintedText::boxOf(words, QStringLiteral("INV/12"));
    const QRectF date = PrintedText::boxOfRightToLeft(words, QStringLiteral("التاريخ"));
    const QRectF credit = PrintedText::boxOfRightToLeft(words, QStringLiteral("دائن"));
    // An empty box would make the comparisons below meaningless, so the test stops here if a word
    // was not located.
    ASSERT_FALSE(short1.isEmpty() || long12.isEmpty() || date.isEmpty() || credit.isEmpty());
    // INV/1 is narrower than INV/12. Equal right edges together with a left edge further right for
    // the shorter name can only come from right alignment.
    EXPECT_NEAR(short1.right(), long12.right(), 0.5) << "the cells are right-aligned";
    EXPECT_GT(short1.left(), long12.left());
    // The columns run from right to left in Arabic: the date, first in the English header, lies to
    // the right of the credit, which is last there.
    EXPECT_GT(date.left(), credit.right()) << "the date column at the right edge";
    PrintedText::savePicture(PdfPages(pdf).render(0, 100), QStringLiteral("partner_statement_pdf_ar"));
}

TEST_F(StatementPrintsTest, TheScreenIsToldHowThePrintWent)
{
    const struct {
        PrintDialogs::Result answer;
        const char* said;
    } cases[] = {{PrintDialogs::Result::printed(), "Statement sent to printer"},
                 {PrintDialogs::Result::cancelled(), "Printing cancelled"},
                 {PrintDialogs::Result::failed(QStringLiteral("The printer is out of paper")),
                  "Error: The printer is out of paper"}};
    StatementPrints prints(graph.reports, dialogs);
    for (const auto& c : cases) {
        // The double gives this answer to the next request, so one StatementPrints goes through
        // all three outcomes and the requests add up to three.
        dialogs.answer = c.answer;
        EXPECT_EQ(print(prints, {{}, std::nullopt, std::nullopt, "en", QStringLiteral("Supplier Statement")}),
                  QString::fromUtf8(c.said));
    }
    // An empty statement: the header and the title only.
    const QString text = PrintedText::of(dialogs.requests.back().pdf);
    // With both dates missing the period line is left out altogether, not printed with open ends.
    EXPECT_EQ(text, "Vaxel Cafe 12 Nile St Supplier Statement");

    // A statement that cannot be made never reaches the dialog.
    Json noBalance = statementSection("Nour", 0, 1);
    // The balance is required: without it the statement fails while being made, and the reason
    // reaches the snack after "Error: ".
    noBalance.erase("balance");
    EXPECT_EQ(print(prints, {{noBalance}, std::nullopt, std::nullopt, "en", QStringLiteral("Supplier Statement")}),
              "Error: The statement has no balance");
    // An unsupported language is an error as well, not a fall back to English.
    EXPECT_TRUE(print(prints, {{}, std::nullopt, std::nullopt, "fr", QStringLiteral("Supplier Statement")})
                    .startsWith("Error: "));
    // Still the three of the loop above; neither failed statement added a request.
    EXPECT_EQ(dialogs.requests.size(), 3u);
}

TEST_F(StatementPrintsTest, WithoutItsFontsAnEnglishStatementIsSetInHelveticaAndAnArabicOneFailsSayingSo)
{
    // The font loader throws when it is asked for the families, which plays an installation with a
    // damaged font file.
    PdfReportService noFonts(graph.settings, []() -> ReceiptFonts::Families {
        throw PosError(QStringLiteral("Amiri-Regular.ttf is unreadable"));
    });
    // English text can do without the loaded fonts, so the same failure does not stop this
    // statement.
    const QByteArray english = noFonts.generateStatementPdf({statementSection("Nour", 5, 2)}, std::nullopt, "en",
                                                            QStringLiteral("Partner Ledger"), std::nullopt);
    EXPECT_TRUE(PrintedText::of(english).contains("Nour Balance: 5.00"));

    StatementPrints prints(noFonts, dialogs);
    // Arabic needs its font, so here the failure comes through: the message names the consequence
    // first and then carries the loader's own text.
    EXPECT_EQ(
        print(prints,
              {{statementSection("Nour", 5, 2)}, std::nullopt, std::nullopt, "ar", QStringLiteral("Partner Ledger")}),
        "Error: The Arabic statement cannot be made without its Arabic font: Amiri-Regular.ttf is unreadable");
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST(StatementTitles, AnEnglishTitleBecomesItsArabicNameOnlyInArabic)
{
    EXPECT_EQ(PdfReportService::titleIn("ar", "Customer Statement"), QStringLiteral("كشف حساب عميل"));
    // The match does not need the exact title: "supplier statement" in small letters after another
    // word is still recognised.
    EXPECT_EQ(PdfReportService::titleIn("ar", "My supplier statement"), QStringLiteral("كشف حساب مورد"));
    EXPECT_EQ(PdfReportService::titleIn("ar", "Partner Ledger"), QStringLiteral("أستاذ المساعد"));
    // A title already in Arabic matches none of the English ones and is passed through unchanged.
    EXPECT_EQ(PdfReportService::titleIn("ar", QStringLiteral("دفتر أستاذ الشركاء")),
              QStringLiteral("دفتر أستاذ الشركاء"));
    // For English nothing is translated in either direction, so an Arabic title stays as it is.
    EXPECT_EQ(PdfReportService::titleIn("en", QStringLiteral("كشف")), QStringLiteral("كشف"));
    EXPECT_EQ(PdfReportService::titleIn("en", "Customer Statement"), "Customer Statement");
    // Amounts get two decimals and a comma between thousands, with the minus sign in front.
    EXPECT_EQ(PdfReportService::amount(-1234.5), "-1,234.50");
    EXPECT_EQ(PdfReportService::amount(1234567), "1,234,567.00");
}

}  // namespace
