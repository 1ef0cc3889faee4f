#pragma once

#include "core/common/json.h"
#include "core/printing/kitchen_ticket_run.h"
#include "core/printing/print_result.h"

#include <QByteArray>
#include <QString>
#include <QTime>
#include <chrono>
#include <optional>
#include <vector>

class NetworkPrinterService;
class SimpleDatabaseService;
struct PosOrder;

// Kitchen tickets: one small 80 mm page per order line (the order, the time,
// the product, its variant and the quantity in large print), printed as a
// raster job on the network printer of the line's product category (the
// category's printer_id in "product_categories"). A category without a
// printer gets no ticket. Tickets are never retried; a failed one does not
// stop the others.
//
// Threads: any thread. Printing blocks (network, waits between tickets): run
// it on the PrintQueue, never on the UI thread.
class KitchenPrintService {
public:
    // After each ticket of a run, before the next.
    static constexpr std::chrono::milliseconds kPauseBetweenTickets{300};

    // The graph's (see SharedInstance), for the registrations of the areas.
    static KitchenPrintService& instance();
    KitchenPrintService(SimpleDatabaseService& store, NetworkPrinterService& printers,
                        std::chrono::milliseconds pauseBetweenTickets = kPauseBetweenTickets);

    // One ticket for the category's printer, sent once. Not done when the
    // category has no printer, the printer is missing or inactive, the
    // language is neither "en" nor "ar", or the printer did not take it.
    // Never throws.
    PrintResult printKitchenReceipt(int categoryId, const QString& language, const QString& orderReference,
                                    const QString& productName, const QString& variantInfo, double quantity);

    // A ticket for every line of the order that has a category, in line
    // order, one after another with the pause between them; the order's name
    // is the reference ("N/A" when it has none). Never throws.
    KitchenTicketRun printOrderTickets(const PosOrder& order, const QString& language);
    // A ticket for every cart item map that has a categ_id, in item order,
    // with the pause between them: its name ("Unknown" when missing), its
    // variant_info and its quantity (1 when missing). Throws FormatError for
    // an item whose categ_id, name, variant_info or quantity is of the wrong
    // kind, the tickets before it printed.
    KitchenTicketRun printItemTickets(const std::vector<Json>& items, const QString& orderReference,
                                      const QString& language);

    // The printer id stored on the category; none when the category or its
    // printer is missing, or the table or the printer_id cannot be read
    // (logged).
    std::optional<int> getPrinterIdForCategory(int categoryId);

    // The ticket as a one-page PDF, printed at time. Throws PosError for a
    // language other than "en" and "ar".
    static QByteArray kitchenTicketPdf(const QString& language, const QString& orderReference,
                                       const QString& productName, const QString& variantInfo, double quantity,
                                       const QTime& time);

private:
    struct Item {
        std::optional<long long> categoryId;
        QString productName;
        QString variantInfo;
        double quantity = 1;
    };
    // The tickets of the items with a category, in order, the pause between them.
    template <typename Next>
    KitchenTicketRun printTickets(std::size_t count, Next&& next, const QString& reference, const QString& language);
    KitchenTicketRun::Ticket printTicket(int categoryId, const QString& language, const QString& orderReference,
                                         const QString& productName, const QString& variantInfo, double quantity);

    SimpleDatabaseService& store_;
    NetworkPrinterService& printers_;
    std::chrono::milliseconds pause_;
};
