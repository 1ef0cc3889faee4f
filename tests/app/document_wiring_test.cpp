/*
 * Checks that building the wiring registers the shift report makers and the statement printer,
 * then runs the liquidity maker once and counts the pages of the PDF it names.
 */
#include "app_wiring.h"
#include "composition_root.h"
#include "core/printing/pdf_pages.h"
#include "support/environment_value.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"
#include "ui/accounting/statement_printer.h"
#include "ui/shifts/shift_screen_hooks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>

// The program's own wiring fills the shift details' A4 reports with the
// documents' and registers the partner statements' printer.
TEST(DocumentWiring, TheShiftReportsAndTheStatementPrinterAreTheDocuments)
{
    TempDataFolder home;
    QTemporaryDir ownTemp;
    // On Unix QDir::tempPath() reads TMPDIR, so temporary files made there land in a folder that
    // goes with the test.
    EnvironmentValue tmpdir{"TMPDIR", ownTemp.path().toUtf8()};
    auto root = std::make_unique<CompositionRoot>(testServiceOptions());
    auto wiring = std::make_unique<AppWiring>(*root);
    EXPECT_TRUE(ShiftScreenHooks::hasA4Reports());
    EXPECT_TRUE(static_cast<bool>(StatementPrinter::printer()));
    // The single payment of 12.5 matches the total of 12.5; the maker returns the path of the file
    // it wrote.
    const QString file = ShiftScreenHooks::liquidityReportMaker()(
        {QStringLiteral("en"), Json{{"payments", Json{{"Cash", 12.5}}}, {"total_liquidity", 12.5}},
         Json{{"name", "POS/1"}, {"user_name", "Mona"}, {"state", "opened"}, {"start_at", "2025-03-07T08:00:00"}}});
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_EQ(PdfPages(pdf.readAll()).count(), 1);
    QThreadPool::globalInstance()->waitForDone();
    wiring.reset();
    root.reset();
}
