/*
 * Looks up the printer of a product category, draws one ticket as a PDF, renders that to raster
 * pages and sends them as a single job. printOrderTickets and printItemTickets each adapt their
 * own line type to Item and share the loop in printTickets, which calls printTicket for lines with
 * a category. printTicket turns exceptions into a failed result, so one bad ticket leaves the loop
 * running, whereas an exception from reading an item ends it. No result is kept between tickets:
 * the category table and the printer are asked for again each time.
 */
#include "core/printing/kitchen_print_service.h"

#include "core/catalog/product_category.h"
#include "core/checkout/pos_order.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/printing/box_block.h"
#include "core/printing/esc_pos_raster.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/pdf_pages.h"
#include "core/printing/print_activity.h"
#include "core/printing/receipt_document.h"
#include "core/printing/receipt_numbers.h"
#include "core/printing/receipt_rows.h"
#include "core/printing/rule_block.h"
#include "core/printing/space_block.h"
#include "core/printing/total_row_block.h"

#include <thread>

namespace {

struct TicketLabels {
    QString title;
    QString order;
    QString time;
    QString qty;
};

// The match is exact and case-sensitive, so "EN" or "en_US" throws just as "fr" does. Inside
// printTicket that exception becomes a failed ticket; direct callers of kitchenTicketPdf get it
// themselves.
TicketLabels labelsFor(const QString& language)
{
    if (language == QStringLiteral("en") || language == QStringLiteral("ar")) {
        const AppLocalizations& t = AppLocalizations::inArabic(language == QStringLiteral("ar"));
        return {t.kitchenTicketTitle(), t.kitchenTicketOrder(), t.kitchenTicketTime(), t.kitchenTicketQty()};
    }
    throw PosError(QStringLiteral("Kitchen tickets have no labels in the language \"%1\"").arg(language));
}

}  // namespace

KitchenPrintService& KitchenPrintService::instance() { return SharedInstance<KitchenPrintService>::get(); }

KitchenPrintService::KitchenPrintService(SimpleDatabaseService& store, NetworkPrinterService& printers,
                                         std::chrono::milliseconds pauseBetweenTickets)
    : store_(store),
      printers_(printers),
      pause_(pauseBetweenTickets)
{}

// Scans from the top and stops at the first row with the id, so with duplicate ids the first one
// decides, even when it has no printer.
std::optional<int> KitchenPrintService::getPrinterIdForCategory(int categoryId)
{
    try {
        for (const auto& row : store_.readTable(ProductCategory::kTable)) {
            if (JsonFields::optionalWholeNumber(row, "id") == categoryId)
                return JsonFields::optionalInt(row, "printer_id");
        }
        return std::nullopt;
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error getting printer for category: ") + PosError::messageOf(e));
        // A failed read gives the same answer as a missing printer; printTicket then reports that
        // no printer is assigned, and the real cause shows in the log entry above.
        return std::nullopt;
    }
}

QByteArray KitchenPrintService::kitchenTicketPdf(const QString& language, const QString& orderReference,
                                                 const QString& productName, const QString& variantInfo,
                                                 double quantity, const QTime& time)
{
    const TicketLabels labels = labelsFor(language);
    const ReceiptRows rows = ReceiptRows::withFonts(QStringLiteral("KitchenPrintService"));
    ReceiptBlocks b{
        rows.text(labels.title, 18, true),
        std::make_shared<RuleBlock>(1, 16),
        std::make_shared<TotalRowBlock>(ReceiptRows::processText(labels.order), rows.font(12),
                                        ReceiptRows::processText(orderReference), rows.font(14, true)),
        rows.text(labels.time + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm")), 12),
        std::make_shared<RuleBlock>(2, 16),
        std::make_shared<SpaceBlock>(10),
        rows.text(productName, 20, true),
    };
    // An empty variant adds no block at all, so the ticket closes up instead of showing a blank
    // line.
    if (!variantInfo.isEmpty()) b.push_back(rows.text(variantInfo, 14));
    b.push_back(std::make_shared<SpaceBlock>(10));
    b.push_back(std::make_shared<BoxBlock>(
        ReceiptBlocks{rows.text(labels.qty + QLatin1Char(' ') + ReceiptNumbers::quantity(quantity), 24, true)},
        BoxBlock::Style{2, 4, std::nullopt, QMarginsF(8, 8, 8, 8), true}));
    b.push_back(std::make_shared<SpaceBlock>(10));
    b.push_back(std::make_shared<RuleBlock>(2, 16));

    ReceiptDocument document;
    // labelsFor has already refused other languages, so whatever is not "ar" here is "en" and runs
    // left to right. The block list is moved out and must not be used after this.
    document.addPages(ReceiptPageFormat::rollPoints(80 * ReceiptPageFormat::kPointsPerMm, 5), std::move(b),
                      language == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    return document.toPdf(labels.title);
}

// Fills the ticket step by step, so an early return or an exception still hands back what was
// known by then: with printer 7 stored but inactive, printerId is 7, printerName stays empty and
// result holds the error. byPrinter can then count the failure under its printer.
KitchenTicketRun::Ticket KitchenPrintService::printTicket(int categoryId, const QString& language,
                                                          const QString& orderReference, const QString& productName,
                                                          const QString& variantInfo, double quantity)
{
    const PrintActivity::Job job;
    KitchenTicketRun::Ticket ticket{0, productName, categoryId, std::nullopt, {}, {}};
    try {
        ticket.printerId = getPrinterIdForCategory(categoryId);
        if (!ticket.printerId) {
            ticket.result =
                PrintResult::loggedFailure(QStringLiteral("No printer assigned to category %1").arg(categoryId));
            return ticket;
        }
        const auto printer = printers_.getPrinterById(*ticket.printerId);
        if (!printer || !printer->isActive) {
            ticket.result =
                PrintResult::loggedFailure(QStringLiteral("Printer %1 not found or inactive").arg(*ticket.printerId));
            return ticket;
        }
        ticket.printerName = printer->name;
        const QByteArray pdf =
            kitchenTicketPdf(language, orderReference, productName, variantInfo, quantity, Clock::now().time());
        const auto pages = PdfPages(pdf).renderAll();
        // Keeps a job without pages from being sent; the throw ends in the catch below and becomes
        // this ticket's error.
        if (pages.empty()) throw PosError(QStringLiteral("The kitchen ticket could not be rendered"));
        ticket.result = printers_.printRawBytes(*printer, EscPosRaster::job(pages));
        if (ticket.result) {
            Log::info(QStringLiteral("✓ Kitchen receipt printed to ") + printer->name);
        } else {
            Log::info(QStringLiteral("✗ Failed to print to ") + printer->name);
        }
    } catch (const std::exception& e) {
        ticket.result =
            PrintResult::loggedFailure(QStringLiteral("Error printing kitchen receipt: ") + PosError::messageOf(e));
    }
    return ticket;
}

PrintResult KitchenPrintService::printKitchenReceipt(int categoryId, const QString& language,
                                                     const QString& orderReference, const QString& productName,
                                                     const QString& variantInfo, double quantity)
{
    return printTicket(categoryId, language, orderReference, productName, variantInfo, quantity).result;
}

// next(i) is called just before line i is handled, so an item that cannot be read surfaces after
// the earlier tickets were sent. With the third of four items malformed, up to two tickets are
// out, the exception leaves this loop and the caller gets no run.
template <typename Next>
KitchenTicketRun KitchenPrintService::printTickets(std::size_t count, Next&& next, const QString& reference,
                                                   const QString& language)
{
    KitchenTicketRun run;
    for (std::size_t i = 0; i < count; ++i) {
        const Item item = next(i);
        if (!item.categoryId) {
            ++run.skippedLines;
            continue;
        }
        // Waits before a ticket rather than after it, so a run has no wait at its end. Failed
        // tickets are in the list too and are followed by the pause, skipped lines are not: for
        // three lines of which the middle one has no category, there is one pause.
        if (!run.tickets.empty() && pause_.count() > 0) std::this_thread::sleep_for(pause_);
        auto ticket = printTicket(static_cast<int>(*item.categoryId), language, reference,
                                  item.productName.isEmpty() ? QStringLiteral("Unknown") : item.productName,
                                  item.variantInfo, item.quantity);
        // The source index, not the position in the list: when the middle one of three lines is
        // skipped, the two tickets carry 0 and 2.
        ticket.line = i;
        run.tickets.push_back(std::move(ticket));
    }
    return run;
}

KitchenTicketRun KitchenPrintService::printOrderTickets(const PosOrder& order, const QString& language)
{
    const QString reference = order.name.isEmpty() ? QStringLiteral("N/A") : order.name;
    return printTickets(
        order.lines.size(),
        [&](std::size_t i) {
            const auto& line = order.lines[i];
            return Item{line.categId, line.productName, line.variantInfo.value_or(QString()), line.qty};
        },
        reference, language);
}

KitchenTicketRun KitchenPrintService::printItemTickets(const std::vector<Json>& items, const QString& orderReference,
                                                       const QString& language)
{
    // A missing text becomes an empty string here, and printTickets puts "Unknown" for an empty
    // name, so a missing name and an empty one print alike.
    return printTickets(
        items.size(),
        [&](std::size_t i) {
            const Json& item = items[i];
            JsonFields::requireObject(item);
            return Item{JsonFields::optionalWholeNumber(item, "categ_id"),
                        JsonFields::optionalText(item, "name").value_or(QString()),
                        JsonFields::optionalText(item, "variant_info").value_or(QString()),
                        JsonFields::realOr(item, "quantity", 1.0)};
        },
        orderReference, language);
}
