#pragma once

#include "core/common/json.h"
#include "core/printing/cash_movement_voucher.h"
#include "core/printing/print_result.h"
#include "core/printing/receipt_block.h"
#include "core/printing/receipt_page_format.h"
#include "core/printing/sale_receipt.h"
#include "core/printing/shift_report_receipts.h"
#include "core/printing/system_printer.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

class NetworkPrinterService;
class PrintBridge;
class ReceiptDocument;
class SettingsService;
class SimpleDatabaseService;

// The one way the till prints on paper: the receipt printer settings (the
// one-row table "local_printer_settings", read afresh by every operation so
// that a save takes effect on the next print), the page format of roll
// documents, and the printing of a finished document on the configured
// printer: a system printer, or a network printer as a raster ESC/POS job.
//
// A switch of the settings row is on only when it holds the boolean true.
// Printing never throws: each failure is logged and given back as the
// result's error. A print is done only when every copy was taken by the
// printer (or the system's print queue).
//
// Threads: any thread. The print operations block (printers, network): they
// run off the UI thread, which gets their result back.
class LocalPrinterService {
public:
    static constexpr const char* kTable = "local_printer_settings";
    // Between two copies sent to a network printer.
    static constexpr std::chrono::milliseconds kPauseBetweenCopies{500};

    // The graph's (see SharedInstance), for the registrations of the areas.
    static LocalPrinterService& instance();
    LocalPrinterService(SimpleDatabaseService& store, SettingsService& settings, NetworkPrinterService& networkPrinters,
                        PrintBridge& bridge);

    // The stored row as it is, or, when there is none or it cannot be read
    // (logged), enabled false, auto_print false, paper_width 80, copies 1.
    Json getLocalPrinterSettings();
    // The same, except that a row that cannot be read throws PosError: for
    // a form that must not write the defaults over settings it failed to read.
    Json readLocalPrinterSettings();
    // Stamps updated_at and makes the row the table's only one. Throws
    // PosError, writing nothing, when settings is not an object or the table
    // cannot be read; a failing write reaches the caller.
    void saveLocalPrinterSettings(Json settings);
    bool isAutoPrintEnabled();
    // The system's printers; empty (logged) when they cannot be listed.
    std::vector<SystemPrinter> getAvailablePrinters();

    // The page format of the current settings.
    ReceiptPageFormat receiptPageFormat();
    // A4 for 210 mm paper on a system printer; otherwise a roll page, 48 mm
    // wide for 58 mm paper and 70 mm for any other width, margins 2 mm.
    static ReceiptPageFormat receiptPageFormatFor(bool networkRoute, int paperWidth);
    // Adds the blocks to the document on the current page format.
    void addReceiptPages(ReceiptDocument& document, ReceiptBlocks blocks, Qt::LayoutDirection direction);

    // Prints the document on the configured printer, settings' copies times,
    // each copy its own job under the job name. Not done when printing is not
    // enabled, copies is below 1, there is no printer or a copy failed.
    PrintResult printPdfDocument(const ReceiptDocument& document, const QString& jobName);

    // The sale receipt as a document on the current page format, in English
    // or Arabic (the language "ar", or the receipt forced right to left), with
    // the tax authority's QR code when it is switched on and a VAT number is
    // set. Reads the tax and receipt settings. Throws when a logo file exists
    // but cannot be read or an item holds a value of the wrong kind.
    ReceiptDocument generatePdfReceipt(const SaleReceipt& receipt);
    // The same on the page format given.
    ReceiptDocument generatePdfReceipt(const SaleReceipt& receipt, const ReceiptPageFormat& format);
    // Builds the sale receipt, the business taken from the settings, and
    // prints it as printPdfDocument does, each copy a job named "Receipt-"
    // and the order number. Not done, with nothing built, when printing is
    // not enabled; never throws.
    PrintResult printReceiptDirect(SaleReceipt receipt);

    // The business of the vouchers, from the settings.
    CashMovementVoucher::Business voucherBusiness();
    // The voucher of a cash movement in the language ("ar": Arabic, right to
    // left), printed once on the configured printer whatever the settings'
    // copies: the network printer as a raster job, else the system printer.
    // False when printing is not enabled (nothing laid out) or anything
    // failed ("Error printing cash movement voucher: ...", logged); never
    // throws. Blocks: run it on the print queue.
    bool printCashMovementVoucher(const CashMovementVoucher::Business& business, const QString& language,
                                  const CashMovement& movement);
    // The receipt voucher of a customer's payment of open invoices, dated
    // now, printed as the cash movement voucher is, as "Collection-" and the
    // payment's number.
    bool printCollectionReceipt(const CashMovementVoucher::Collection& collection,
                                const CashMovementVoucher::Business& business, const QString& language);
    // The shift's sales report as a roll document on the current page
    // format, in Arabic (right to left) when the language is "ar" or the
    // receipt settings ask for right to left, as the sale receipt is (see
    // ShiftReportReceipts::layOutSales for the inputs).
    ReceiptDocument generateSessionSalesReportReceipt(
        const QString& businessName, const std::optional<QString>& companyLogo, const QString& currencySymbol,
        const std::vector<Json>& productSales, const QString& footer, double closingCash, double difference,
        double openingCash, const Json& shift, const Json& statistics, const QString& language);
    // liquidity: ShiftFigures::getSessionLiquidity.
    ReceiptDocument generateSessionLiquidityReportReceipt(const QString& businessName,
                                                          const std::optional<QString>& companyLogo,
                                                          const QString& currencySymbol, const Json& liquidity,
                                                          const QString& footer, const Json& shift,
                                                          const QString& language);
    // Each builds its report, the business, currency and footer taken from
    // the settings, and prints it as printPdfDocument does under "Sales-" or
    // "Liquidity-" and the shift's name. False when printing is not enabled
    // (nothing built) or anything failed ("Error printing sales report: ...",
    // logged); never throws. Blocks: run it on the print queue.
    bool printSessionSalesReport(const std::vector<Json>& productSales, const Json& shift, const Json& statistics,
                                 double closingCash, double difference, double openingCash, const QString& language);
    bool printSessionLiquidityReport(const Json& liquidity, const Json& shift, const QString& language);

    // One copy of the PDF on the system printer the settings name, else the
    // default one, else the first, whatever the settings' switches say. Not
    // done when there is no system printer or it did not take the job; never
    // throws.
    PrintResult printOnSystemPrinter(const QByteArray& pdf, const QString& jobName);

    // Whether the settings send prints to a network printer.
    static bool usesNetworkPrinter(const Json& settings);

private:
    // One copy of a voucher laid out on the current page format.
    bool printVoucher(const Json& settings, const CashMovementVoucher::Laid& laid, const QString& jobName);
    // The route of printPdfDocument for finished PDF bytes.
    PrintResult printPdfBytes(const Json& settings, const QByteArray& pdf, const QString& jobName);
    ReceiptDocument receiptDocument(const SaleReceipt& receipt, const ReceiptPageFormat& format);
    // The shift reports' head: Arabic as the sale receipt is, the
    // currency's decimals from the settings.
    ShiftReportReceipts::Head shiftReportHead(const QString& businessName, const std::optional<QString>& companyLogo,
                                              const QString& currencySymbol, const QString& footer,
                                              const QString& language);
    static ReceiptPageFormat pageFormatOf(const Json& settings);
    PrintResult printToSystemPrinter(const Json& settings, int copies, const QByteArray& pdf, const QString& jobName);
    // The PDF rendered once as a raster job, sent copies times over a new
    // connection each, 500 ms apart; stops at the first copy that fails.
    PrintResult printReceiptToNetworkPrinter(int copies, int printerId, const QByteArray& pdf);

    SimpleDatabaseService& store_;
    SettingsService& settings_;
    NetworkPrinterService& networkPrinters_;
    PrintBridge& bridge_;
};
