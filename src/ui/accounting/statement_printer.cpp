/*
 * Holds the program's one statement printer in a function-local static that the setter replaces
 * and the getter copies.
 */
#include "ui/accounting/statement_printer.h"

namespace {

StatementPrinter::Print& registeredStatementPrinter()
{
    static StatementPrinter::Print print;
    return print;
}

}  // namespace

void StatementPrinter::setPrinter(Print print) { registeredStatementPrinter() = std::move(print); }

StatementPrinter::Print StatementPrinter::printer() { return registeredStatementPrinter(); }
