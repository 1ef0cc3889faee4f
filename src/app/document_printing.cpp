/*
 * Connects screens to the printing services by registering callbacks with them, so the screens
 * need not know the root. Statements from both sources end in the same StatementPrints::print
 * call, while the shift reports go through PdfService. The callbacks outlive this function, so
 * they own what was created here through shared pointers and refer to the root's PdfService by
 * plain pointer, which means the root must outlive their use.
 */
#include "document_printing.h"

#include "composition_root.h"
#include "ui/accounting/statement_printer.h"
#include "ui/documents/share_dialog.h"
#include "ui/documents/statement_prints.h"
#include "ui/partners/partner_statement_screen.h"
#include "ui/printing/system_print_dialogs.h"
#include "ui/shifts/shift_screen_hooks.h"

#include <memory>

namespace {

// Drops the time of day and keeps an open end open: 5 March at 18:30 becomes 5 March, and no
// moment gives no day.
std::optional<QDate> statementDayOf(const std::optional<QDateTime>& moment)
{
    return moment ? std::optional<QDate>(moment->date()) : std::nullopt;
}

}  // namespace

void registerDocumentPrinting(CompositionRoot& services)
{
    // Held by the registered printers for as long as the program runs.
    auto dialogs = std::make_shared<SystemPrintDialogs>(services.printQueue);
    // This receives the dialogs object itself and not its shared pointer, so the callbacks below
    // capture dialogs too, although they do not name it in their bodies.
    auto statements = std::make_shared<StatementPrints>(services.reports, *dialogs);
    StatementPrinter::setPrinter(
        [dialogs, statements](QWidget* over, const StatementRequest& request, std::function<void()> ended) {
            statements->print(over,
                              {request.groups, statementDayOf(request.fromDate), statementDayOf(request.toDate),
                               request.language, request.title},
                              std::move(ended));
        });
    PartnerStatementScreen::registerPdfExport(
        [dialogs, statements](QWidget* over, const std::vector<Json>& blocks, const std::optional<QDate>& start,
                              const std::optional<QDate>& end, const QString& language, const QString& title) {
            statements->print(over, {blocks, start, end, language, title});
        });

    // Captured by value in the callbacks below; a reference to this local variable would dangle
    // once the function returns.
    PdfService* pdfs = &services.pdfs;
    ShiftScreenHooks::setA4Reports(
        [pdfs](const ShiftScreenHooks::SalesReport& report) {
            return pdfs->generateSessionSalesReportPdf(report.language, report.productSales, report.shift,
                                                       report.statistics, report.closingCash, report.difference,
                                                       report.openingCash);
        },
        [pdfs](const ShiftScreenHooks::LiquidityReport& report) {
            return pdfs->generateSessionLiquidityReportPdf(report.language, report.liquidity, report.shift);
        },
        &ShareDialog::offer);
}
