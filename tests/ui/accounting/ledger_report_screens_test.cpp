/*
 * Checks the balance sheet, profit and loss, general ledger and partner ledger against small
 * ledgers whose sums can be worked out by hand. The first two open up to kLedgerNow, a fixed
 * moment on 10 June 2025, while the two ledgers open without a range; a day picked by the user
 * counts to 23:59:59.999. Ledger cards read their lines when opened, page by page, so a test opens
 * a card before looking at its table. Exports go to a recording printer, which keeps the request
 * so that its contents can be compared.
 */
#include "ledger_reports_fixture.h"
#include "support/branch_scale.h"
#include "ui/accounting/balance_sheet_screen.h"
#include "ui/accounting/general_ledger_screen.h"
#include "ui/accounting/journal_partner_model.h"
#include "ui/accounting/journal_partner_picker.h"
#include "ui/accounting/ledger_report_screens_registration.h"
#include "ui/accounting/partner_ledger_screen.h"
#include "ui/accounting/profit_loss_screen.h"
#include "ui/accounting/report_date_dialog.h"
#include "ui/accounting/statement_printer.h"
#include "ui/shell/menu_screens.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QListView>
#include <functional>
#include <mutex>

namespace {

// The day of kLedgerNow, without its time of day.
const QDate kToday(2025, 6, 10);

// The default of 09:00 is not after kLedgerNow on its day, while 20:00 is; tests use the two hours
// to put an entry on either side of the moment of opening.
QDateTime at(int year, int month, int day, int hour = 9, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

class LedgerReportScreensTest : public LedgerReportsFixture {
protected:
    template <typename Screen>
    Screen* open(Screen* screen)
    {
        return openFramed(screen, &Screen::loaded);
    }

    // Picks the range in the screen's picker and waits for the reload.
    template <typename Screen>
    void pickRange(Screen* screen, const QDate& first, const QDate& last)
    {
        ASSERT_TRUE(waitFor(screen, &Screen::loaded, [&] {
            QTest::mouseClick(screen->rangeButton(), Qt::LeftButton);
            // The word template is needed because the type of screen depends on the template
            // parameter; without it the compiler would read the < as a comparison.
            ReportDateDialog* picker = screen->template findChild<ReportDateDialog*>();
            ASSERT_NE(picker, nullptr);
            // Both days are set before OK takes them together. The balance sheet's picker for a
            // single day differs: there a click on the calendar is enough.
            picker->fromCalendar()->setSelectedDate(first);
            picker->toCalendar()->setSelectedDate(last);
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        }));
    }

    // Builds the text of a section row for comparison, such as row("1000", "800.00") for "1000 -
    // ", the account's name and " = 800.00".
    QString row(const char* code, const char* amount)
    {
        return QString::fromLatin1(code) + QStringLiteral(" - ") + accountName(QString::fromLatin1(code)) +
               QStringLiteral(" = ") + QString::fromLatin1(amount);
    }

    // Every page of the card's lines, read until the last.
    static bool readAllPages(LedgerGroupCard* card)
    {
        // The model is null until the card has been opened, so openCard() must come first. The
        // guard of 20 rounds makes a model that never runs out of pages fail the test instead of
        // hanging it.
        LedgerLinesModel* model = card->model();
        for (int guard = 0; guard < 20 && model->hasMore(); ++guard) {
            if (!waitFor(model, &LedgerLinesModel::pageLoaded, [&] { model->fetchMore(QModelIndex()); })) return false;
        }
        return !model->hasMore();
    }
};

TEST(LedgerAmountTest, WritesThousandsTwoDecimalsAndALeadingMinusInAsciiDigits)
{
    struct Case {
        double amount;
        const char* text;
    };
    // The cases sit on the edges of rounding: -0.004 becomes zero and must lose its minus, and
    // 999.995 carries over into the thousands and so gains a separator.
    for (const Case& c :
         {Case{0, "0.00"}, Case{1234.5, "1,234.50"}, Case{-1234.5, "-1,234.50"}, Case{1234567.891, "1,234,567.89"},
          Case{-0.004, "0.00"}, Case{999.995, "1,000.00"}, Case{-100, "-100.00"}})
        EXPECT_EQ(LedgerLook::amount(c.amount), QString::fromLatin1(c.text)) << c.amount;
}

TEST(LedgerAmountTest, WritesTheBranchCurrencysDecimals)
{
    struct Case {
        int decimals;
        double amount;
        const char* text;
    };
    // The number of decimals decides what counts as zero: -0.004 keeps its minus with three
    // decimals, though with two it is written 0.00. Halves round away from zero, so -1234.5
    // without decimals is -1,235 and 0.125 with two is 0.13.
    for (const Case& c : {Case{3, 1234567.8916, "1,234,567.892"}, Case{3, -0.0004, "0.000"}, Case{3, -0.004, "-0.004"},
                          Case{3, 999.9996, "1,000.000"}, Case{0, -1234.5, "-1,235"}, Case{2, 0.125, "0.13"}}) {
        // Made before amount() is called and alive for one round of the loop, so each case is
        // written with its own decimals.
        const BranchScale scale(c.decimals);
        EXPECT_EQ(LedgerLook::amount(c.amount), QString::fromLatin1(c.text)) << c.decimals << " " << c.amount;
    }
}

TEST_F(LedgerReportScreensTest, BalanceSheetOpensAsOfNowAndAPickedDayTakesInItsEvening)
{
    post(at(2025, 6, 10, 9), {{"1000", 800, 0}, {"2000", 0, 500}, {"4000", 0, 300}});
    post(at(2025, 6, 10, 20), {{"1000", 50, 0}, {"4000", 0, 50}});  // after the moment of opening
    post(at(2025, 6, 10, 8), {{"1000", 999, 0}, {"4000", 0, 999}}, "draft");

    auto* screen = open(new BalanceSheetScreen(reportServices()));
    EXPECT_EQ(plain(screen->dateButton()->text()), QStringLiteral("10/06/2025"));
    EXPECT_EQ(screen->selectedDate(), kLedgerNow);
    // Of the three debits to 1000 only the 800 counts: the 50 is dated after kLedgerNow and the
    // 999 belongs to a draft.
    EXPECT_EQ(sectionRows(screen->sectionCard("assets")), QStringList{row("1000", "800.00")});
    EXPECT_EQ(sectionTotal(screen->sectionCard("assets")), QStringLiteral("800.00"));
    // What is owed reads positive, and assets = liabilities + equity.
    EXPECT_EQ(sectionRows(screen->sectionCard("liabilities")), QStringList{row("2000", "500.00")});
    EXPECT_EQ(sectionTotal(screen->sectionCard("liabilities")), QStringLiteral("500.00"));
    // Nothing was posted to an equity account. The 300.00 is the income on 4000, which counts into
    // equity so that 800 = 500 + 300 holds.
    EXPECT_EQ(sectionTotal(screen->sectionCard("equity")), QStringLiteral("300.00"));
    EXPECT_EQ(plain(screen->sectionCard("assets")->findChild<QLabel*>("sectionTitle")), QStringLiteral("ASSETS"));

    // Picking the same day counts it to its end.
    ASSERT_TRUE(waitFor(screen, &BalanceSheetScreen::loaded, [&] {
        screen->pickDate();
        ASSERT_NE(screen->datePicker(), nullptr);
        // The signal is emitted by hand because setSelectedDate() does not emit clicked, which is
        // what the picker acts on.
        Q_EMIT screen->datePicker()->fromCalendar()->clicked(kToday);
    }));
    // The evening entry now counts: 800 + 50 in assets and 300 + 50 in equity, with the
    // liabilities unchanged.
    EXPECT_EQ(sectionTotal(screen->sectionCard("assets")), QStringLiteral("850.00"));
    EXPECT_EQ(sectionTotal(screen->sectionCard("equity")), QStringLiteral("350.00"));
}

TEST_F(LedgerReportScreensTest, EmptyBooksShowThreeSectionsAtZero)
{
    auto* screen = open(new BalanceSheetScreen(reportServices()));
    for (const char* section : {"assets", "liabilities", "equity"}) {
        ASSERT_NE(screen->sectionCard(section), nullptr) << section;
        EXPECT_EQ(sectionTotal(screen->sectionCard(section)), QStringLiteral("0.00"));
        // The sections are there even without accounts to list, so a reader of the report sees
        // zeros, not gaps.
        EXPECT_TRUE(sectionRows(screen->sectionCard(section)).isEmpty());
    }
    auto* profit = open(new ProfitLossScreen(reportServices()));
    EXPECT_EQ(plain(profit->netProfitAmount()), QStringLiteral("0.00"));
    // Zero counts as no loss; only a negative amount is red.
    EXPECT_FALSE(isRed(profit->netProfitAmount()));
}

TEST_F(LedgerReportScreensTest, ProfitAndLossOpensOnThisYearAndColoursTheNetProfitBySign)
{
    // This entry and the next lie a minute apart across the year's start, so they show that 1
    // January 00:00 is the first moment counted.
    post(at(2024, 12, 31, 23, 59), {{"1000", 1000, 0}, {"4000", 0, 1000}});  // last year
    post(at(2025, 1, 1, 0, 0), {{"1000", 100, 0}, {"4000", 0, 100}});
    post(at(2025, 3, 1), {{"6100", 250, 0}, {"1000", 0, 250}});
    post(at(2025, 6, 10, 20), {{"1000", 400, 0}, {"4000", 0, 400}});  // this evening

    auto* screen = open(new ProfitLossScreen(reportServices()));
    EXPECT_EQ(screen->fromDate(), QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    EXPECT_EQ(screen->toDate(), kLedgerNow);
    EXPECT_EQ(sectionRows(screen->sectionCard("income")), QStringList{row("4000", "100.00")});
    EXPECT_EQ(sectionRows(screen->sectionCard("expenses")), QStringList{row("6100", "250.00")});
    // 100 of income less 250 of expenses. Last year's 1,000 and this evening's 400 are both
    // outside the range the screen opens with.
    EXPECT_EQ(plain(screen->netProfitAmount()), QStringLiteral("-150.00"));
    EXPECT_TRUE(isRed(screen->netProfitAmount()));
    // name() writes the colour as #rrggbb without its alpha, the form looked for in the style
    // sheet.
    EXPECT_TRUE(screen->sectionCard("netProfit")->styleSheet().contains(QColor(0xFFFFEBEE).name()));

    // Today alone, its evening included: a profit, in green.
    pickRange(screen, kToday, kToday);
    EXPECT_EQ(screen->toDate(), QDateTime(kToday, QTime(23, 59, 59, 999)));
    // For today alone only the 400 posted at 20:00 falls in the range, which shows that the last
    // day runs to its end. The expenses of March are out, so nothing is taken off.
    EXPECT_EQ(plain(screen->netProfitAmount()), QStringLiteral("400.00"));
    EXPECT_FALSE(isRed(screen->netProfitAmount()));
    EXPECT_TRUE(screen->sectionCard("netProfit")->styleSheet().contains(QColor(0xFFE8F5E9).name()));
    EXPECT_EQ(sectionTotal(screen->sectionCard("expenses")), QStringLiteral("0.00"));
}

TEST_F(LedgerReportScreensTest, GeneralLedgerCoversEveryDateAndCarriesTheRunningBalanceAcrossPages)
{
    post(at(2019, 5, 1), {{"1000", 100, 0}, {"4000", 0, 100}});
    post(at(2025, 6, 1), {{"1000", 0, 300, 0, "Rent"}, {"6100", 300, 0}});
    post(at(2025, 6, 2), {{"1100", 50, 0, 1}, {"4000", 0, 50}}, "posted", QStringLiteral("Sale on account"));
    post(at(2025, 6, 3), {{"1000", 50, 0}, {"1100", 0, 50, 1}});
    post(at(2026, 1, 1), {{"1000", 0, 20}, {"6100", 20, 0}});  // in the future
    // Posted after the entry of 2026 but dated before it, so the lines must be sorted by date and
    // not by the order of posting.
    post(at(2025, 6, 5), {{"1000", 10, 0}, {"4000", 0, 10}});

    auto* screen = new GeneralLedgerScreen(reportServices());
    // Set before the screen opens. The five lines on 1000 then come in pages of 2, 2 and 1, which
    // is what puts page breaks inside the running balance.
    screen->setLinePageSize(2);
    open(screen);
    // No range at all, unlike the profit and loss screen: the entries of 2019 and 2026 both count.
    EXPECT_FALSE(screen->fromDate());
    EXPECT_FALSE(screen->toDate());
    QStringList titles;
    for (LedgerGroupCard* card : screen->cards()) titles << plain(card->titleLabel());
    EXPECT_EQ(titles, (QStringList{"1000 - " + accountName("1000"), "1100 - " + accountName("1100"),
                                   "4000 - " + accountName("4000"), "6100 - " + accountName("6100")}));

    LedgerGroupCard* cash = screen->cards().at(0);
    // The head of the card has the full balance before a line has been read, and it equals the
    // last running balance below.
    EXPECT_EQ(plain(cash->balanceLabel()), QStringLiteral("-160.00"));
    EXPECT_TRUE(isRed(cash->balanceLabel()));
    LedgerGroupCard* receivable = screen->cards().at(1);
    EXPECT_EQ(plain(receivable->balanceLabel()), QStringLiteral("0.00"));
    EXPECT_FALSE(isRed(receivable->balanceLabel()));
    EXPECT_EQ(cash->model(), nullptr);  // nothing read before the card opens

    ASSERT_TRUE(openCard(cash));
    EXPECT_EQ(cash->model()->rowCount(), 2);
    ASSERT_TRUE(readAllPages(cash));
    EXPECT_EQ(column(cash, 0), (QStringList{"01/05/2019", "01/06/2025", "03/06/2025", "05/06/2025", "01/01/2026"}));
    // Each value adds the line to the one before: 100, then -300, +50, +10 and -20. The third line
    // opens the second page; if the balance started anew there it would read 50.00 instead of
    // -150.00.
    EXPECT_EQ(column(cash, 6), (QStringList{"100.00", "-200.00", "-150.00", "-140.00", "-160.00"}));
    EXPECT_EQ(column(cash, 3).at(1), QStringLiteral("Rent"));
    EXPECT_EQ(cash->table()->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Balance"));

    ASSERT_TRUE(openCard(receivable));
    EXPECT_EQ(column(receivable, 2), (QStringList{"Amal Foods", "Amal Foods"}));
    EXPECT_EQ(column(receivable, 3).at(0), QStringLiteral("Sale on account"));  // the memo stands in for a label
    // The credit column writes zero as 0.00, where the line of a journal entry card leaves it
    // blank.
    EXPECT_EQ(column(receivable, 5), (QStringList{"0.00", "50.00"}));

    // A range reloads the cards, closed, for the days picked.
    pickRange(screen, QDate(2025, 6, 1), QDate(2025, 6, 3));
    // All four accounts still have lines between 1 and 3 June. The cash balance is -300 + 50 =
    // -250: the 100 from 2019 is not carried in as an opening balance.
    ASSERT_EQ(screen->cards().size(), 4);
    EXPECT_EQ(plain(screen->cards().at(0)->balanceLabel()), QStringLiteral("-250.00"));
    EXPECT_FALSE(screen->cards().at(0)->isExpanded());
}

// Records what it is asked to print and ends at once; the printing itself
// (the document, the dialog, the outcome shown) is the documents' own.
struct RecordingStatementPrinter {
    std::vector<StatementRequest> requests;
    // The returned function holds a pointer to this recorder, so the recorder must still be alive
    // whenever an export runs.
    StatementPrinter::Print print()
    {
        return [this](QWidget* over, const StatementRequest& request, const std::function<void()>& ended) {
            EXPECT_NE(over, nullptr);
            requests.push_back(request);
            // Tells the screen that printing is over; the tests then expect exported and an export
            // button that can be pressed again.
            ended();
        };
    }
};

TEST_F(LedgerReportScreensTest, PartnerLedgerFiltersByPartnerAndExportsWhatItShows)
{
    addPartners();
    post(at(2025, 6, 1), {{"1100", 200, 0, 1}, {"4000", 0, 200}});
    post(at(2025, 6, 2), {{"6100", 120, 0}, {"2000", 0, 120, 3}});
    post(at(2025, 6, 3), {{"1100", 70, 0, 2, "Invoice"}, {"4000", 0, 70, 2}});  // income lines stay out
    post(at(2025, 6, 4), {{"1000", 20, 0}, {"1100", 0, 20, 2}});
    post(at(2025, 6, 10, 20), {{"1100", 5, 0, 1}, {"4000", 0, 5}});

    RecordingStatementPrinter printer;
    auto* screen = openFramed(new PartnerLedgerScreen(reportServices(), printer.print()), &PartnerLedgerScreen::loaded);
    // Reads the cards afresh at each call, so it can be used again after every reload.
    const auto balances = [&] {
        QStringList out;
        for (LedgerGroupCard* card : screen->cards())
            out << plain(card->titleLabel()) + QStringLiteral(" ") + plain(card->balanceLabel());
        return out;
    };
    // Amal Foods has 200 + 5, the evening entry included as there is no range. Nour Trading has 70
    // - 20 = 50; if the income line that also names this partner counted, the balance would be
    // -20.
    EXPECT_EQ(balances(), (QStringList{"Amal Foods 205.00", "Zed Supplies -120.00", "Nour Trading 50.00"}));
    EXPECT_FALSE(isRed(screen->cards().at(0)->balanceLabel()));
    EXPECT_TRUE(isRed(screen->cards().at(1)->balanceLabel()));
    EXPECT_EQ(plain(screen->partnerButton()->text()), QStringLiteral("All Partners"));
    EXPECT_FALSE(screen->exportButton()->isHidden());

    // The filter: a search over the partners read once, by name.
    EXPECT_EQ(screen->partners()->partnerCount(), 3);
    ASSERT_TRUE(waitFor(screen, &PartnerLedgerScreen::loaded, [&] {
        QTest::mouseClick(screen->partnerButton(), Qt::LeftButton);
        JournalPartnerPicker* picker = screen->partnerPicker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->list()->model()->index(0, 0).data().toString(), QStringLiteral("All Partners"));
        // The search ignores case: "nour" finds Nour Trading, and Return takes the match without a
        // click in the list.
        QTest::keyClicks(picker->searchField(), QStringLiteral("nour"));
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
    }));
    EXPECT_EQ(balances(), QStringList{"Nour Trading 50.00"});
    EXPECT_EQ(plain(screen->partnerButton()->text()), QStringLiteral("Nour Trading"));
    ASSERT_TRUE(openCard(screen->cards().at(0)));
    // Column 2 names the account here, where the general ledger has the partner. Both lines are on
    // 1100, so the income line on 4000 is absent from the table too.
    EXPECT_EQ(column(screen->cards().at(0), 2), (QStringList{"1100", "1100"}));
    EXPECT_EQ(column(screen->cards().at(0), 3).at(0), QStringLiteral("Invoice"));

    // Nour's statements are in Arabic whatever the interface; no range, no dates.
    ASSERT_TRUE(waitFor(screen, &PartnerLedgerScreen::exported,
                        [&] { QTest::mouseClick(screen->exportButton(), Qt::LeftButton); }));
    ASSERT_EQ(printer.requests.size(), 1u);
    EXPECT_EQ(printer.requests[0].language, QStringLiteral("ar"));
    // The title follows the interface, which is English here, while the language follows the
    // chosen partner.
    EXPECT_EQ(printer.requests[0].title, QStringLiteral("Partner Ledger"));
    EXPECT_FALSE(printer.requests[0].fromDate);
    EXPECT_FALSE(printer.requests[0].toDate);
    ASSERT_EQ(printer.requests[0].groups.size(), 1u);
    EXPECT_EQ(printer.requests[0].groups[0]["partner_name"], "Nour Trading");
    // The request carries the partner's lines along with the group: the invoice of 70 and the
    // payment of 20.
    EXPECT_EQ(printer.requests[0].groups[0]["lines"].size(), 2u);

    // "All Partners" again, then a range: the interface's language and the days' ends.
    ASSERT_TRUE(waitFor(screen, &PartnerLedgerScreen::loaded, [&] {
        QTest::mouseClick(screen->partnerButton(), Qt::LeftButton);
        // Row 0 is the "All Partners" entry, so choosing it clears the filter and
        // selectedPartner() is empty again.
        screen->partnerPicker()->choose(0);
    }));
    EXPECT_EQ(screen->cards().size(), 3);
    EXPECT_FALSE(screen->selectedPartner());
    pickRange(screen, QDate(2025, 6, 2), kToday);
    // The range starts on 2 June, so Amal Foods loses the 200 of 1 June and keeps the 5 posted on
    // the last evening.
    EXPECT_EQ(balances(), (QStringList{"Zed Supplies -120.00", "Nour Trading 50.00", "Amal Foods 5.00"}));
    ASSERT_TRUE(waitFor(screen, &PartnerLedgerScreen::exported,
                        [&] { QTest::mouseClick(screen->exportButton(), Qt::LeftButton); }));
    ASSERT_EQ(printer.requests.size(), 2u);
    EXPECT_EQ(printer.requests[1].language, QStringLiteral("en"));
    EXPECT_EQ(printer.requests[1].groups.size(), 3u);
    EXPECT_EQ(printer.requests[1].fromDate, QDateTime(QDate(2025, 6, 2), QTime(0, 0)));
    EXPECT_EQ(printer.requests[1].toDate, QDateTime(kToday, QTime(23, 59, 59, 999)));

    // Once the printer has ended, the export can be pressed again.
    EXPECT_TRUE(screen->exportButton()->isEnabled());
    ASSERT_TRUE(waitFor(screen, &PartnerLedgerScreen::exported,
                        [&] { QTest::mouseClick(screen->exportButton(), Qt::LeftButton); }));
    EXPECT_EQ(printer.requests.size(), 3u);
    EXPECT_TRUE(screen->exportButton()->isEnabled());
}

TEST_F(LedgerReportScreensTest, AnArabicInterfaceExportsAllPartnersInArabic)
{
    addPartners();
    post(at(2025, 6, 1), {{"1100", 200, 0, 1}, {"4000", 0, 200}});
    // Set before the screen is built, so that the title and the language of the export are both
    // taken from an Arabic interface. No partner is chosen, so the interface alone decides the
    // language.
    scope.setLocale(QLocale(QStringLiteral("ar")));
    RecordingStatementPrinter printer;
    auto* screen = openFramed(new PartnerLedgerScreen(reportServices(), printer.print()), &PartnerLedgerScreen::loaded);
    ASSERT_TRUE(waitFor(screen, &PartnerLedgerScreen::exported, [&] { screen->exportPdf(); }));
    ASSERT_EQ(printer.requests.size(), 1u);
    EXPECT_EQ(printer.requests[0].language, QStringLiteral("ar"));
    EXPECT_EQ(printer.requests[0].title, QStringLiteral("دفتر أستاذ الشركاء"));
    scope.setLocale(QLocale(QStringLiteral("en")));
}

TEST_F(LedgerReportScreensTest, EveryReportRefusesAUserWithoutTheAccountingRight)
{
    post(at(2025, 6, 1), {{"1100", 200, 0, 1}, {"4000", 0, 200}});
    addUser({QStringLiteral("clerk"), {}, {}, false, {QStringLiteral("pos.access")}});
    signIn(QStringLiteral("clerk"));
    // Functions instead of finished screens, so that each screen is created in the loop, after the
    // clerk has signed in.
    const std::vector<std::function<QWidget*()>> screens{
        [&] { return new BalanceSheetScreen(reportServices()); },
        [&] { return new ProfitLossScreen(reportServices()); },
        [&] { return new GeneralLedgerScreen(reportServices()); },
        [&] {
            return new PartnerLedgerScreen(reportServices(), [](QWidget*, const StatementRequest&,
                                                                const std::function<void()>& ended) { ended(); });
        }};
    for (const auto& make : screens) {
        QWidget* screen = make();
        // Pushed directly, without openFramed(), because a refused screen has no load to wait for:
        // the refusal must show at once.
        navigator.push(screen);
        LedgerReportPage* page = screen->findChild<LedgerReportPage*>();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->showsDenied()) << screen->metaObject()->className();
        EXPECT_FALSE(page->isLoading());
        EXPECT_FALSE(page->refreshButton()->isEnabled());
        // Runs the event loop for a moment, so that a read started by mistake would have the
        // chance to replace the refusal or add cards.
        QTest::qWait(20);
        EXPECT_TRUE(page->showsDenied()) << screen->metaObject()->className();
        EXPECT_TRUE(page->cards().isEmpty());
    }
}

TEST_F(LedgerReportScreensTest, TheMenuOpensEveryReportAndExportShowsOnceAPrinterIsRegistered)
{
    registerLedgerReportScreens(reportServices());
    for (const char* name : {"BalanceSheetScreen", "ProfitLossScreen", "GeneralLedgerScreen", "PartnerLedgerScreen"})
        EXPECT_TRUE(MenuScreens::builderFor(QString::fromLatin1(name))) << name;

    // No printer is registered at this point, so the screen has nothing to export with and hides
    // the button.
    auto* without = qobject_cast<PartnerLedgerScreen*>(MenuScreens::builderFor("PartnerLedgerScreen")());
    ASSERT_NE(without, nullptr);
    openFramed(without, &PartnerLedgerScreen::loaded);
    EXPECT_TRUE(without->exportButton()->isHidden());

    RecordingStatementPrinter printer;
    // Registered before the next screen is built, since the screen made earlier was built without
    // a printer.
    StatementPrinter::setPrinter(printer.print());
    auto* with = qobject_cast<PartnerLedgerScreen*>(MenuScreens::builderFor("PartnerLedgerScreen")());
    openFramed(with, &PartnerLedgerScreen::loaded);
    EXPECT_FALSE(with->exportButton()->isHidden());
    // The registered function points to the local recorder, so it has to be removed before the
    // recorder goes out of scope.
    StatementPrinter::setPrinter({});

    // The profit and loss screen's back button closes its page.
    auto* profit = qobject_cast<ProfitLossScreen*>(MenuScreens::builderFor("ProfitLossScreen")());
    openFramed(profit, &ProfitLossScreen::loaded);
    // Compared with the depth just before the click, because the partner ledgers opened earlier
    // are still on the navigator.
    const int depth = navigator.depth();
    QTest::mouseClick(profit->backButton(), Qt::LeftButton);
    EXPECT_EQ(navigator.depth(), depth - 1);
}

}  // namespace
