/*
 * Keeps the table of network printers and sends ESC/POS bytes to a printer over TCP. Lookups go
 * through one tolerant read that turns a failure into an empty list, whereas changes read the rows
 * again inside a store unit and stop before writing if one cannot be read. Raw jobs and the test
 * print share one send sequence, and their exceptions end as a logged failure result. The test
 * print lays out a PDF, renders it to pages and turns these into a raster job before it connects.
 */
#include "core/printing/network_printer_service.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/esc_pos_raster.h"
#include "core/printing/pdf_pages.h"
#include "core/printing/print_activity.h"
#include "core/printing/receipt_document.h"
#include "core/printing/receipt_fonts.h"
#include "core/printing/receipt_rows.h"
#include "core/printing/rule_block.h"
#include "core/printing/space_block.h"
#include "core/printing/tcp_connection.h"
#include "core/printing/text_block.h"

NetworkPrinterService& NetworkPrinterService::instance() { return SharedInstance<NetworkPrinterService>::get(); }

NetworkPrinterService::NetworkPrinterService(SimpleDatabaseService& store) : store_(store) {}

std::vector<NetworkPrinter> NetworkPrinterService::readRecords(const std::vector<Json>& rows)
{
    std::vector<NetworkPrinter> records;
    records.reserve(rows.size());
    // fromMap throws on a bad row and nothing is caught here, so one such row fails the whole
    // read. The change methods rely on this and call it even where they ignore the records.
    for (const auto& row : rows) records.push_back(NetworkPrinter::fromMap(row));
    return records;
}

std::vector<NetworkPrinter> NetworkPrinterService::getAllPrinters()
{
    try {
        return readRecords(store_.readTable(kTable));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Network printers table not found, returning empty list: ") + PosError::messageOf(e));
        return {};
    }
}

std::vector<NetworkPrinter> NetworkPrinterService::getActivePrinters()
{
    std::vector<NetworkPrinter> active;
    // A failed read looks the same as an empty registry here, and getPrinterById then reports the
    // printer as not found.
    for (auto& printer : getAllPrinters()) {
        if (printer.isActive) active.push_back(std::move(printer));
    }
    return active;
}

std::optional<NetworkPrinter> NetworkPrinterService::getPrinterById(int id)
{
    for (auto& printer : getAllPrinters()) {
        // The first match in stored order wins, and a record without an id equals no number.
        // Moving is fine because the list is this call's own copy.
        if (printer.id == id) return std::move(printer);
    }
    return std::nullopt;
}

int NetworkPrinterService::createPrinter(const NetworkPrinter& printer)
{
    // The id is computed and the row appended in the same unit, so another creation cannot take
    // the same number in between. Rows with ids 1 and 4 give 5.
    return store_.inUnit({kTable}, [&](StoreUnit& unit) {
        auto& table = unit.table(kTable);
        const auto rows = table.all();
        readRecords(rows);  // a table with a row that cannot be read is not written
        const int id = static_cast<int>(RecordIds::nextId(rows, RecordIds::Rule::intsOnly));
        const QDateTime now = Clock::now();
        table.append(printer.copyWith(id, now, now).toMap());
        return id;
    });
}

bool NetworkPrinterService::updatePrinter(int id, const NetworkPrinter& printer)
{
    // Tells a failed read from a failed write in the handler below: the first becomes false, the
    // second must reach the caller. It lives outside the unit so that it is still readable after
    // an exception has left the unit.
    bool readDone = false;
    try {
        return store_.inUnit({kTable}, [&](StoreUnit& unit) {
            auto& table = unit.table(kTable);
            const auto records = readRecords(table.all());
            readDone = true;
            const bool known = std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.id == id; });
            // An unknown id stops at the first operand, so replace is not called and the result is
            // false.
            return known && table.replace(id, printer.copyWith(id, Clock::now()).toMap());
        });
    } catch (const std::exception& e) {
        // From here on the records were readable, so the exception came from replacing the row or
        // finishing the unit. Returning false would make a failed save look like an unknown id.
        if (readDone) throw;
        Log::fail(QStringLiteral("Could not update network printer %1: ").arg(id) + PosError::messageOf(e));
        return false;
    }
}

bool NetworkPrinterService::deletePrinter(int id)
{
    store_.inUnit({kTable}, [&](StoreUnit& unit) {
        auto& table = unit.table(kTable);
        // Called only for its exception: a row that cannot be read stops the deletion before
        // remove, and the exception goes on to the caller.
        readRecords(table.all());
        table.remove(id);
    });
    return true;
}

// The order matters: the bytes are written, then flushed, and the connection is held open for the
// settle time before closing, so that the printer can still take them. The time-out is passed to
// connect, write and flush separately, so the whole call can last longer than one time-out. A step
// that throws skips the rest.
void NetworkPrinterService::sendBytes(const QString& host, int port, const QByteArray& bytes)
{
    TcpConnection connection;
    connection.open(host, port, kConnectTimeout);
    connection.writeAll(bytes, kConnectTimeout);
    connection.flush(kConnectTimeout);
    connection.settle(kSettleTime);
    connection.close();
}

PrintResult NetworkPrinterService::printRawBytes(const NetworkPrinter& printer, const QByteArray& bytes)
{
    // Declared before the try block, so it lasts until the method returns and covers the send and
    // the failure path alike.
    const PrintActivity::Job job;
    try {
        sendBytes(printer.ipAddress, printer.port, bytes);
        return PrintResult::success();
    } catch (const std::exception& e) {
        return PrintResult::loggedFailure(QStringLiteral("Failed to print to ") + printer.name + QStringLiteral(": ") +
                                          PosError::messageOf(e));
    }
}

PrintResult NetworkPrinterService::testPrinterConnection(const QString& ipAddress, int port)
{
    const PrintActivity::Job job;
    try {
        TcpConnection connection;
        connection.open(ipAddress, port, kConnectTimeout);
        // Closing without sending shows only that something accepts connections at this address
        // and port, not that it understands ESC/POS or has paper.
        connection.close();
        return PrintResult::success();
    } catch (const std::exception& e) {
        return PrintResult::loggedFailure(QStringLiteral("Printer connection test failed: ") + PosError::messageOf(e));
    }
}

QByteArray NetworkPrinterService::testPagePdf(const QString& ipAddress, int port, int paperWidth,
                                              const QString& language)
{
    const bool arabic = language == QLatin1String("ar");
    // Takes a pointer to a text getter, so each line below names its text once and the language is
    // chosen in one place.
    const auto words = [arabic](QString (AppLocalizations::*text)() const) {
        return ReceiptRows::processText((AppLocalizations::inArabic(arabic).*text)());
    };
    QString regular;
    QString bold;
    // Missing receipt fonts must not stop the test: the page is then set in the fallback family,
    // for both regular and bold.
    try {
        const auto families = ReceiptFonts::load();
        regular = families.regular;
        bold = families.bold;
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error loading local fonts for test print: ") + PosError::messageOf(e));
        regular = bold = ReceiptFonts::fallbackFamily();
    }
    const auto line = [&](const QString& text, double size, bool isBold) {
        return std::make_shared<TextBlock>(text, TextBlock::font(isBold ? bold : regular, size, isBold),
                                           Qt::AlignHCenter);
    };
    // Figures and addresses read left to right in either language. The
    // address follows a Latin word ("IP") even in Arabic: figures and dots
    // take the writing of the word before them, and after an Arabic word the
    // receipt font draws the dots of an address as Arabic commas.
    const auto figures = [](const QString& text) { return QChar(0x2066) + text + QChar(0x2069); };
    const ReceiptBlocks blocks{
        line(words(&AppLocalizations::printerTestTestPrint), 20, true),
        std::make_shared<SpaceBlock>(5),
        line(words(&AppLocalizations::printerTestSuccessfulPrintTest), 16, true),
        line(words(&AppLocalizations::printerTestWelcomeToVaxelPos), 14, false),
        std::make_shared<RuleBlock>(1, 16),
        line(words(&AppLocalizations::printerTestIp) + QLatin1Char(' ') +
                 figures(QStringLiteral("%1:%2").arg(ipAddress).arg(port)),
             12, false),
        line(words(&AppLocalizations::printerTestPaperWidth) + QLatin1Char(' ') +
                 figures(QString::number(paperWidth) + (arabic ? QStringLiteral(" mm") : QStringLiteral("mm"))),
             12, false),
        line(words(&AppLocalizations::dateLabel) + QLatin1Char(' ') +
                 figures(Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
             12, false),
        std::make_shared<RuleBlock>(1, 16),
        line(words(&AppLocalizations::printerTestThisReceiptIsPrintedAsAn), 10, false),
        std::make_shared<SpaceBlock>(10),
    };
    // The page is 80 mm wide whatever paperWidth says; that value appears only as text on the
    // page. The direction applies to the whole page, while the isolated figures keep their own
    // left-to-right order.
    ReceiptDocument document;
    document.addPages(ReceiptPageFormat::rollPoints(80 * ReceiptPageFormat::kPointsPerMm, 10), blocks,
                      arabic ? Qt::RightToLeft : Qt::LeftToRight);
    return document.toPdf(QStringLiteral("TEST PRINT"));
}

PrintResult NetworkPrinterService::testPrinterWithPrint(const QString& ipAddress, int port, int paperWidth,
                                                        const QString& language)
{
    const PrintActivity::Job job;
    try {
        // Layout and rendering finish before the connection is opened, so a failure in them sends
        // nothing to the printer.
        const auto pages = PdfPages(testPagePdf(ipAddress, port, paperWidth, language)).renderAll();
        // Without this check an empty rendering would go on to be sent and could be reported as a
        // successful print. The exception is caught below and becomes the failure result.
        if (pages.empty()) throw PosError(QStringLiteral("The test page could not be rendered"));
        sendBytes(ipAddress, port, EscPosRaster::job(pages));
        return PrintResult::success();
    } catch (const std::exception& e) {
        return PrintResult::loggedFailure(QStringLiteral("Printer test print failed: ") + PosError::messageOf(e));
    }
}
