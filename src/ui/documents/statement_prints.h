#pragma once

#include "core/common/json.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class PdfReportService;
class PrintDialogs;
class QWidget;

// Prints a partner statement for the screen that asks: the document is made
// off the UI thread, then the print dialog opens over the screen, and how it
// went is said there: "Statement sent to printer", "Printing cancelled", or
// "Error: " and why (a statement that cannot be made, a dialog or printer
// that fails).
//
// Threads: the UI thread. The services outlive every print.
class StatementPrints {
public:
    struct Statement {
        std::vector<Json> sections;
        std::optional<QDate> start;
        std::optional<QDate> end;
        QString language;
        QString title;
    };

    StatementPrints(PdfReportService& reports, PrintDialogs& dialogs) : reports_(reports), dialogs_(dialogs) {}

    // ended runs once it is over (printed, cancelled or failed), while over lives.
    void print(QWidget* over, Statement statement, std::function<void()> ended = {});

private:
    PdfReportService& reports_;
    PrintDialogs& dialogs_;
};
