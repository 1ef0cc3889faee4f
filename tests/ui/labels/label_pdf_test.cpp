/*
 * These tests make label PDFs through the label service and check the bytes by reading them back,
 * so layout, barcode and wording are judged on the finished page and not on the drawing calls.
 * Most go through pdfOf with a variation of tea(); PdfPages then gives page sizes and pictures,
 * PrintedText the words and their places, and decodedLabel the barcode. The geometry test skips
 * the PDF and checks the measurements directly, and the font test builds its own service so that
 * it can make loading fail. Refusals are expected as PosError, with the reason in its message.
 */
#include "core/common/pos_error.h"
#include "core/labels/barcode_label_geometry.h"
#include "core/labels/barcode_label_service.h"
#include "core/labels/labels_services.h"
#include "core/printing/pdf_pages.h"
#include "support/printed_text.h"
#include "support/test_graph.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

// The label PDF read back: its pages' sizes through poppler, its barcode
// decoded from the rendered page by zbarimg, and its words.
namespace {

// What zbarimg reads from the picture: each code as "<symbology>:<text>",
// one a line.
QString decodedLabel(const QImage& image)
{
    // Problems with the tool come back as the returned text, so the caller's comparison fails and
    // prints the cause in place of a decoded barcode.
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty()) return QStringLiteral("zbarimg is missing: install zbar-tools (scripts/install-deps.sh)");
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("label.png"));
    image.save(file);
    // Declared after the folder so that it is destroyed first: on a timeout the process is ended
    // before the picture it reads is deleted with the folder.
    QProcess process;
    process.start(zbarimg, {QStringLiteral("--quiet"), file});
    if (!process.waitForFinished(30000)) return QStringLiteral("zbarimg did not finish");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

class LabelPdfTest : public ::testing::Test {
protected:
    TestGraph<LabelsServices> graph;

    // The barcode is a complete EAN-13. Its first twelve digits weigh 6+2+2+4+6+8 = 28 plus 3 x
    // (2+1+3+5+7+9) = 81, together 109, so the check digit is 1. Tests that select EAN13 without
    // changing the text depend on this.
    static BarcodeLabel tea()
    {
        BarcodeLabel label;
        label.barcode = QStringLiteral("6221234567891");
        label.companyName = QStringLiteral("Vaxel Cafe");
        label.companyPhone = QStringLiteral("0100 200 300");
        label.currencySymbol = QStringLiteral("SAR");
        label.price = 12.5;
        label.productName = QStringLiteral("Green Tea");
        return label;
    }

    QByteArray pdfOf(const BarcodeLabel& label, int copies, const BarcodeLabelSettings& settings = {})
    {
        return graph.labels.generateLabelPdf(label, copies, settings);
    }
};

}  // namespace

TEST_F(LabelPdfTest, PagesHaveTheLabelsSizeOnePerCopy)
{
    struct Case {
        const char* labelSize;
        int copies;
        double widthMm;
    };
    // A millimetre is 72 / 25.4, about 2.83465, points. The page is 25 mm high for each size here,
    // and both "25x50" and "30x60" give a page 49 mm wide, about 138.9 points; "25x25" gives 25
    // mm, about 70.9 points.
    const std::vector<Case> cases = {{"25x25", 3, 25}, {"25x50", 1, 49}, {"30x60", 2, 49}};
    for (const auto& c : cases) {
        BarcodeLabelSettings settings;
        settings.labelSize = QString::fromLatin1(c.labelSize);
        const PdfPages pages(pdfOf(tea(), c.copies, settings));
        // Stops the test on a wrong count, because the loop below asks for the size of every
        // expected page by its index.
        ASSERT_EQ(pages.count(), c.copies) << c.labelSize;
        for (int i = 0; i < c.copies; ++i) {
            EXPECT_NEAR(pages.pageSize(i).width(), c.widthMm * 2.83465, 0.5) << c.labelSize;
            EXPECT_NEAR(pages.pageSize(i).height(), 25 * 2.83465, 0.5) << c.labelSize;
        }
    }
    // No copies means no bytes at all, not an error and not a document without pages. Callers have
    // to check for this before they open the result.
    EXPECT_TRUE(pdfOf(tea(), 0).isEmpty());
}

TEST_F(LabelPdfTest, TheGeometryFollowsTheSizeAndTheBarcodeHeight)
{
    // The second argument is the barcode's share of the 25 mm label height in percent: 40 gives 10
    // mm, 60 gives 15 mm and 20 gives 5 mm. The barcode's width depends on the size only and is 4
    // mm less than the page: 45 of 49 mm, or 21 of 25 mm. The price is also set smaller on the
    // square label, 8 against 10.
    const auto wide = BarcodeLabelGeometry::of(QStringLiteral("25x50"), 40);
    EXPECT_NEAR(wide.barcodeWidth, 45 * 2.83465, 1e-9);
    EXPECT_NEAR(wide.barcodeHeight, 10 * 2.83465, 1e-9);
    EXPECT_EQ(wide.companySize(), 7);
    EXPECT_EQ(wide.priceSize(), 10);
    const auto square = BarcodeLabelGeometry::of(QStringLiteral("25x25"), 60);
    EXPECT_NEAR(square.barcodeWidth, 21 * 2.83465, 1e-9);
    EXPECT_NEAR(square.barcodeHeight, 15 * 2.83465, 1e-9);
    EXPECT_EQ(square.priceSize(), 8);
    EXPECT_NEAR(BarcodeLabelGeometry::of(QStringLiteral("25x25"), 20).barcodeHeight, 5 * 2.83465, 1e-9);
}

TEST_F(LabelPdfTest, EveryFormatsBarcodeDecodesFromThePrintedPage)
{
    struct Case {
        const char* format;
        const char* text;
        const char* decoded;
    };
    // The expected text shows what the service does with its input. Twelve EAN-13 digits gain the
    // computed check digit 1, while thirteen are taken as they are. The format's name is matched
    // without regard to case, and "QR" ends up as a Code 128 barcode.
    const std::vector<Case> cases = {
        {"EAN13", "622123456789", "EAN-13:6221234567891"},
        {"ean13", "6221234567891", "EAN-13:6221234567891"},
        {"EAN8", "96385074", "EAN-8:96385074"},
        {"CODE39", "TEA-42", "CODE-39:TEA-42"},
        {"CODE93", "TEA42", "CODE-93:TEA42"},
        {"CODE128", "Tea-0042", "CODE-128:Tea-0042"},
        {"QR", "Tea-0042", "CODE-128:Tea-0042"},
    };
    for (const auto& c : cases) {
        // The narrow label leaves only 21 mm for the bars against 45 mm on the wide one, so each
        // format has to stay readable at both widths.
        for (const char* size : {"25x50", "25x25"}) {
            BarcodeLabelSettings settings;
            settings.barcodeFormat = QString::fromLatin1(c.format);
            settings.labelSize = QString::fromLatin1(size);
            BarcodeLabel label = tea();
            label.barcode = QString::fromLatin1(c.text);
            const QImage page = PdfPages(pdfOf(label, 1, settings)).render(0, 600);
            EXPECT_EQ(decodedLabel(page).toStdString(), c.decoded) << c.format << " " << size;
        }
    }
    BarcodeLabelSettings settings;
    settings.barcodeFormat = QStringLiteral("EAN13");
    PrintedText::savePicture(PdfPages(pdfOf(tea(), 1, settings)).render(0, 600), QStringLiteral("label_ean13"));
}

TEST_F(LabelPdfTest, ATextTheSymbologyRefusesFailsTheDocumentWithTheReason)
{
    struct Case {
        const char* format;
        const char* text;
        const char* reason;
    };
    // Each text breaks one rule. "62212345ABCD9" has a valid length of 13, so only its letters can
    // be refused; "6221234567890" has the right length and digits, but its check digit should be 1
    // and not 0. The length messages also name the number of characters found.
    const std::vector<Case> cases = {
        {"EAN13", "62212345ABCD9", "Invalid character in data"},
        {"EAN13", "12345", "Invalid length for EAN-13: 12 or 13 digits, found 5"},
        {"EAN13", "6221234567890", "Invalid check digit"},
        {"EAN8", "6221234567891", "Invalid length for EAN-8: 7 or 8 digits, found 13"},
        {"CODE39", "tea~", "Invalid character in data"},
    };
    for (const auto& c : cases) {
        BarcodeLabelSettings settings;
        settings.barcodeFormat = QString::fromLatin1(c.format);
        BarcodeLabel label = tea();
        label.barcode = QString::fromLatin1(c.text);
        try {
            pdfOf(label, 1, settings);
            // Reached only if no exception was thrown. Only PosError is caught below, so an
            // exception of another type also fails the test.
            ADD_FAILURE() << c.format << " " << c.text << " made a document";
        } catch (const PosError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromLatin1(c.reason), Qt::CaseInsensitive))
                << c.format << " " << c.text << ": " << e.what();
        }
    }
}

TEST_F(LabelPdfTest, TheContentSwitchesDecideWhatTheLabelSays)
{
    struct Case {
        bool number, company, phone, product;
        bool showsName, showsPhone, showsDigits, showsProduct;
    };
    // The first four values are the switches and the last four what must be on the page. They
    // differ in the third row only, where the telephone is switched on but the company name is
    // off.
    const std::vector<Case> cases = {
        {true, true, false, true, true, false, true, true},
        {true, true, true, true, true, true, true, true},
        {false, false, true, true, false, false, false, true},  // no telephone without the name
        {false, false, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        BarcodeLabelSettings settings;
        settings.showBarcodeNumber = c.number;
        settings.showCompanyName = c.company;
        settings.showCompanyPhone = c.phone;
        settings.showProductName = c.product;
        const QString text = PrintedText::of(pdfOf(tea(), 1, settings));
        const std::string shown = text.toStdString();
        EXPECT_EQ(text.contains("Vaxel Cafe"), c.showsName) << shown;
        EXPECT_EQ(text.contains("0100 200 300"), c.showsPhone) << shown;
        EXPECT_EQ(text.contains("6221234567891"), c.showsDigits) << shown;
        EXPECT_EQ(text.contains("Green Tea"), c.showsProduct) << shown;
        // The price has no switch and is expected in every row, with two decimals: 12.5 becomes
        // "12.50".
        EXPECT_TRUE(text.contains("SAR 12.50")) << shown;
        // With everything but the price off, the whole text is compared, which also catches stray
        // words that the separate checks would not look for.
        if (!c.number && !c.company && !c.product) {
            EXPECT_EQ(text, "SAR 12.50");
        }
    }
    BarcodeLabel free = tea();
    // A price of zero is still a price: it is printed as "0.00" and not left out.
    free.price = 0;
    free.currencySymbol = QStringLiteral("EGP");
    EXPECT_TRUE(PrintedText::of(pdfOf(free, 1)).contains("EGP 0.00"));
}

TEST_F(LabelPdfTest, AnArabicProductNameIsJoinedAndRunsRightToLeft)
{
    BarcodeLabel label = tea();
    label.productName = QStringLiteral("شاي أخضر");
    label.companyName = QStringLiteral("مقهى فاكسل");
    const QByteArray pdf = pdfOf(label, 1);
    const QString text = PrintedText::of(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("شاي"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("أخضر"))) << text.toStdString();
    // Read straight from poppler, the page holds the letters as they were drawn. Codes from 0xFE70
    // up include the Arabic presentation forms, the shapes letters take when joined, so finding
    // one shows that the name was shaped before drawing. The plain letters found above could not
    // show that.
    const auto document = Poppler::Document::loadFromData(pdf);
    const QString raw = document->page(0)->text(QRectF());
    EXPECT_TRUE(std::any_of(raw.begin(), raw.end(), [](QChar c) { return c.unicode() >= 0xFE70; }));
    // The name runs right to left: its first letter stands right of its
    // last (poppler gives each joined letter as a word of its own).
    const auto words = PrintedText::words(pdf);
    const QRectF first = PrintedText::boxOf(words, QStringLiteral("ش"));
    const QRectF last = PrintedText::boxOf(words, QStringLiteral("ر"));
    // A letter that was not found has an empty box, which would make the comparison of positions
    // meaningless.
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(last.isEmpty());
    EXPECT_GT(first.left(), last.left());
    PrintedText::savePicture(PdfPages(pdf).render(0, 600), QStringLiteral("label_arabic"));
}

TEST_F(LabelPdfTest, ALongNameGivesWayToThePrice)
{
    BarcodeLabel label = tea();
    label.productName = QStringLiteral("Extra Large Premium Organic Jasmine Green Tea With Honey");
    BarcodeLabelSettings settings;
    settings.labelSize = QStringLiteral("25x25");
    const QByteArray pdf = pdfOf(label, 1, settings);
    const auto words = PrintedText::words(pdf);
    const QRectF price = PrintedText::boxOf(words, QStringLiteral("12.50"));
    ASSERT_FALSE(price.isEmpty()) << PrintedText::of(pdf).toStdString();
    // The name is far too long for a line on the 25 mm label. The price must still be found and
    // must end within the page's right edge, at about 70.9 points, so it is the name that gives up
    // room.
    EXPECT_LE(price.right(), 25 * 2.83465);
    PrintedText::savePicture(PdfPages(pdf).render(0, 600), QStringLiteral("label_long_name"));
}

TEST_F(LabelPdfTest, FontsThatCannotBeLoadedFailTheLabelAndAreTriedAgain)
{
    int calls = 0;
    // The loader passed in replaces the service's usual source of fonts. It counts its calls and
    // throws on the first one only; the counter is captured by reference, so it has to outlive the
    // service's use of the loader.
    BarcodeLabelService service(graph.settings, graph.networkPrinters, graph.printBridge, [&calls] {
        if (++calls == 1) throw PosError(QStringLiteral("Amiri-Bold.ttf is unreadable"));
        return ReceiptFonts::load();
    });
    try {
        service.generateLabelPdf(tea(), 1, {});
        ADD_FAILURE() << "made a document";
    } catch (const PosError& e) {
        EXPECT_STREQ(e.what(), "Failed to load label fonts: Amiri-Bold.ttf is unreadable");
    }
    EXPECT_EQ(PdfPages(service.generateLabelPdf(tea(), 1, {})).count(), 1);
    service.generateLabelPdf(tea(), 1, {});
    // Three documents were asked for but the loader ran twice: the failure was not remembered, so
    // the second request tried again, and the third reused the fonts that the second had loaded.
    EXPECT_EQ(calls, 2);
}
