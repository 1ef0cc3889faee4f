/*
 * Fills a small ledger for each look and takes the navigator through five screens, saving a
 * picture of each one. openFramed() waits for the screen's loaded signal, so no picture shows a
 * page still reading, and goHome() comes before the next screen. The suffix of the look keeps the
 * file names apart.
 */
#include "ledger_reports_fixture.h"
#include "support/screenshots.h"
#include "ui/accounting/balance_sheet_screen.h"
#include "ui/accounting/general_ledger_screen.h"
#include "ui/accounting/journal_entry_card.h"
#include "ui/accounting/journal_entry_list_screen.h"
#include "ui/accounting/partner_ledger_screen.h"
#include "ui/accounting/profit_loss_screen.h"
#include "ui/accounting/report_date_dialog.h"

// Pictures the journal entries list, the four report screens (a ledger card
// opened) and the range picker, in English and Arabic, light and dark. They
// are written when VAXEL_SCREENSHOTS names a folder.
namespace {

class LedgerReportLooksBase : public LedgerReportsFixture {
protected:
    void fillLedger()
    {
        Partner amal(1, QStringLiteral("Amal Foods"));
        Partner nour(2, QStringLiteral("شركة النور للتجارة والتوزيع المحدودة"));
        store.writeTable(PartnerStore::kTable, {amal.toMap(), nour.toMap()});
        const QDateTime day(QDate(2025, 6, 2), QTime(9, 0));
        // The invoice and the payment two days later leave Amal Foods owing 12,500.75 - 2,000 =
        // 10,500.75. The last entry is the one draft, so the entry list shows both states.
        post(day, {{"1100", 12500.75, 0, 1, "June invoice"}, {"4000", 0, 12500.75}}, "posted",
             QStringLiteral("Monthly supply"));
        post(day.addDays(1), {{"6100", 3400, 0}, {"2000", 0, 3400, 2, "Rent"}});
        post(day.addDays(2), {{"1000", 2000, 0}, {"1100", 0, 2000, 1}});
        post(day.addDays(3), {{"6200", 16000, 0}, {"1000", 0, 16000}}, "draft");
    }
};

class LedgerReportLooks : public LooksOf<LedgerReportLooksBase> {};

TEST_P(LedgerReportLooks, EntriesListReportsLedgersAndThePicker)
{
    fillLedger();
    auto* entries = openFramed(new JournalEntryListScreen(ledgerServices()), &JournalEntryListScreen::loaded,
                               QStringLiteral("Journal Entries"));
    // The list is newest first: card 0 is the draft of 5 June and card 3 the invoice of 2 June,
    // the entry with a memo.
    entries->cards().at(0)->setExpanded(true);
    entries->cards().at(3)->setExpanded(true);
    // Gives the opened cards time to be laid out and painted before the picture.
    QTest::qWait(30);
    saveScreenshot(navigator, QStringLiteral("journal_entry_list") + suffix);

    navigator.goHome();
    openFramed(new BalanceSheetScreen(reportServices()), &BalanceSheetScreen::loaded, QStringLiteral("Balance Sheet"));
    saveScreenshot(navigator, QStringLiteral("balance_sheet") + suffix);

    navigator.goHome();
    auto* profit = openFramed(new ProfitLossScreen(reportServices()), &ProfitLossScreen::loaded,
                              QStringLiteral("Profit and Loss"));
    saveScreenshot(navigator, QStringLiteral("profit_loss") + suffix);
    profit->pickRange();
    // pickRange() returns with the dialog still open, so it can be found as a child. Rejecting it
    // later leaves the range as it was.
    auto* picker = profit->findChild<ReportDateDialog*>();
    ASSERT_NE(picker, nullptr);
    showAndSaveScreenshot(*picker, QStringLiteral("report_range_picker") + suffix);
    picker->reject();

    navigator.goHome();
    auto* general = openFramed(new GeneralLedgerScreen(reportServices()), &GeneralLedgerScreen::loaded,
                               QStringLiteral("General Ledger"));
    // Cards run by account code, so card 1 is 1100, which has two lines to show.
    ASSERT_TRUE(openCard(general->cards().at(1)));
    QTest::qWait(30);
    saveScreenshot(navigator, QStringLiteral("general_ledger") + suffix);

    navigator.goHome();
    // The printer does nothing because no export is pressed; passing one is what makes the export
    // button appear.
    auto* partners = openFramed(new PartnerLedgerScreen(reportServices(), [](QWidget*, const StatementRequest&,
                                                                             const std::function<void()>&) {}),
                                &PartnerLedgerScreen::loaded, QStringLiteral("Partner Ledger"));
    ASSERT_TRUE(openCard(partners->cards().at(0)));
    QTest::qWait(30);
    saveScreenshot(navigator, QStringLiteral("partner_ledger") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, LedgerReportLooks, everyLook(), lookName);

}  // namespace
