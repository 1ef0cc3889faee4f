/*
 * Runs the journal entry service against a seeded store and checks what it books for sales, bills,
 * refunds, payments and cash movements. A table of cases pairs a posting call with the journal,
 * memo and lines expected from it, and one test runs them all and reads the entries back by id.
 * The other tests cover the posted date, refusal of unbalanced entries, accounts and journals that
 * are absent, malformed rows, and postings made inside a caller's store unit. They share the
 * fixture's store, so rows are deleted or replaced before the call they are meant to affect.
 */
#include "core/common/format_error.h"
#include "core/common/pos_error.h"
#include "core/data/store_unit.h"
#include "ledger_fixture.h"

#include <functional>

namespace {

// An expected journal line. An empty partner is itself an expectation: the booked line must carry
// no partner id.
struct Line {
    const char* code;
    double debit;
    double credit;
    const char* label;
    std::optional<long long> partner;
};

// One posting rule: the call to make, which returns the new entry's id, and the entry it must
// leave behind. Lines are compared by position, so their order here matters.
struct PostingCase {
    const char* what;
    std::function<long long(JournalEntryService&)> post;
    const char* journal;
    const char* referenceType;
    const char* state;
    const char* memo;
    std::vector<Line> lines;
};

using Options = JournalEntryService::InvoiceOptions;

const QDateTime kDate(QDate(2025, 2, 28), QTime(18, 0));

// The unit price is set to the subtotal whatever the quantity. Tea at 60 with quantity 2 is
// expected to book 60, not 120, so revenue comes from the subtotal.
Json item(const char* name, double subtotal, double quantity = 1)
{
    return Json{{"product_id", 1},
                {"name", name},
                {"quantity", quantity},
                {"price_unit", subtotal},
                {"price_subtotal", subtotal}};
}

// Shortens a payment posting to what varies between cases. The braces at the end hold the date, no
// chosen expense account, and 31 as the reference id. Without a memo the service writes its own,
// "Payment entry for" and the partner's name.
long long payment(JournalEntryService& s, const char* partnerType, const char* method, const char* direction,
                  double amount, long long partnerId = 5, const char* partnerName = "Mona",
                  std::optional<QString> memo = std::nullopt)
{
    return s.createPaymentEntry(memo, partnerId, QString::fromUtf8(partnerName), QString::fromLatin1(partnerType),
                                QString::fromUtf8(method), amount, QStringLiteral("RCV/00001"),
                                QString::fromLatin1(direction), QStringLiteral("posted"), {kDate, {}, 31});
}

// The table is built on first use and then shared. Its first case, the till sale, is also picked
// by index in a later test, so a new case must not go before it.
const std::vector<PostingCase>& postingCases()
{
    static const std::vector<PostingCase> cases{
        {"till sale 115 with tax 15, items 60 and 40",
         [](JournalEntryService& s) {
             // The receivable takes the full 115 and each item gets its own sales line: 60 + 40 +
             // 15 tax = 115. The 7 in the options becomes the entry's reference id.
             return s.createInvoiceEntry(kDate, "out_invoice", {item("Tea", 60, 2), item("Cake", 40)}, 5, "Mona", 115,
                                         15, "Order 00007", Options{{}, 7});
         },
         "Customer Invoices",
         "pos_order",
         "posted",
         "Invoice Order 00007",
         {{"1100", 115, 0, "Invoice Order 00007", 5},
          {"4000", 0, 60, "Tea - Mona", 5},
          {"4000", 0, 40, "Cake - Mona", 5},
          {"2200", 0, 15, "Tax for Order 00007 - Mona", 5}}},
        {"customer refund 115 with tax 15",
         [](JournalEntryService& s) {
             // A refund swaps the sides and books one reversal line of 115 - 15 = 100 instead of a
             // line for the item. The reversal lines carry no partner, while the receivable line
             // does.
             return s.createInvoiceEntry(kDate, "out_refund", {item("Tea", -100)}, 5, "Mona", 115, 15, "Order 00008");
         },
         "Customer Invoices",
         "pos_order",
         "posted",
         "Invoice Order 00008",
         {{"1100", 0, 115, "Customer Refund Order 00008", 5},
          {"4000", 100, 0, "Sales Reversal for Order 00008", {}},
          {"2200", 15, 0, "Tax Reversal for Order 00008", {}}}},
        {"vendor bill 115 with tax 15, no expense code",
         [](JournalEntryService& s) {
             // With no items and no expense code, the net 115 - 15 = 100 goes to 6000. The payable
             // takes the whole 115.
             return s.createInvoiceEntry(kDate, "in_invoice", {}, 9, "Nile Traders", 115, 15, "BILL/001",
                                         Options{{}, 3});
         },
         "Vendor Bills",
         "purchase_order",
         "posted",
         "Vendor Bill BILL/001",
         {{"2000", 0, 115, "Vendor Bill BILL/001", 9},
          {"6000", 100, 0, "Expense for BILL/001", 9},
          {"2200", 15, 0, "Tax for BILL/001", 9}}},
        {"vendor bill without tax",
         [](JournalEntryService& s) {
             // A tax of 0 leaves out the tax line altogether, so two lines are expected.
             return s.createInvoiceEntry(kDate, "in_invoice", {}, 9, "Nile Traders", 50, 0, "BILL/002");
         },
         "Vendor Bills",
         "purchase_order",
         "posted",
         "Vendor Bill BILL/002",
         {{"2000", 0, 50, "Vendor Bill BILL/002", 9}, {"6000", 50, 0, "Expense for BILL/002", 9}}},
        {"supplier return 115 with tax 15",
         [](JournalEntryService& s) {
             // The return mirrors the bill, with the payable debited. The entry's memo still reads
             // "Vendor Bill"; only the line labels tell a return from a bill.
             return s.createInvoiceEntry(kDate, "in_refund", {}, 9, "Nile Traders", 115, 15, "RET/001");
         },
         "Vendor Bills",
         "purchase_order",
         "posted",
         "Vendor Bill RET/001",
         {{"2000", 115, 0, "Vendor Refund RET/001", 9},
          {"6000", 0, 100, "Expense Reversal for RET/001", {}},
          {"2200", 0, 15, "Tax Reversal for RET/001", {}}}},
        {"delivery contractor's fee on 6200",
         [](JournalEntryService& s) {
             // The expense code in the options replaces 6000. The item's name does not reach the
             // line, whose label is built from the reference.
             return s.createInvoiceEntry(kDate, "in_invoice", {item("Delivery Service - Order 00007", 10)}, 12, "Sami",
                                         10, 0, "Delivery Fee - Order 00007", Options{QStringLiteral("6200"), {}});
         },
         "Vendor Bills",
         "purchase_order",
         "posted",
         "Vendor Bill Delivery Fee - Order 00007",
         {{"2000", 0, 10, "Vendor Bill Delivery Fee - Order 00007", 12},
          {"6200", 10, 0, "Expense for Delivery Fee - Order 00007", 12}}},
        {"customer pays 50 by Cash",
         [](JournalEntryService& s) { return payment(s, "customer", "Cash", "inbound", 50); },
         "Cash",
         "payment",
         "posted",
         "Payment entry for Mona",
         {{"1000", 50, 0, "Receipt via Cash", {}}, {"1100", 0, 50, "Receipt from Mona", 5}}},
        {"refund of 20 to a customer by Cash",
         [](JournalEntryService& s) { return payment(s, "customer", "Cash", "outbound", 20); },
         "Cash",
         "payment",
         "posted",
         "Payment entry for Mona",
         {{"1100", 20, 0, "Refund to Mona", 5}, {"1000", 0, 20, "Payment via Cash", {}}}},
        {"Visa Card counts as a bank method",
         [](JournalEntryService& s) { return payment(s, "customer", "Visa Card", "inbound", 50); },
         "Bank",
         "payment",
         "posted",
         "Payment entry for Mona",
         {{"1001", 50, 0, "Receipt via Visa Card", {}}, {"1100", 0, 50, "Receipt from Mona", 5}}},
        {"an Arabic card name counts as a bank method",
         [](JournalEntryService& s) { return payment(s, "customer", "بطاقة مدى", "inbound", 50); },
         "Bank",
         "payment",
         "posted",
         "Payment entry for Mona",
         {{"1001", 50, 0, "Receipt via بطاقة مدى", {}}, {"1100", 0, 50, "Receipt from Mona", 5}}},
        {"supplier paid 80",
         [](JournalEntryService& s) { return payment(s, "supplier", "Cash", "outbound", 80, 9, "Nile Traders"); },
         "Cash",
         "payment",
         "posted",
         "Payment entry for Nile Traders",
         {{"2000", 80, 0, "Payment to Nile Traders", 9}, {"1000", 0, 80, "Payment via Cash", {}}}},
        {"supplier refunds 80 (a supplier return)",
         [](JournalEntryService& s) {
             // The given memo replaces the default one on the entry, but the line labels are still
             // built from the method and the partner's name.
             return payment(s, "supplier", "Bank", "inbound", 80, 9, "Nile Traders",
                            QStringLiteral("Refund for return RET/001"));
         },
         "Bank",
         "payment",
         "posted",
         "Refund for return RET/001",
         {{"1001", 80, 0, "Receipt via Bank", {}}, {"2000", 0, 80, "Refund from Nile Traders", 9}}},
        {"expense without partner or memo",
         [](JournalEntryService& s) { return payment(s, "expense", "Cash", "outbound", 25, 0, ""); },
         "Cash",
         "payment",
         "posted",
         "Payment entry for ",
         {{"6100", 25, 0, "Expense Payment", {}}, {"1000", 0, 25, "Payment via Cash", {}}}},
        {"expense refund with memo and payee",
         [](JournalEntryService& s) {
             // For an expense the memo also labels the 6100 line, and the payee goes on that line
             // alone. The case before it has no memo, so its label falls back to "Expense
             // Payment", and its partner id of 0 is booked as no partner.
             return payment(s, "expense", "Cash", "inbound", 25, 12, "Sami", QStringLiteral("Ink"));
         },
         "Cash",
         "payment",
         "posted",
         "Ink",
         {{"1000", 25, 0, "Refund via Cash", {}}, {"6100", 0, 25, "Ink", 12}}},
        {"cash in of 200",
         [](JournalEntryService& s) {
             // Cash put in is balanced against 1090, the float transfers account, so it is not
             // booked as income. Cash taken out goes to 6100 like an expense.
             return s.createCashMoveEntry(kDate, "cash_in", "Float · CM-1", {}, {}, 200, "CM-1");
         },
         "Cash",
         "cash_movement",
         "posted",
         "Float · CM-1",
         {{"1000", 200, 0, "Float · CM-1", {}}, {"1090", 0, 200, "Float · CM-1", {}}}},
        {"cash out of 30",
         [](JournalEntryService& s) { return s.createCashMoveEntry(kDate, "cash_out", "Tips", {}, {}, 30, "CM-2"); },
         "Cash",
         "cash_movement",
         "posted",
         "Tips",
         {{"6100", 30, 0, "Tips", {}}, {"1000", 0, 30, "Tips", {}}}},
        {"expense of 30 to partner 12",
         [](JournalEntryService& s) {
             // The partner is booked on the expense line and left off the cash line.
             return s.createCashMoveEntry(kDate, "expense", "Ink · Sami", 12, QStringLiteral("Sami"), 30, "CM-3");
         },
         "Cash",
         "cash_movement",
         "posted",
         "Ink · Sami",
         {{"6100", 30, 0, "Ink · Sami", 12}, {"1000", 0, 30, "Ink · Sami", {}}}},
    };
    return cases;
}

}  // namespace

class Posting : public LedgerFixture {};

// All cases post into one store in turn, so each entry is found by the id its posting returned,
// not by its place in the table.
TEST_F(Posting, EachRuleBooksItsExactLines)
{
    seed();
    for (const auto& c : postingCases()) {
        SCOPED_TRACE(c.what);
        const long long id = c.post(entries);
        const auto e = entries.getEntryById(id);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->journalName, c.journal);
        EXPECT_EQ(e->referenceType, c.referenceType);
        EXPECT_EQ(e->state, c.state);
        EXPECT_EQ(e->memo, QString::fromUtf8(c.memo));
        EXPECT_EQ(e->date, kDate);
        EXPECT_TRUE(e->isBalanced());
        // The count must stop the test when it differs, since the loop below indexes both lists by
        // the expected size.
        ASSERT_EQ(e->lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const auto& got = e->lines[i];
            const auto& want = c.lines[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(got.accountCode, want.code);
            EXPECT_DOUBLE_EQ(got.debit, want.debit);
            EXPECT_DOUBLE_EQ(got.credit, want.credit);
            EXPECT_EQ(got.label, QString::fromUtf8(want.label));
            EXPECT_EQ(got.partnerId, want.partner);
            EXPECT_TRUE(got.accountId.has_value());
            // The account behind the line's id is read back from the chart, so the id, code and
            // name on the line must all point to the same account.
            const auto account = accounting.getAccountById(*got.accountId);
            ASSERT_TRUE(account.has_value());
            EXPECT_EQ(account->code, got.accountCode);
            EXPECT_EQ(got.accountName, account->name);
        }
    }
}

// An invoice gets its posted date as it is created. A payment takes the state it was given, here
// already "posted", and has no posted date until postEntry is called on it.
TEST_F(Posting, InvoicesArePostedNowAndPaymentsKeepTheirStateWithoutAPostedDate)
{
    seed();
    const auto sale = entries.getEntryById(postingCases()[0].post(entries));
    EXPECT_EQ(sale->postedDate, now);
    EXPECT_EQ(sale->referenceId, 7);
    EXPECT_EQ(sale->referenceName, "Order 00007");
    EXPECT_EQ(sale->journalId, 1);
    const auto paid = entries.getEntryById(payment(entries, "customer", "Cash", "inbound", 50));
    EXPECT_FALSE(paid->postedDate.isValid());
    EXPECT_EQ(paid->referenceId, 31);
    EXPECT_EQ(paid->referenceName, "RCV/00001");
    EXPECT_EQ(paid->journalId, 3);
    ASSERT_TRUE(entries.postEntry(*paid->id));
    EXPECT_EQ(entries.getEntryById(*paid->id)->postedDate, now);
}

TEST_F(Posting, AnUnbalancedEntryIsRefusedAndNothingIsStored)
{
    seed();
    store.deleteRecord("account_account", 5);  // 2200 Tax Payable
    try {
        // The items add up to 105, so the credits come to 105 + 15 = 120 against a receivable of
        // 115. Nothing corrects the difference; the message reports both sums.
        entries.createInvoiceEntry(kDate, "out_invoice", {item("Tea", 60), item("Cake", 45)}, 5, "Mona", 115, 15,
                                   "Order 00009");
        FAIL() << "an unbalanced sale was stored";
    } catch (const PosError& e) {
        EXPECT_STREQ(e.what(), "Journal entry is not balanced! Debit: 115.0, Credit: 120.0");
    }
    // A negative tax on a bill is refused in the same way.
    EXPECT_THROW(entries.createInvoiceEntry(kDate, "in_invoice", {}, 9, "Nile Traders", 100, -5, "BILL/003"), PosError);
    EXPECT_EQ(store.countRecords("journal_entries"), 0u);
    // The accounts the posting fetched stay made; the number was not used.
    EXPECT_EQ(store.findRecords("account_account", "code", "2200").size(), 1u);
    EXPECT_EQ(entries.generateEntryNumber(), "JE/00001");

    JournalEntry manual;
    manual.date = kDate;
    manual.lines.resize(2);
    manual.lines[0].debit = 100;
    manual.lines[1].credit = 90;
    try {
        entries.createEntry(manual);
        FAIL();
    } catch (const PosError& e) {
        EXPECT_STREQ(e.what(), "Journal entry is not balanced! Debit: 100.0, Credit: 90.0");
    }
    // A stored entry that does not balance is not posted.
    Json row = manual.toMap();
    // The row is put straight into the store because createEntry has just refused the same lines.
    row["id"] = 40;
    row["name"] = "JE/00040";
    store.appendRecords("journal_entries", {row});
    try {
        entries.postEntry(40);
        FAIL();
    } catch (const PosError& e) {
        EXPECT_STREQ(e.what(), "Cannot post unbalanced journal entry!");
    }
    // The refused posting must leave the stored state as it was.
    EXPECT_EQ(entries.getEntryById(40)->state, "draft");
    EXPECT_THROW(entries.updateEntry(40, manual), PosError);
}

TEST_F(Posting, MissingAccountsAreMadeOnFirstUse)
{
    seed();
    store.deleteRecord("account_account", 10);  // 6200
    store.deleteRecord("account_account", 5);   // 2200
    entries.createInvoiceEntry(kDate, "in_invoice", {}, 12, "Sami", 10, 0, "Fee", Options{QStringLiteral("6200"), {}});
    entries.createInvoiceEntry(kDate, "in_invoice", {}, 9, "Nile Traders", 10, 0, "B",
                               Options{QStringLiteral("6300"), {}});
    // Reads the account as stored at the time of the call; at(0) throws if no account has the
    // code.
    const auto made = [&](const char* code) {
        return Account::fromMap(store.findRecords("account_account", "code", code).at(0));
    };
    // 6200 is remade under its own name, whereas 6300 gets the general name "Expenses".
    EXPECT_EQ(made("6200").name, "Delivery Expenses");
    EXPECT_EQ(made("6300").name, "Expenses");
    EXPECT_EQ(made("6300").type, "expense");
    EXPECT_EQ(made("2200").name, "Tax Payable");  // fetched by every posting, tax or not
    // The remade account takes a new id and does not get back 5, the id of the deleted row.
    EXPECT_EQ(*made("2200").id, 13);

    // With no journal of the wanted type the first journal takes the posting.
    store.writeTable("account_journal",
                     {Json{{"id", 4}, {"name", "Sales"}, {"code", "S"}, {"type", "sale"}, {"active", 1}},
                      Json{{"id", 8}, {"name", "Misc"}, {"code", "M"}, {"type", "general"}, {"active", 1}}});
    // A bill finds neither a purchase journal nor one of its own kind here, so journal 4 takes it
    // for being first in the table, ahead of the general one.
    const auto bill =
        entries.getEntryById(entries.createInvoiceEntry(kDate, "in_invoice", {}, 9, "Nile Traders", 10, 0, "B2"));
    EXPECT_EQ(bill->journalId, 4);
    EXPECT_EQ(bill->journalName, "Sales");
    // A journal's stored default account is its liquidity account.
    store.writeTable(
        "account_journal",
        {Json{{"id", 2}, {"name", "Till"}, {"code", "T"}, {"type", "cash"}, {"default_account_id", 6}, {"active", 1}}});
    // The first line of a customer receipt is the liquidity side, so it shows the journal's
    // account 6, code 1500, where the earlier cash cases booked 1000.
    const auto paid = entries.getEntryById(payment(entries, "customer", "Till", "inbound", 5));
    EXPECT_EQ(paid->lines[0].accountCode, "1500");
    // Without any journal: journal 1, "General" for payments, "Cash" for cash movements.
    store.writeTable("account_journal", {});
    EXPECT_EQ(entries.getEntryById(payment(entries, "customer", "Cash", "inbound", 5))->journalName, "General");
    const auto moved = entries.getEntryById(entries.createCashMoveEntry(kDate, "cash_in", "x", {}, {}, 5, "CM"));
    EXPECT_EQ(moved->journalId, 1);
    EXPECT_EQ(moved->journalName, "Cash");
    EXPECT_EQ(made("1090").name, "Cash Float Transfers");
    EXPECT_EQ(made("1090").type, "bank");
}

TEST_F(Posting, AnExpenseAccountChosenByIdIsUsedWhenItExists)
{
    seed();
    // Posts an expense with the given account id as the second field of the options.
    const auto post = [&](long long accountId) {
        return entries.getEntryById(entries.createPaymentEntry(std::nullopt, 0, "", "expense", "Cash", 9, "PAY/1",
                                                               "outbound", "posted", {kDate, accountId, {}}));
    };
    EXPECT_EQ(post(8)->lines[0].accountCode, "6000");
    // No account has id 99, so the posting falls back to 6100 instead of failing.
    EXPECT_EQ(post(99)->lines[0].accountCode, "6100");
}

TEST_F(Posting, AnItemWhoseSubtotalIsNotANumberFailsThePosting)
{
    seed();
    Json bad = item("Tea", 10);
    // A numeric string is not converted: "10" as text raises FormatError, even though its value
    // would balance the entry.
    bad["price_subtotal"] = "10";
    EXPECT_THROW(entries.createInvoiceEntry(kDate, "out_invoice", {bad}, 5, "Mona", 10, 0, "O"), FormatError);
    EXPECT_EQ(store.countRecords("journal_entries"), 0u);
}

TEST_F(Posting, AnUnreadableJournalTableStopsThePostingBeforeAnyWrite)
{
    seed();
    // The name is a number where text is expected. The seeded sale journal is still there, yet one
    // bad row is enough to stop the posting.
    store.appendRecords("account_journal", {Json{{"id", 7}, {"name", 5}, {"code", "X"}, {"type", "sale"}}});
    EXPECT_THROW(entries.createInvoiceEntry(kDate, "out_invoice", {item("Tea", 10)}, 5, "Mona", 10, 0, "O"),
                 FormatError);
    EXPECT_EQ(store.countRecords("journal_entries"), 0u);
}

// The overloads that take a unit write through it, so the order, the entry and any account made on
// the way stand or fall together.
TEST_F(Posting, AnInUnitPostingCommitsOrRollsBackWithTheCallersUnit)
{
    seed();
    store.deleteRecord("account_account", 5);  // 2200 Tax Payable, made again by the posting
    // The unit is opened over a named list of tables. The service lists those its postings need,
    // and the caller adds the one it writes itself.
    std::vector<std::string> tables = JournalEntryService::unitTables();
    tables.push_back("pos_orders");
    const auto sell = [&](StoreUnit& unit) {
        unit.table("pos_orders").append(Json{{"id", 7}, {"name", "Order 00007"}});
        return entries.createInvoiceEntry(unit, kDate, "out_invoice", {item("Tea", 100)}, 5, "Mona", 115, 15,
                                          "Order 00007", {{}, 7});
    };
    EXPECT_THROW(store.inUnit(tables,
                              [&](StoreUnit& unit) {
                                  // The posting has finished by the time the throw comes, so the
                                  // checks below show that completed work in the unit is undone.
                                  sell(unit);
                                  throw PosError(QStringLiteral("the sale failed"));
                              }),
                 PosError);
    EXPECT_EQ(store.countRecords("journal_entries"), 0u);
    // The remade tax account is rolled back too, unlike in a posting without a caller's unit,
    // where it stays after a refusal.
    EXPECT_TRUE(store.findRecords("account_account", "code", "2200").empty());
    EXPECT_EQ(store.countRecords("pos_orders"), 0u);

    // The same order id can be used again because the first attempt left nothing behind. inUnit
    // hands back what the callback returns, here the entry's id.
    const long long id = store.inUnit(tables, sell);
    EXPECT_EQ(entries.getEntryById(id)->state, "posted");
    EXPECT_EQ(entries.getEntryById(id)->referenceId, 7);
    EXPECT_EQ(store.findRecords("account_account", "code", "2200").size(), 1u);
    EXPECT_EQ(store.countRecords("pos_orders"), 1u);
    const long long paid = store.inUnit(tables, [&](StoreUnit& unit) {
        const long long entry = entries.createPaymentEntry(unit, std::nullopt, 5, "Mona", "customer", "Cash", 115,
                                                           "RCV/00001", "inbound", "draft");
        // The draft was created moments earlier in this same unit, so postEntry has to find it
        // there before the unit is committed.
        EXPECT_TRUE(entries.postEntry(unit, entry));
        return entry;
    });
    EXPECT_EQ(entries.getEntryById(paid)->state, "posted");
}
