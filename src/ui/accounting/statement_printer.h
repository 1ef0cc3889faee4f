#pragma once

#include "core/common/json.h"

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

// What the partner ledger hands over to print as a statement: the partner
// groups as the partner ledger report gives them (each with its lines), the
// period (either end may be missing; the ends are the first and last
// moments counted), the document's language ("en" or "ar") and its title
// in the language of the interface.
struct StatementRequest {
    std::vector<Json> groups;
    std::optional<QDateTime> fromDate;
    std::optional<QDateTime> toDate;
    QString language;
    QString title;
};

// The seam through which the documents area prints partner statements. The
// partner ledger offers Export PDF only once a printer is registered.
//
// Threads: register on the UI thread before the first window. The printer
// is called on the UI thread with the groups read, returns at once, says
// over the widget how the print went, then calls ended (while it lives).
class StatementPrinter {
public:
    StatementPrinter() = delete;

    using Print = std::function<void(QWidget* over, const StatementRequest& request, std::function<void()> ended)>;

    // Registers (or, with an empty one, removes) the printer.
    static void setPrinter(Print print);
    // The printer registered; empty when there is none.
    static Print printer();
};
