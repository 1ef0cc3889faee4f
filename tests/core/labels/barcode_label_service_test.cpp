/*
 * Checks label printing from the stored settings to the bytes a printer receives. The fixture
 * gives each test its own service graph: settings go through the preferences store and printers
 * through the printer table, then both are read back by the label service. Printing tests send a
 * sample label to a fake printer on the loopback address and compare the bytes or the logged
 * failure. The last test needs no graph, as it feeds settings and a printer list straight to the
 * rule that chooses between direct printing and the other way.
 */
#include "core/labels/barcode_label_service.h"
#include "core/common/preferences_store.h"
#include "core/labels/label_print_route.h"
#include "core/labels/labels_services.h"
#include "core/printing/network_printer_service.h"
#include "support/fake_network_printer.h"
#include "support/log_capture.h"
#include "support/recording_print_bridge.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The label settings in the preferences store, the printer lists the label
// screens offer, and direct printing against a printer listening on
// 127.0.0.1.
namespace {

class LabelServiceTest : public ::testing::Test {
protected:
    TestGraph<LabelsServices> graph;
    // Refers into the graph, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    BarcodeLabelService& labels = graph.labels;

    // The label the byte checks are built on. Its price of 12.5 must print as "SAR 12.50", and its
    // phone number must not appear in direct printing.
    static BarcodeLabel tea()
    {
        BarcodeLabel label;
        label.barcode = QStringLiteral("6221234567890");
        label.companyName = QStringLiteral("Vaxel Cafe");
        label.companyPhone = QStringLiteral("0100 200 300");
        label.currencySymbol = QStringLiteral("SAR");
        label.price = 12.5;
        label.productName = QStringLiteral("Green Tea");
        return label;
    }

    int addPrinter(const QString& name, int port, bool active)
    {
        NetworkPrinter p;
        p.name = name;
        p.ipAddress = QStringLiteral("127.0.0.1");
        p.port = port;
        p.isActive = active;
        return graph.networkPrinters.createPrinter(p);
    }
};

// Takes numbers so that control codes, letters and zero bytes can stand in one list. A plain
// string literal would end at its first zero, as in the "bold off" command.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

// ESC a 1, ESC E bold, GS ! size, the text, LF.
QByteArray centredLine(const QByteArray& text, bool bold, bool doubleSize = false)
{
    // Every line states its alignment, weight and size in full, so no style carries over from the
    // line before. Size 0x11 doubles both width and height.
    return bytesOf({0x1B, 'a', 1, 0x1B, 'E', bold ? 1 : 0, 0x1D, '!', doubleSize ? 0x11 : 0}) + text + '\n';
}

}  // namespace

TEST_F(LabelServiceTest, NothingStoredGivesTheDefaults)
{
    const BarcodeLabelSettings s = labels.getLabelSettings();
    EXPECT_EQ(s.labelSize, "25x50");
    EXPECT_TRUE(s.showBarcodeNumber);
    EXPECT_TRUE(s.showCompanyName);
    EXPECT_FALSE(s.showCompanyPhone);
    EXPECT_TRUE(s.showProductName);
    EXPECT_EQ(s.barcodeFormat, "CODE128");
    EXPECT_EQ(s.barcodeHeightPercent, 40);
    EXPECT_EQ(s.defaultPrintMethod, "pdf");
    EXPECT_EQ(s.printerSource, "os");
    EXPECT_EQ(s.defaultPrinterId, std::nullopt);
    EXPECT_EQ(s.printerType, "standard");
    // Comparing with a default-made struct ties the service's fallbacks to the struct's own
    // initial values; a default changed in one place only fails here.
    EXPECT_EQ(s, BarcodeLabelSettings());
}

TEST_F(LabelServiceTest, SavedSettingsReadBackAndNoDefaultPrinterRemovesItsKey)
{
    // Each field differs from its default, so a setting that is not saved or not read back cannot
    // pass unnoticed.
    BarcodeLabelSettings s;
    s.labelSize = QStringLiteral("25x25");
    s.showBarcodeNumber = false;
    s.showCompanyName = false;
    s.showCompanyPhone = true;
    s.showProductName = false;
    s.barcodeFormat = QStringLiteral("EAN13");
    s.barcodeHeightPercent = 55;
    s.defaultPrintMethod = QStringLiteral("direct");
    s.printerSource = QStringLiteral("tesk");
    s.defaultPrinterId = QStringLiteral("3");
    s.printerType = QStringLiteral("thermal");
    labels.saveLabelSettings(s);
    EXPECT_EQ(labels.getLabelSettings(), s);
    EXPECT_TRUE(graph.preferences.contains(QStringLiteral("default_printer_id")));
    // The receipt printer's type is a setting of its own.
    EXPECT_EQ(graph.settings.getPrinterType(), "standard");
    // The height is an int in the settings but is stored as a double under its key, so 55 reads
    // back as 55.0.
    EXPECT_EQ(graph.preferences.getDouble(QStringLiteral("barcode_height_percent")), 55.0);

    // Saving without a default printer must remove the key, not just skip it, or the "3" saved
    // before would come back.
    s.defaultPrinterId.reset();
    labels.saveLabelSettings(s);
    EXPECT_FALSE(graph.preferences.contains(QStringLiteral("default_printer_id")));
    EXPECT_EQ(labels.getLabelSettings(), s);
}

// Neither saving nor reading checks a value against the known sizes and types: "30x60" and "laser"
// return unchanged.
TEST_F(LabelServiceTest, ValuesOutsideTheListsAreKeptAsTheyCome)
{
    BarcodeLabelSettings s;
    s.labelSize = QStringLiteral("30x60");
    s.printerType = QStringLiteral("laser");
    labels.saveLabelSettings(s);
    EXPECT_EQ(labels.getLabelSettings(), s);
}

TEST_F(LabelServiceTest, FormatsMapToTheirSymbologies)
{
    using S = BarcodeBlock::Symbology;
    // Matching ignores case, and a format without a symbology of its own, such as "QR" or the
    // empty string, falls back to Code 128.
    const std::vector<std::pair<const char*, S>> cases = {
        {"EAN13", S::Ean13},   {"ean13", S::Ean13},     {"EAN8", S::Ean8},  {"CODE39", S::Code39},
        {"code93", S::Code93}, {"CODE128", S::Code128}, {"QR", S::Code128}, {"", S::Code128}};
    for (const auto& [format, symbology] : cases)
        EXPECT_EQ(BarcodeLabelService::barcodeType(QString::fromLatin1(format)), symbology) << format;
}

TEST_F(LabelServiceTest, LabelPrintersAreTheActiveNetworkPrintersInTableOrder)
{
    // No printer listens on these ports, and none is needed, since only the table's rows are read.
    addPrinter(QStringLiteral("Bar"), 9100, true);
    addPrinter(QStringLiteral("Off"), 9101, false);
    addPrinter(QStringLiteral("Shelf"), 9102, true);
    std::vector<QString> names;
    for (const auto& p : labels.getTeskPrinters()) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<QString>{"Bar", "Shelf"}));
}

TEST_F(LabelServiceTest, SystemPrintersThatCannotBeListedGiveAnEmptyListAndALine)
{
    RecordingBridge bridge;
    // A service of its own, on the graph's settings and printers, lets the test decide what the
    // system's printer listing returns and when it fails.
    BarcodeLabelService service(graph.settings, graph.networkPrinters, bridge);
    bridge.printers = {{QStringLiteral("Office"), QStringLiteral("office"), true}};
    EXPECT_EQ(service.getSystemPrinters(), bridge.printers);
    bridge.listingFails = true;
    LogCapture log;
    // The failure stays inside the service: the caller gets an empty list, and the reason goes to
    // the log.
    EXPECT_TRUE(service.getSystemPrinters().empty());
    EXPECT_TRUE(log.contains("Error getting system printers: print service unreachable"));
}

TEST_F(LabelServiceTest, TwoCopiesGoOverOneConnectionAsTwoCompleteBlocks)
{
    FakeNetworkPrinter printer;
    printer.start();
    EXPECT_TRUE(labels.printLabelDirect(tea(), 2, QStringLiteral("127.0.0.1"), printer.port(), BarcodeLabelSettings()));
    // The sender may return before the fake printer has read everything. Waiting for the
    // connection to end makes sure the comparison sees all the bytes.
    ASSERT_TRUE(printer.waitForEnded(1, 10s));
    const auto connections = printer.connections();
    ASSERT_EQ(connections.size(), 1u);

    // One copy in order: reset (ESC @), company, product, a feed (ESC d), the barcode as text
    // between bars, its number, a feed, the price in double size, and two more lines of feed. Five
    // line feeds and the cut (GS V) close it. The phone is absent because its switch is off by
    // default.
    const QByteArray block = bytesOf({0x1B, '@'}) + centredLine("Vaxel Cafe", true) + centredLine("Green Tea", true) +
                             bytesOf({0x1B, 'd', 1}) + centredLine("|||| 6221234567890 ||||", true) +
                             centredLine("6221234567890", false) + bytesOf({0x1B, 'd', 1}) +
                             centredLine("SAR 12.50", true, true) + bytesOf({0x1B, 'd', 2}) +
                             bytesOf({0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1D, 'V', '0'});
    // The second copy repeats the reset and the cut, so each label comes off as a separate piece
    // and does not depend on the state the first one left.
    EXPECT_EQ(connections[0].bytes, block + block);
}

TEST_F(LabelServiceTest, DirectTextLeavesOutWhatItsSwitchesTurnOff)
{
    BarcodeLabelSettings off;
    off.showCompanyName = false;
    off.showProductName = false;
    off.showBarcodeNumber = false;
    off.showCompanyPhone = true;  // never printed directly
    const QByteArray bytes = BarcodeLabelService::directBytes(tea(), 1, off);
    EXPECT_FALSE(bytes.contains("Vaxel Cafe"));
    EXPECT_FALSE(bytes.contains("Green Tea"));
    EXPECT_FALSE(bytes.contains("0100"));
    // With the default settings the number would occur twice, once between the bars and once on
    // its own line; the switch removes only the second.
    EXPECT_EQ(bytes.count("6221234567890"), 1);  // only inside the bars' text
    // The feed directly follows the reset, so lines that are turned off leave no blank line
    // behind.
    EXPECT_TRUE(bytes.startsWith(bytesOf({0x1B, '@', 0x1B, 'd', 1})));
    // Curly quotes and dashes print in their plain forms.
    BarcodeLabel quoted = tea();
    // The apostrophe, both quotation marks and the dash each become one plain character, while the
    // ellipsis becomes three dots.
    quoted.productName = QStringLiteral("Tom\u2019s \u201cBest\u201d \u2013 1kg\u2026");
    EXPECT_TRUE(
        BarcodeLabelService::directBytes(quoted, 1, BarcodeLabelSettings()).contains("Tom's \"Best\" - 1kg..."));
}

// Both failures return false and log a reason. The Arabic name fails although a printer is
// listening, and that printer sees no connection, so the text has to be encoded before the
// connection is opened.
TEST_F(LabelServiceTest, DirectPrintingFailsWithNothingSent)
{
    struct Case {
        const char* name;
        QString productName;
        bool listening;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"an Arabic name", QStringLiteral("شاي أخضر"), true, "Error printing label directly: The character"},
        {"nothing listening", QStringLiteral("Green Tea"), false, "Error printing label directly: Connection refused"},
    };
    for (const auto& c : cases) {
        FakeNetworkPrinter printer;
        printer.start();
        // In the refused case the fake printer still runs but is not addressed, so its list of
        // connections stays empty.
        const int port = c.listening ? printer.port() : FakeNetworkPrinter::closedPort();
        BarcodeLabel label = tea();
        label.productName = c.productName;
        LogCapture log;
        EXPECT_FALSE(labels.printLabelDirect(label, 2, QStringLiteral("127.0.0.1"), port, BarcodeLabelSettings()))
            << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
        EXPECT_TRUE(printer.connections().empty()) << c.name;
    }
}

// The route is decided in steps: method and type must be "direct" and "thermal", then the source
// must be "tesk", then a printer must exist. Failing the first step gives a route that is not
// direct and has no error; failing a later one stays direct but carries an error and no printer.
TEST(LabelPrintRouteTest, DirectOnlyForDirectAndThermalToAListedNetworkPrinter)
{
    const auto printer = [](int id, const char* name) {
        NetworkPrinter p;
        p.id = id;
        p.name = QString::fromLatin1(name);
        return p;
    };
    const std::vector<NetworkPrinter> two = {printer(4, "Bar"), printer(7, "Shelf")};
    struct Case {
        const char* method;
        const char* type;
        const char* source;
        // The stored id is text while a printer's id is a number: "7" finds Shelf. With no id, or
        // one no printer has, such as "99", the first printer is taken.
        std::optional<QString> defaultId;
        bool withPrinters;
        bool direct;
        const char* printerName;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"pdf", "thermal", "tesk", std::nullopt, true, false, "", ""},
        {"direct", "standard", "tesk", std::nullopt, true, false, "", ""},
        {"direct", "laser", "tesk", std::nullopt, true, false, "", ""},
        {"direct", "thermal", "os", std::nullopt, true, true, "", "Direct thermal printing requires TESK printers"},
        {"direct", "thermal", "tesk", std::nullopt, false, true, "", "No TESK printers available"},
        {"direct", "thermal", "tesk", std::nullopt, true, true, "Bar", ""},
        {"direct", "thermal", "tesk", QStringLiteral("7"), true, true, "Shelf", ""},
        {"direct", "thermal", "tesk", QStringLiteral("99"), true, true, "Bar", ""},
    };
    for (const auto& c : cases) {
        BarcodeLabelSettings s;
        s.defaultPrintMethod = QString::fromLatin1(c.method);
        s.printerType = QString::fromLatin1(c.type);
        s.printerSource = QString::fromLatin1(c.source);
        s.defaultPrinterId = c.defaultId;
        const LabelPrintRoute route = LabelPrintRoute::of(s, c.withPrinters ? two : std::vector<NetworkPrinter>{});
        const std::string what = std::string(c.method) + "/" + c.type + "/" + c.source;
        EXPECT_EQ(route.direct, c.direct) << what;
        EXPECT_EQ(route.error, QString::fromLatin1(c.error)) << what;
        // A route without a printer counts as an empty name, which matches the empty strings in
        // the table because a null QString equals an empty one.
        EXPECT_EQ(route.printer ? route.printer->name : QString(), QString::fromLatin1(c.printerName)) << what;
    }
}
