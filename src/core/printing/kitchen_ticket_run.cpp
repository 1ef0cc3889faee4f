/*
 * Counts one run's tickets, in total and per printer; a ticket is either printed or failed, so a
 * category without a printer counts as failed, while skipped lines count as neither.
 */
#include "core/printing/kitchen_ticket_run.h"

int KitchenTicketRun::printed() const
{
    return static_cast<int>(std::count_if(tickets.begin(), tickets.end(), [](const auto& t) { return t.result.ok; }));
}

int KitchenTicketRun::failed() const { return static_cast<int>(tickets.size()) - printed(); }

std::vector<KitchenTicketRun::Printer> KitchenTicketRun::byPrinter() const
{
    std::vector<Printer> printers;
    for (const auto& ticket : tickets) {
        // Two empty ids compare equal, so the tickets without a printer share one entry.
        auto it = std::find_if(printers.begin(), printers.end(),
                               [&](const auto& p) { return p.printerId == ticket.printerId; });
        if (it == printers.end()) {
            printers.push_back({ticket.printerId, ticket.printerName, 0, 0, {}});
            it = std::prev(printers.end());
        }
        // A ticket that failed early may have no name; a later one fills it in.
        if (it->printerName.isEmpty()) it->printerName = ticket.printerName;
        if (ticket.result.ok) {
            ++it->printed;
        } else {
            ++it->failed;
            it->errors << ticket.result.error;
        }
    }
    return printers;
}
