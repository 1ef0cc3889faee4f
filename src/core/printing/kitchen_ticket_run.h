#pragma once

#include "core/printing/print_result.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <vector>

// What one run of kitchen tickets for an order did: one ticket per line with
// a category, in the order's line order, and the tickets summed per printer.
struct KitchenTicketRun {
    struct Ticket {
        std::size_t line = 0;  // the line's index in the order
        QString productName;
        int categoryId = 0;
        std::optional<int> printerId;  // none: the category has no printer
        QString printerName;           // empty when no printer was found
        PrintResult result;
    };
    // The tickets of one printer (or of no printer: categories without one).
    struct Printer {
        std::optional<int> printerId;
        QString printerName;
        int printed = 0;
        int failed = 0;
        QStringList errors;  // one per failed ticket
    };

    std::vector<Ticket> tickets;
    // Lines without a category, which get no ticket.
    int skippedLines = 0;

    int printed() const;
    int failed() const;
    // One entry per printer in the order the tickets first reached it.
    std::vector<Printer> byPrinter() const;
};
