/*
 * Turns receipts, vouchers and shift reports into PDF pages and sends them by one of two routes,
 * chosen by a single settings row. Most print methods read that row, stop when "enabled" is not
 * true, build the document and pass its PDF to printPdfBytes. From there it goes through the print
 * bridge to a system printer or, rendered to raster pages, to a network printer. The row is read
 * again for each job and not cached, so a save takes effect at the next one. Printing errors come
 * back as a PrintResult or false, while saveLocalPrinterSettings and the generate methods let
 * exceptions through.
 */
#include "core/printing/local_printer_service.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/printing/esc_pos_raster.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/pdf_pages.h"
#include "core/printing/print_activity.h"
#include "core/printing/qt_print_bridge.h"
#include "core/printing/receipt_document.h"
#include "core/printing/receipt_rows.h"
#include "core/printing/sale_receipt_layout.h"
#include "core/printing/shift_report_receipts.h"
#include "core/settings/settings_service.h"

#include <thread>

namespace {

// What applies when no row is stored or it cannot be read: "enabled" is false, so the methods that
// ask for it print nothing. There is no network key, which leaves the route at the system printer.
Json defaultSettings() { return Json{{"enabled", false}, {"auto_print", false}, {"paper_width", 80}, {"copies", 1}}; }

// A switch is on only when it holds the boolean true.
bool isOn(const Json& settings, const char* key)
{
    const auto it = settings.find(key);
    return it != settings.end() && it->is_boolean() && it->get<bool>();
}

// A number as a whole number; the fallback when the key is missing or holds
// something else.
int wholeNumberOr(const Json& settings, const char* key, int fallback)
{
    const auto it = settings.find(key);
    if (it == settings.end() || !it->is_number()) return fallback;
    // The fraction is dropped toward zero: 1.9 gives 1, and 0.5 gives 0, which as a number of
    // copies is refused by printPdfBytes.
    if (it->is_number_float()) return static_cast<int>(it->get<double>());
    return static_cast<int>(it->get<long long>());
}

}  // namespace

LocalPrinterService& LocalPrinterService::instance() { return SharedInstance<LocalPrinterService>::get(); }

LocalPrinterService::LocalPrinterService(SimpleDatabaseService& store, SettingsService& settings,
                                         NetworkPrinterService& networkPrinters, PrintBridge& bridge)
    : store_(store),
      settings_(settings),
      networkPrinters_(networkPrinters),
      bridge_(bridge)
{}

// Puts the defaults in place of a read error, so callers see printing as switched off instead of
// an exception; the log tells the two cases apart.
Json LocalPrinterService::getLocalPrinterSettings()
{
    try {
        return readLocalPrinterSettings();
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error loading local printer settings: ") + PosError::messageOf(e));
        return defaultSettings();
    }
}

// The first row holds the whole setting and further rows are ignored. A row that is no object is
// an error, not a default; getLocalPrinterSettings logs it before falling back.
Json LocalPrinterService::readLocalPrinterSettings()
{
    const auto rows = store_.readTable(kTable);
    if (rows.empty()) return defaultSettings();
    if (!rows.front().is_object()) throw PosError(QStringLiteral("The settings row is not a JSON object"));
    return rows.front();
}

// Works on its own copy, so the time stamp does not show up in the caller's object. The row is
// replaced whole, not merged: a key left out of settings is gone afterwards. Unlike
// getLocalPrinterSettings this lets errors through, so the caller learns that the save failed.
void LocalPrinterService::saveLocalPrinterSettings(Json settings)
{
    if (!settings.is_object()) throw PosError(QStringLiteral("Printer settings must be a JSON object"));
    settings["updated_at"] = Time::nowLocalIso();
    store_.inUnit({kTable}, [&](StoreUnit& unit) {
        auto& table = unit.table(kTable);
        table.all();  // a table that cannot be read is not written over
        table.replaceAll({settings});
    });
}

bool LocalPrinterService::isAutoPrintEnabled() { return isOn(getLocalPrinterSettings(), "auto_print"); }

std::vector<SystemPrinter> LocalPrinterService::getAvailablePrinters()
{
    try {
        return bridge_.availablePrinters();
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error getting printers: ") + PosError::messageOf(e));
        return {};
    }
}

// Both the switch and an id are needed: with use_network_printer true but the id missing or null,
// the job goes to the system printer.
bool LocalPrinterService::usesNetworkPrinter(const Json& settings)
{
    const auto id = settings.find("network_printer_id");
    return isOn(settings, "use_network_printer") && id != settings.end() && !id->is_null();
}

// A4 is for the system route alone: a paper width of 210 on the network route falls through to the
// roll of 70. A width of 58 gives a roll of 48, and 80 or another number gives 70.
ReceiptPageFormat LocalPrinterService::receiptPageFormatFor(bool networkRoute, int paperWidth)
{
    if (paperWidth == 210 && !networkRoute) return ReceiptPageFormat::a4();
    return ReceiptPageFormat::roll(paperWidth == 58 ? 48 : 70, 2);
}

// Takes settings already read, so that the page format and the route chosen later in printPdfBytes
// come from the same row even if a new one is saved in between.
ReceiptPageFormat LocalPrinterService::pageFormatOf(const Json& settings)
{
    return receiptPageFormatFor(usesNetworkPrinter(settings), wholeNumberOr(settings, "paper_width", 80));
}

ReceiptPageFormat LocalPrinterService::receiptPageFormat() { return pageFormatOf(getLocalPrinterSettings()); }

void LocalPrinterService::addReceiptPages(ReceiptDocument& document, ReceiptBlocks blocks,
                                          Qt::LayoutDirection direction)
{
    document.addPages(receiptPageFormat(), std::move(blocks), direction);
}

// The caller has already laid out the document, so its page format was fixed earlier; the settings
// read here decide the switch, the route and the number of copies.
PrintResult LocalPrinterService::printPdfDocument(const ReceiptDocument& document, const QString& jobName)
{
    const PrintActivity::Job job;
    try {
        const Json settings = getLocalPrinterSettings();
        // Being switched off is a normal outcome and is returned without a log entry.
        if (!isOn(settings, "enabled")) return PrintResult::failure(QStringLiteral("Receipt printing is not enabled"));
        return printPdfBytes(settings, document.toPdf(jobName), jobName);
    } catch (const std::exception& e) {
        return PrintResult::loggedFailure(QStringLiteral("Error in _printPdfDocument: ") + PosError::messageOf(e));
    }
}

ReceiptDocument LocalPrinterService::generatePdfReceipt(const SaleReceipt& receipt)
{
    return receiptDocument(receipt, receiptPageFormat());
}

ReceiptDocument LocalPrinterService::generatePdfReceipt(const SaleReceipt& receipt, const ReceiptPageFormat& format)
{
    return receiptDocument(receipt, format);
}

// Leaves out two choices the other jobs make: "enabled" is not asked and the network route is not
// considered. One copy goes to the printer named in the settings, or to the fallback in
// printToSystemPrinter.
PrintResult LocalPrinterService::printOnSystemPrinter(const QByteArray& pdf, const QString& jobName)
{
    const PrintActivity::Job job;
    try {
        return printToSystemPrinter(getLocalPrinterSettings(), 1, pdf, jobName);
    } catch (const std::exception& e) {
        return PrintResult::loggedFailure(QStringLiteral("Error printing on the system printer: ") +
                                          PosError::messageOf(e));
    }
}

// The tax, currency and direction settings are read at the moment of layout, so two documents made
// from one receipt can differ when these change in between. The layout decides the direction
// itself and returns it beside the blocks; addPages needs both.
ReceiptDocument LocalPrinterService::receiptDocument(const SaleReceipt& receipt, const ReceiptPageFormat& format)
{
    const SaleReceiptLayout::Settings settings{
        settings_.getEnableZatca(), settings_.getVatNumber(),  settings_.getTaxRate(),
        settings_.getTaxIncluded(), settings_.getReceiptRtl(), static_cast<int>(settings_.getCurrencyDecimals())};
    auto laid = SaleReceiptLayout::layOut(receipt, settings,
                                          ReceiptRows::withFonts(QStringLiteral("LocalPrinterService")), Clock::now());
    ReceiptDocument document;
    document.addPages(format, std::move(laid.blocks), laid.direction);
    return document;
}

// Works on its own copy of the receipt, whose business name, address, phone, footer, logo and
// currency symbol are overwritten from the settings; what the caller put there is not printed.
// generatePdfReceipt does not do this and passes these fields on as given.
PrintResult LocalPrinterService::printReceiptDirect(SaleReceipt receipt)
{
    const PrintActivity::Job job;
    try {
        const Json settings = getLocalPrinterSettings();
        if (!isOn(settings, "enabled")) return PrintResult::failure(QStringLiteral("Receipt printing is not enabled"));
        receipt.businessName = settings_.getBusinessName();
        receipt.businessAddress = settings_.getBusinessAddress();
        receipt.businessPhone = settings_.getBusinessPhone();
        receipt.receiptFooter = settings_.getReceiptFooter();
        receipt.companyLogo = settings_.getCompanyLogo();
        receipt.currencySymbol = settings_.getCurrencySymbol();
        const QString jobName = QStringLiteral("Receipt-") + receipt.orderNumber;
        // Uses the row read above. receiptPageFormat() would read it again and could give a width
        // meant for another route.
        const QByteArray pdf = receiptDocument(receipt, pageFormatOf(settings)).toPdf(jobName);
        return printPdfBytes(settings, pdf, jobName);
    } catch (const std::exception& e) {
        return PrintResult::loggedFailure(QStringLiteral("Error printing receipt directly: ") + PosError::messageOf(e));
    }
}

CashMovementVoucher::Business LocalPrinterService::voucherBusiness()
{
    return {settings_.getBusinessName(),   settings_.getBusinessAddress(),
            settings_.getVatNumber(),      settings_.getCompanyLogo(),
            settings_.getCurrencySymbol(), static_cast<int>(settings_.getCurrencyDecimals())};
}

// A voucher comes out once whatever the settings say: with copies stored as 3, the changed copy of
// the row holds 1, and printPdfBytes reads that. The route and the printer stay as set.
bool LocalPrinterService::printVoucher(const Json& settings, const CashMovementVoucher::Laid& laid,
                                       const QString& jobName)
{
    ReceiptDocument document;
    document.addPages(pageFormatOf(settings), laid.blocks, laid.direction);
    Json once = settings;
    once["copies"] = 1;
    return static_cast<bool>(printPdfBytes(once, document.toPdf(jobName), jobName));
}

// False covers both printing switched off and a failed job; of the two, the failure alone is
// logged here.
bool LocalPrinterService::printCashMovementVoucher(const CashMovementVoucher::Business& business,
                                                   const QString& language, const CashMovement& movement)
{
    const PrintActivity::Job job;
    try {
        const Json settings = getLocalPrinterSettings();
        if (!isOn(settings, "enabled")) return false;
        const auto laid = CashMovementVoucher::layOutMovement(
            movement, business, language, ReceiptRows::withFonts(QStringLiteral("CashMovementVoucher")));
        if (printVoucher(settings, laid, CashMovementVoucher::movementJobName(movement))) return true;
        Log::fail(QStringLiteral("Error printing cash movement voucher: the printer did not take it"));
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error printing cash movement voucher: ") + PosError::messageOf(e));
    }
    return false;
}

// Takes the same path as the movement voucher, except that the layout is also given the current
// time.
bool LocalPrinterService::printCollectionReceipt(const CashMovementVoucher::Collection& collection,
                                                 const CashMovementVoucher::Business& business, const QString& language)
{
    const PrintActivity::Job job;
    try {
        const Json settings = getLocalPrinterSettings();
        if (!isOn(settings, "enabled")) return false;
        const auto laid = CashMovementVoucher::layOutCollection(
            collection, business, language, Clock::now(), ReceiptRows::withFonts(QStringLiteral("CollectionReceipt")));
        if (printVoucher(settings, laid, QStringLiteral("Collection-") + collection.number)) return true;
        Log::fail(QStringLiteral("Error printing collection receipt: the printer did not take it"));
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error printing collection receipt: ") + PosError::messageOf(e));
    }
    return false;
}

// The right-to-left flag has two sources: language "en" with receipts set to right to left still
// gives true, and the report methods then lay out their pages that way.
ShiftReportReceipts::Head LocalPrinterService::shiftReportHead(const QString& businessName,
                                                               const std::optional<QString>& companyLogo,
                                                               const QString& currencySymbol, const QString& footer,
                                                               const QString& language)
{
    return {businessName,
            companyLogo,
            currencySymbol,
            footer,
            language == QLatin1String("ar") || settings_.getReceiptRtl(),
            static_cast<int>(settings_.getCurrencyDecimals())};
}

ReceiptDocument LocalPrinterService::generateSessionSalesReportReceipt(
    const QString& businessName, const std::optional<QString>& companyLogo, const QString& currencySymbol,
    const std::vector<Json>& productSales, const QString& footer, double closingCash, double difference,
    double openingCash, const Json& shift, const Json& statistics, const QString& language)
{
    const ShiftReportReceipts::Head head = shiftReportHead(businessName, companyLogo, currencySymbol, footer, language);
    // The figures are read once at the decimals the report prints.
    const MoneyScale scale = MoneyScale::of(head.currencyDecimals);
    const auto cash = [scale](double amount) { return Money::fromReal(amount, scale); };
    ReceiptDocument document;
    addReceiptPages(
        document,
        ShiftReportReceipts::layOutSales(head, productSales, cash(closingCash), cash(difference), cash(openingCash),
                                         shift, statistics, ReceiptRows::withFonts(QStringLiteral("ShiftSalesReport"))),
        head.arabic ? Qt::RightToLeft : Qt::LeftToRight);
    return document;
}

// The liquidity figures go to the layout as the JSON they came in, unlike the three cash amounts
// of the sales report, which are turned into Money first.
ReceiptDocument LocalPrinterService::generateSessionLiquidityReportReceipt(const QString& businessName,
                                                                           const std::optional<QString>& companyLogo,
                                                                           const QString& currencySymbol,
                                                                           const Json& liquidity, const QString& footer,
                                                                           const Json& shift, const QString& language)
{
    const ShiftReportReceipts::Head head = shiftReportHead(businessName, companyLogo, currencySymbol, footer, language);
    ReceiptDocument document;
    addReceiptPages(document,
                    ShiftReportReceipts::layOutLiquidity(
                        head, liquidity, shift, ReceiptRows::withFonts(QStringLiteral("ShiftLiquidityReport"))),
                    head.arabic ? Qt::RightToLeft : Qt::LeftToRight);
    return document;
}

// Asks for the switch before the layout, so that no report is built when printing is off.
// printPdfDocument reads the settings again and checks once more, so switching off in between
// still stops the job.
bool LocalPrinterService::printSessionSalesReport(const std::vector<Json>& productSales, const Json& shift,
                                                  const Json& statistics, double closingCash, double difference,
                                                  double openingCash, const QString& language)
{
    const PrintActivity::Job job;
    try {
        if (!isOn(getLocalPrinterSettings(), "enabled")) return false;
        const ReceiptDocument document = generateSessionSalesReportReceipt(
            settings_.getBusinessName(), settings_.getCompanyLogo(), settings_.getCurrencySymbol(), productSales,
            settings_.getReceiptFooter(), closingCash, difference, openingCash, shift, statistics, language);
        const PrintResult result = printPdfDocument(document, ShiftReportReceipts::salesJobName(shift));
        if (result) return true;
        Log::fail(QStringLiteral("Error printing sales report: ") + result.error);
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error printing sales report: ") + PosError::messageOf(e));
    }
    return false;
}

// Follows the sales report step for step, with the same double check; a failed result is logged
// with its cause and becomes false.
bool LocalPrinterService::printSessionLiquidityReport(const Json& liquidity, const Json& shift, const QString& language)
{
    const PrintActivity::Job job;
    try {
        if (!isOn(getLocalPrinterSettings(), "enabled")) return false;
        const ReceiptDocument document = generateSessionLiquidityReportReceipt(
            settings_.getBusinessName(), settings_.getCompanyLogo(), settings_.getCurrencySymbol(), liquidity,
            settings_.getReceiptFooter(), shift, language);
        const PrintResult result = printPdfDocument(document, ShiftReportReceipts::liquidityJobName(shift));
        if (result) return true;
        Log::fail(QStringLiteral("Error printing liquidity report: ") + result.error);
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error printing liquidity report: ") + PosError::messageOf(e));
    }
    return false;
}

PrintResult LocalPrinterService::printPdfBytes(const Json& settings, const QByteArray& pdf, const QString& jobName)
{
    const int copies = wholeNumberOr(settings, "copies", 1);
    // Refused up front, since with 0 or fewer copies the loops of both routes would not run once
    // and would still end in success.
    if (copies < 1)
        return PrintResult::loggedFailure(QStringLiteral("Nothing printed: the number of copies is %1").arg(copies));
    if (usesNetworkPrinter(settings)) {
        return printReceiptToNetworkPrinter(copies, wholeNumberOr(settings, "network_printer_id", 0), pdf);
    }
    return printToSystemPrinter(settings, copies, pdf, jobName);
}

PrintResult LocalPrinterService::printToSystemPrinter(const Json& settings, int copies, const QByteArray& pdf,
                                                      const QString& jobName)
{
    const auto printers = bridge_.availablePrinters();
    if (printers.empty()) {
        return PrintResult::loggedFailure(
            QStringLiteral("No system printer is available: set up a printer in the system's print "
                           "service (CUPS) first"));
    }
    // The printer chosen in the settings, else the default one, else the first.
    const auto name = settings.find("printer_name");
    const QString wanted =
        name != settings.end() && name->is_string() ? QString::fromStdString(name->get<std::string>()) : QString();
    // The stored text may be a printer's name or its id. An empty one matches nothing, even a
    // printer with an empty name, and so leads to the default printer without a warning.
    auto chosen = std::find_if(printers.begin(), printers.end(), [&](const auto& p) {
        return !wanted.isEmpty() && (p.name == wanted || p.id == wanted);
    });
    if (chosen == printers.end()) {
        chosen = std::find_if(printers.begin(), printers.end(), [](const auto& p) { return p.isDefault; });
        if (chosen == printers.end()) chosen = printers.begin();
        if (!wanted.isEmpty()) {
            Log::warn(QStringLiteral("Printer \"%1\" not found; printing on \"%2\"").arg(wanted, chosen->name));
        }
    }
    // Copies go out as separate jobs under the same name, and the first failure ends the loop:
    // with 3 copies and a failure on the second, one was accepted, the third is not tried and the
    // error names copy 2.
    for (int copy = 1; copy <= copies; ++copy) {
        const PrintResult result = bridge_.printPdf(*chosen, pdf, jobName);
        if (!result) {
            return PrintResult::loggedFailure(
                QStringLiteral("Failed to print copy %1 on %2: %3").arg(copy).arg(chosen->name, result.error));
        }
    }
    return PrintResult::success();
}

PrintResult LocalPrinterService::printReceiptToNetworkPrinter(int copies, int printerId, const QByteArray& pdf)
{
    try {
        const auto printer = networkPrinters_.getPrinterById(printerId);
        if (!printer || !printer->isActive)
            return PrintResult::loggedFailure(QStringLiteral("Network printer not found or inactive"));
        const auto pages = PdfPages(pdf).renderAll();
        if (pages.empty()) throw PosError(QStringLiteral("No page of the document could be rendered"));
        // Rendered and converted once; the same bytes are sent again for each copy.
        const QByteArray job = EscPosRaster::job(pages);
        for (int copy = 1; copy <= copies; ++copy) {
            const PrintResult result = networkPrinters_.printRawBytes(*printer, job);
            if (!result) {
                Log::fail(QStringLiteral("Failed to print copy %1").arg(copy));
                // The entry above already logs this failure, so the result is built without
                // logging it again.
                return PrintResult::failure(QStringLiteral("Failed to print copy %1: ").arg(copy) + result.error);
            }
            // Waits between copies, not after the last: 3 copies have 2 pauses.
            if (copy < copies) std::this_thread::sleep_for(kPauseBetweenCopies);
        }
        Log::info(QStringLiteral("✓ Receipt printed to network printer ") + printer->name);
        return PrintResult::success();
    } catch (const std::exception& e) {
        return PrintResult::loggedFailure(QStringLiteral("Error printing to network printer: ") +
                                          PosError::messageOf(e));
    }
}
