/*
 * Runs the accounting service against the stored tables of a test ledger and checks both what its
 * calls return and which rows they leave behind. Cases fill the chart with initDefaultData or the
 * fixture's seed and then read, change or delete accounts and journals, while the repair and
 * unreadable-chart cases write their own rows first. Where a repeated or failed call must change
 * nothing, whole tables are compared before and after. Extra keys such as odoo_id show that an
 * update merges into a row instead of replacing it. Ids are expected as literal numbers, so the
 * order of creation within a case matters.
 */
#include "core/accounting/default_chart.h"
#include "core/common/format_error.h"
#include "core/common/pos_error.h"
#include "ledger_fixture.h"

namespace {

// Puts id, code and type of each account in list order, so one string comparison pins the order as
// well as the content. The id is dereferenced, which needs accounts that have been stored. Code
// and type go in through one arg call, so Qt does not look for place markers inside a code it has
// just inserted.
QStringList chartText(const std::vector<Account>& chart)
{
    QStringList out;
    for (const auto& a : chart) out << QStringLiteral("%1 %2 %3").arg(*a.id).arg(a.code, a.type);
    return out;
}

// Builds a row in its stored form for tables written past the service. The caller picks the id,
// which lets a case leave gaps in the numbering.
Json accountRow(long long id, const char* code, const char* name, const char* type)
{
    return Json{{"id", id}, {"code", code}, {"name", name}, {"type", type}, {"reconcile", 0}, {"deprecated", 0}};
}

}  // namespace

class Chart : public LedgerFixture {};

// Ids follow the order of creation, not the codes: 2200 has id 5 and 1500 has id 6, and the list
// comes back in id order.
TEST_F(Chart, SeedingFromEmptyMakesTheDefaultChartAndJournals)
{
    accounting.initDefaultData();
    EXPECT_EQ(chartText(accounting.getAccounts()).join(", "),
              "1 1000 cash, 2 1001 bank, 3 1100 receivable, 4 2000 payable, 5 2200 liability, 6 1500 asset, "
              "7 4000 income, 8 6000 expense, 9 6100 expense, 10 6200 expense, 11 9999 equity");
    const auto journals = accounting.getJournals();
    // Must stop the case on a wrong count, because the indexing below would read past the end.
    ASSERT_EQ(journals.size(), 6u);
    EXPECT_EQ(journals[0].id, 1);
    EXPECT_EQ(journals[5].id, 6);
    EXPECT_EQ(journals[2].name, "Cash");
    EXPECT_EQ(journals[2].defaultAccountId, 1);
    EXPECT_EQ(journals[2].defaultAccountName, "Cash");
    EXPECT_EQ(journals[3].defaultAccountId, 2);
    EXPECT_EQ(journals[3].defaultAccountName, "Bank");

    // A second start changes nothing.
    const auto accountsBefore = rows("account_account");
    const auto journalsBefore = rows("account_journal");
    accounting.initDefaultData();
    EXPECT_EQ(rows("account_account"), accountsBefore);
    EXPECT_EQ(rows("account_journal"), journalsBefore);
}

// The stored rows keep their ids 2, 4 and 7. Codes 1100 and 2000 get their types corrected, asset
// to receivable and liability to payable, while 1500 stays an asset. The one account added is
// 6100, with id 8, one above the highest in use.
TEST_F(Chart, RepairOfADamagedChartKeepsEveryAccount)
{
    // Written by another writer: flags as booleans, a key of its own.
    Json receivable = accountRow(4, "1100", "Receivables", "asset");
    receivable["reconcile"] = true;
    receivable["odoo_id"] = 31;
    store.writeTable("account_account", {accountRow(2, "1500", "Stock", "asset"), receivable,
                                         accountRow(7, "2000", "Payables", "liability")});
    accounting.initDefaultData();
    EXPECT_EQ(chartText(accounting.getAccounts()).join(", "),
              "2 1500 asset, 4 1100 receivable, 7 2000 payable, 8 6100 expense");
    // The extra key outlives the corrected type, so the repair has to write into the existing row
    // and not rebuild it from the account's own fields.
    EXPECT_EQ(store.findRecord("account_account", 4)->at("odoo_id"), 31);
    EXPECT_TRUE(accounting.getAccountById(4)->reconcile);
    // No 1000 or 1001: the Cash and Bank journals take the first account.
    const auto journals = accounting.getJournals();
    EXPECT_EQ(journals[2].defaultAccountId, 2);
    EXPECT_EQ(journals[3].defaultAccountName, "Stock");
}

TEST_F(Chart, AChartThatCannotBeReadFailsTheStartAndIsLeftAsStored)
{
    // The first row is sound; the second has a number as its code and neither name nor type. One
    // such row fails the read of the whole chart, so no caller works on a partial list.
    store.writeTable("account_account", {accountRow(1, "1000", "Cash", "cash"), Json{{"id", 2}, {"code", 1100}}});
    const auto before = rows("account_account");
    EXPECT_THROW(accounting.initDefaultData(), FormatError);
    EXPECT_THROW(accounting.getAccounts(), FormatError);
    EXPECT_THROW(accounting.createAccountForPaymentMethod("Drawer", "cash"), FormatError);
    EXPECT_EQ(rows("account_account"), before);
    // The start fails before it reaches the journals, so no journals exist that would point into
    // an unread chart.
    EXPECT_TRUE(rows("account_journal").empty());
}

TEST_F(Chart, AccountsForPaymentMethods)
{
    accounting.initDefaultData();
    const auto made = [&](const char* name, const char* type) {
        const auto a = accounting.createAccountForPaymentMethod(QString::fromUtf8(name), QString::fromLatin1(type));
        return a ? QStringLiteral("%1 %2 %3 %4").arg(a->code, a->name, a->type).arg(a->reconcile)
                 : QStringLiteral("none");
    };
    // Codes are numbered within a range for each kind: cash from 10101, card from 10201, wallet
    // from 10301. The second drawer finds 10101 taken and gets 10102. Card and wallet both become
    // accounts of type bank.
    EXPECT_EQ(made("Cash Drawer", "cash"), "10101 Cash Drawer cash 1");
    EXPECT_EQ(made("Second Drawer", "cash"), "10102 Second Drawer cash 1");
    EXPECT_EQ(made("POS Card", "card"), "10201 POS Card bank 1");
    EXPECT_EQ(made("Wallet", "wallet"), "10301 Wallet bank 1");
    EXPECT_EQ(made("On account", "customer_account"), "none");
    const auto count = store.countRecords("account_account");
    // An account that already has the name, in any case, is returned as it stands. BANK finds the
    // default 1001 with its reconcile flag still 0, and "cash drawer" finds 10101 although the
    // type passed is visa. The count taken before shows that neither call adds a row.
    EXPECT_EQ(made("BANK", "bank"), "1001 Bank bank 0");
    EXPECT_EQ(made("cash drawer", "visa"), "10101 Cash Drawer cash 1");
    EXPECT_EQ(store.countRecords("account_account"), count);
}

TEST_F(Chart, AccountsAndJournalsByIdMergeIntoTheirRows)
{
    accounting.initDefaultData();
    // Adds a key that the Account struct does not carry back, so the update below would lose it if
    // it wrote the whole row anew.
    store.mergeRecord("account_account", 3, Json{{"odoo_id", 44}});
    Account renamed = *accounting.getAccountById(3);
    renamed.name = QStringLiteral("Customers");
    EXPECT_TRUE(accounting.updateAccount(3, renamed));
    EXPECT_EQ(store.findRecord("account_account", 3)->at("odoo_id"), 44);
    EXPECT_EQ(accounting.getAccountById(3)->name, "Customers");
    EXPECT_FALSE(accounting.updateAccount(40, renamed));
    // The copy still carries id 3, but creation ignores it and gives the next free id, 12 after
    // the eleven defaults.
    EXPECT_EQ(accounting.createAccount(renamed), 12);
    EXPECT_TRUE(accounting.deleteAccount(12));
    // Deleting an id that is already gone also reports true, unlike updateAccount, which reports
    // false for the unknown id 40.
    EXPECT_TRUE(accounting.deleteAccount(12));
    EXPECT_FALSE(accounting.getAccountById(12).has_value());

    AccountJournal j = accounting.getJournals()[4];
    j.active = false;
    EXPECT_TRUE(accounting.updateJournal(5, j));
    EXPECT_FALSE(accounting.getJournals()[4].active);
    EXPECT_EQ(accounting.createJournal(j), 7);
    EXPECT_TRUE(accounting.deleteJournal(7));
    EXPECT_EQ(accounting.getJournals().size(), 6u);
}

TEST_F(Chart, AnAccountOrJournalInUseIsNotDeletedAndSaysWhatUsesIt)
{
    seed();
    // Looks ids up by code, so the case does not depend on the numbers seed hands out; a missing
    // code gives 0. The literal is 0LL because both returns of the lambda must have the same type.
    const auto accountOf = [&](const char* code) {
        for (const Account& a : accounting.getAccounts())
            if (a.code == QLatin1String(code)) return *a.id;
        return 0LL;
    };
    const auto journalOf = [&](const char* code) {
        for (const AccountJournal& j : accounting.getJournals())
            if (j.code == QLatin1String(code)) return *j.id;
        return 0LL;
    };
    // A draft sale in the sales journal on 1100 and 4000; the card method's own account; a
    // journal of the card method's name; a second account of code 1500.
    JournalEntry sale;
    sale.date = now;
    sale.journalId = journalOf("INV");
    JournalLine debit;
    debit.accountCode = QStringLiteral("1100");
    debit.debit = 50;
    JournalLine credit;
    credit.accountCode = QStringLiteral("4000");
    credit.credit = 50;
    sale.lines = {debit, credit};
    // The entry stays a draft, and its lines already count as use of the account and the journal.
    entries.createEntry(sale);
    const long long card = accounting.createAccount(Account::made("10201", "Visa", "bank"));
    store.appendRecords("payment_methods",
                        {Json{{"id", 1}, {"name", "Visa"}, {"type", "card"}, {"account_code", "10201"}},
                         Json{{"id", 2}, {"name", "bank transfer"}, {"type", "bank"}}});
    AccountJournal visa;
    visa.name = QStringLiteral("Visa");
    visa.code = QStringLiteral("VISA");
    visa.type = QStringLiteral("bank");
    const long long visaJournal = accounting.createJournal(visa);
    // A payment's posting finds its journal by the method's name in any case.
    AccountJournal transfers;
    transfers.name = QStringLiteral("Bank Transfer");
    transfers.code = QStringLiteral("TRF");
    transfers.type = QStringLiteral("bank");
    const long long transferJournal = accounting.createJournal(transfers);
    const long long secondInventory = accounting.createAccount(Account::made("1500", "Inventory too", "asset"));

    struct Case {
        const char* what;
        std::function<void()> remove;
        std::function<bool()> stillThere;
        const char* refusal;  // none: removed
    };
    // Makes a check to be run later. The id is captured by copy because the parameter is gone once
    // the outer call returns.
    const auto account = [&](long long id) { return [&, id] { return accounting.getAccountById(id).has_value(); }; };
    const auto journal = [&](long long id) {
        return [&, id] {
            for (const AccountJournal& j : accounting.getJournals())
                if (j.id == id) return true;
            return false;
        };
    };
    const long long sales = accountOf("4000");
    const long long cash = accountOf("1000");
    const long long invoices = journalOf("INV");
    const long long equity = accountOf("9999");
    const long long stock = journalOf("STK");
    const std::vector<Case> cases{
        {"an account that lines name", [&] { accounting.deleteAccount(sales); }, account(sales),
         "The account 4000 Product Sales cannot be deleted: it is used by 1 journal line. Mark it deprecated instead."},
        {"a journal's default account", [&] { accounting.deleteAccount(cash); }, account(cash),
         "The account 1000 Cash cannot be deleted: it is used by the journal Cash. Mark it deprecated instead."},
        {"a payment method's account", [&] { accounting.deleteAccount(card); }, account(card),
         "The account 10201 Visa cannot be deleted: it is used by the payment method Visa. Mark it deprecated instead."},
        {"a journal that entries name", [&] { accounting.deleteJournal(invoices); }, journal(invoices),
         "The journal Customer Invoices cannot be deleted: it is used by 1 journal entry."},
        {"a journal of a method's name", [&] { accounting.deleteJournal(visaJournal); }, journal(visaJournal),
         "The journal Visa cannot be deleted: it is used by the payment method Visa."},
        {"a journal of a method's name in another case", [&] { accounting.deleteJournal(transferJournal); },
         journal(transferJournal),
         "The journal Bank Transfer cannot be deleted: it is used by the payment method bank transfer."},
        {"an account nobody names", [&] { accounting.deleteAccount(equity); }, account(equity), nullptr},
        {"a second account of a code", [&] { accounting.deleteAccount(secondInventory); }, account(secondInventory),
         nullptr},
        {"a journal nobody names", [&] { accounting.deleteJournal(stock); }, journal(stock), nullptr},
    };
    // The cases share one ledger and run in order, so a removed record stays removed for those
    // after it. Only PosError is caught; another exception fails the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string refusal;
        try {
            c.remove();
        } catch (const PosError& e) {
            refusal = e.what();
        }
        // A case without a refusal expects an empty string, meaning that nothing was thrown; the
        // next check then wants the record gone, and otherwise still present.
        EXPECT_EQ(refusal, c.refusal ? c.refusal : "");
        EXPECT_EQ(c.stillThere(), c.refusal != nullptr);
    }
    // An account in use is archived instead.
    Account archived = *accounting.getAccountById(sales);
    archived.deprecated = true;
    EXPECT_TRUE(accounting.updateAccount(sales, archived));
    EXPECT_TRUE(accounting.getAccountById(sales)->deprecated);
}

TEST_F(Chart, PartnerListsAreReadAsPartners)
{
    seed();
    // The flags are text here: "1" and "TRUE" both count as set. The second partner has neither
    // flag and so appears only in the full list.
    store.appendRecords("partners", {Json{{"id", 10}, {"name", "Both"}, {"is_customer", "1"}, {"is_supplier", "TRUE"}},
                                     Json{{"id", 11}, {"name", "Implicit"}}});
    QStringList all, customers, suppliers;
    for (const auto& p : accounting.getPartners()) all << p.name;
    for (const auto& p : accounting.getCustomers()) customers << p.name;
    for (const auto& p : accounting.getSuppliers()) suppliers << p.name;
    EXPECT_EQ(all.join(','), "Mona,Nile Traders,Both,Implicit");
    EXPECT_EQ(customers.join(','), "Mona,Both");  // a missing key is a customer to the record, not to the list
    EXPECT_EQ(suppliers.join(','), "Nile Traders,Both");
}
