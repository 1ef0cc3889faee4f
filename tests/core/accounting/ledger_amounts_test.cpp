/*
 * Checks that amounts stay exact from the posting of an invoice to the reports. The first test
 * splits invoices into lines, the second turns the index's whole-number sums into money, and the
 * third stores entries of a thousand tiny lines a side and reads them back through the reports. A
 * BranchScale object sets the currency's decimals for the scope it lives in, so it has to exist
 * before any amount is split, stored or reported. Amounts are compared with plain equality and no
 * tolerance, as a remainder in the last binary digit is already a failure.
 */
#include "core/accounting/accounting_report_service.h"
#include "core/accounting/journal_lines_index.h"
#include "core/accounting/posting_rules.h"
#include "core/common/pos_error.h"
#include "ledger_fixture.h"
#include "support/branch_scale.h"

#include <string>
#include <vector>

namespace {

// The expected two sides of one line; cases list them in the order in which the lines are posted.
struct AmountPair {
    double debit;
    double credit;
};

// The accounts are filled in by position: receivable, payable, income, expense, tax. Swapping two
// would book the amounts on the wrong accounts without a compile error.
PostingRules::InvoiceAccounts ledgerAmountsAccounts()
{
    return {Account::made("1100", "Accounts Receivable", "receivable", true),
            Account::made("2000", "Accounts Payable", "payable", true),
            Account::made("4000", "Product Sales", "income"), Account::made("6000", "Cost of Goods Sold", "expense"),
            Account::made("2200", "Tax Payable", "liability")};
}

// With a quantity of 1 the unit price and the subtotal are the same number.
Json ledgerAmountsItem(double subtotal)
{
    return Json{{"name", "Item"}, {"quantity", 1}, {"price_unit", subtotal}, {"price_subtotal", subtotal}};
}

// The code doubles as the account name. A partner name is set only together with a partner id, so
// lines without a partner stay out of the partner ledger.
JournalLine ledgerAmountsLine(const char* code, double debit, double credit, std::optional<long long> partner = {})
{
    JournalLine l;
    l.accountCode = QString::fromLatin1(code);
    l.accountName = QString::fromLatin1(code);
    l.debit = debit;
    l.credit = credit;
    l.partnerId = partner;
    if (partner) l.partnerName = QStringLiteral("Mona");
    return l;
}

}  // namespace

// What a bill, a refund or a sale posts is split into lines that each hold
// the currency's decimals and add up exactly: the net is the total less the
// tax in whole units, and subtotals that carry a discount's extra decimals
// share out the unit their rounding leaves.
TEST(LedgerAmounts, InvoicesSplitIntoLinesOfTheScaleThatBalanceExactly)
{
    struct Case {
        const char* what;
        int decimals;
        const char* moveType;
        // One sales line is expected for each subtotal. When the list is empty, the whole net,
        // total less tax, goes on a single line.
        std::vector<double> subtotals;
        double total;
        double tax;
        std::vector<AmountPair> lines;
    };
    // In the first case 0.3 - 0.1 as doubles falls just short of 0.2, while 30 - 10 cents gives it
    // exactly. The discounted sale has a net of 3.332, but three subtotals rounded to 1.111 make
    // 3.333, so the first line gives up a unit and holds 1.110. In the sale split in thirds, three
    // times 33.33 is a cent short of 100, so the first line takes it and holds 33.34.
    const Case cases[] = {
        {"a bill", 2, "in_invoice", {}, 0.3, 0.1, {{0, 0.3}, {0.2, 0}, {0.1, 0}}},
        {"a bill", 3, "in_invoice", {}, 1.001, 0.143, {{0, 1.001}, {0.858, 0}, {0.143, 0}}},
        {"a supplier return", 3, "in_refund", {}, 2.017, 0.263, {{2.017, 0}, {0, 1.754}, {0, 0.263}}},
        {"a refund", 3, "out_refund", {}, 1.25, 0.163, {{0, 1.25}, {1.087, 0}, {0.163, 0}}},
        // Three lines of 1.234 at 10 percent off and 15 percent tax.
        {"a discounted sale",
         3,
         "out_invoice",
         {1.1106, 1.1106, 1.1106},
         3.832,
         0.5,
         {{3.832, 0}, {0, 1.110}, {0, 1.111}, {0, 1.111}, {0, 0.5}}},
        {"a sale split in thirds",
         2,
         "out_invoice",
         {33.333, 33.333, 33.334},
         115,
         15,
         {{115, 0}, {0, 33.34}, {0, 33.33}, {0, 33.33}, {0, 15}}},
        {"a sale at its scale",
         3,
         "out_invoice",
         {0.1, 0.2},
         0.345,
         0.045,
         {{0.345, 0}, {0, 0.1}, {0, 0.2}, {0, 0.045}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " at " << c.decimals << " decimals");
        // Has to be alive while invoiceLines runs, since the call itself is not told the decimals.
        const BranchScale scale(c.decimals);
        PostingRules::Invoice invoice;
        invoice.moveType = QString::fromLatin1(c.moveType);
        for (const double subtotal : c.subtotals) invoice.items.push_back(ledgerAmountsItem(subtotal));
        invoice.partner = {5, QStringLiteral("Mona")};
        invoice.amountTotal = c.total;
        invoice.amountTax = c.tax;
        invoice.reference = QStringLiteral("Order 00001");
        JournalEntry entry;
        entry.lines = PostingRules::invoiceLines(invoice, ledgerAmountsAccounts());
        // Stops the test on a wrong line count, because the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(entry.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(entry.lines[i].debit, c.lines[i].debit);
            EXPECT_EQ(entry.lines[i].credit, c.lines[i].credit);
        }
        const MoneyScale at = MoneyScale::of(c.decimals);
        EXPECT_EQ(entry.debitTotal(at), entry.creditTotal(at));
        // Equal sides alone could both be wrong by the same unit, so the debit side is also held
        // against the invoice total.
        EXPECT_EQ(entry.debitTotal(at), Money::fromReal(c.total, at));
    }
}

// Sums of the index's millionths come back once as an amount of the scale.
TEST(LedgerAmounts, IndexedSumsReadBackAtTheScale)
{
    struct Case {
        long long millionths;
        int decimals;
        const char* text;
    };
    // Halves round away from zero on both sides: 1235000 is 1.235 and gives 1.24, and its negative
    // gives -1.24. At three decimals 500 is half a unit and gives 0.001, while 499 gives 0.000. At
    // no decimals 2.5 gives 3, where rounding to even would give 2.
    for (const Case& c :
         {Case{1234500, 2, "1.23"}, Case{1235000, 2, "1.24"}, Case{-1235000, 2, "-1.24"}, Case{10000000, 2, "10.00"},
          Case{1000, 3, "0.001"}, Case{500, 3, "0.001"}, Case{499, 3, "0.000"}, Case{-1500, 3, "-0.002"},
          Case{2500000, 0, "3"}, Case{0, 3, "0.000"}}) {
        const Money amount = JournalLinesIndex::amountOf(c.millionths, MoneyScale::of(c.decimals));
        EXPECT_EQ(amount.scale(), MoneyScale::of(c.decimals));
        EXPECT_EQ(amount.toText(), c.text) << c.millionths << " at " << c.decimals;
    }
}

// Adds the reports over the same store and accounting service that the fixture's entries are
// written to.
class LedgerOfSmallAmounts : public LedgerFixture {
protected:
    AccountingReportService reports{store, accounting};
};

// A thousand sales of one unit each, taken in cash and on the customer's
// account, balance and sum exactly in every report; an entry a unit out is
// refused and stores nothing.
TEST_F(LedgerOfSmallAmounts, ManySmallEntriesBalanceAndSumExactly)
{
    seed();
    struct Case {
        int decimals;
        double unit;
        double thousandUnits;
    };
    for (const Case& c : {Case{2, 0.01, 10.0}, Case{3, 0.001, 1.0}}) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals");
        const BranchScale scale(c.decimals);
        // The decimals are part of the date, February 12 and 13, so each pass reports on a day
        // that holds its own entry alone.
        const QDateTime day(QDate(2025, 2, 10 + c.decimals), QTime(9, 0));
        JournalEntry sales;
        sales.date = day;
        sales.state = QStringLiteral("posted");
        // A thousand debit lines in two halves, cash on 1000 and the customer's account on 1100,
        // against a thousand credit lines on 4000. Adding 0.01 a thousand times as doubles does
        // not give exactly 10.
        for (int i = 0; i < 500; ++i) {
            sales.lines.push_back(ledgerAmountsLine("1000", c.unit, 0));
            sales.lines.push_back(ledgerAmountsLine("1100", c.unit, 0, kCustomer));
        }
        for (int i = 0; i < 1000; ++i) sales.lines.push_back(ledgerAmountsLine("4000", 0, c.unit));
        EXPECT_TRUE(sales.isBalanced());
        entries.createEntry(sales);

        JournalEntry unitOut = sales;
        // Clearing the last credit leaves the entry short by the smallest unit there is, 10.00
        // against 9.99 at two decimals.
        unitOut.lines.back().credit = 0;
        const std::size_t before = store.countRecords("journal_entries");
        EXPECT_THROW(entries.createEntry(unitOut), PosError);
        EXPECT_EQ(store.countRecords("journal_entries"), before);

        const QDateTime from(day.date(), QTime(0, 0));
        const QDateTime to(day.date(), QTime(23, 59, 59, 999));
        const Json pnl = reports.getProfitAndLoss(from, to);
        EXPECT_EQ(pnl["total_income"].get<double>(), c.thousandUnits);
        // Nothing is booked on an expense account, so the net profit equals the income.
        EXPECT_EQ(pnl["net_profit"].get<double>(), c.thousandUnits);
        for (const Json& account : reports.getGeneralLedgerTotals(from, to)) {
            const double half = c.thousandUnits / 2;
            const std::string code = account["account_code"].get<std::string>();
            // The two debit accounts hold 500 units each; the income account has no debit and the
            // full thousand on its credit side.
            EXPECT_EQ(account["total_debit"].get<double>(), code == "4000" ? 0 : half) << code;
            EXPECT_EQ(account["total_credit"].get<double>(), code == "4000" ? c.thousandUnits : 0) << code;
        }
        const Json partners = reports.getPartnerLedgerTotals(from, to);
        // Only the lines on 1100 name a partner, so there is one row and it holds half the sales.
        ASSERT_EQ(partners.size(), 1u);
        EXPECT_EQ(partners[0]["balance"].get<double>(), c.thousandUnits / 2);
    }
    // Both days together, at two decimals: the thousand units of 0.001 are one whole.
    const Json sheet = reports.getBalanceSheet();
    // 10.00 of the first day and 1.000 of the second make 11. The lines of 0.001 have to be summed
    // before rounding, since each alone would round to nothing at two decimals. No line is booked
    // on an equity account, so the 11 on that side is the profit.
    EXPECT_EQ(sheet["totals"]["asset"].get<double>(), 11.0);
    EXPECT_EQ(sheet["totals"]["equity"].get<double>(), 11.0);
    // Cash holds 500 times 0.01 and 500 times 0.001, which is 5.00 + 0.50.
    EXPECT_EQ(reports.accountBalance(QStringLiteral("1000")), Money::fromReal(5.5, MoneyScale::two()));
}
