/*
 * Checks that a payment and its journal entry are stored, changed and refused together. The tests
 * write through the payment service on the fixture's temporary store, with the clock fixed, and
 * read back both through the services and as raw rows, so the parsed view and the stored JSON are
 * compared. A payment carries the id of its entry, and that link is followed to look at the
 * entry's state and lines. The failure tests damage a row or throw inside a unit, then check that
 * neither table kept half of the work.
 */
#include "core/accounting/journal_entry.h"
#include "core/common/format_error.h"
#include "core/common/pos_error.h"
#include "core/data/store_unit.h"
#include "payments_fixture.h"

#include <algorithm>
#include <functional>

namespace {

struct PaymentServiceTest : PaymentsFixture {
    // Follows the payment's link to its entry. The result is empty both for an unknown payment and
    // for one without an entry, so a test that dereferences it at once relies on the entry having
    // been made.
    std::optional<JournalEntry> entryOf(long long paymentId)
    {
        const auto p = payments.getPaymentById(paymentId);
        if (!p || !p->journalEntryId) return std::nullopt;
        return entries.getEntryById(*p->journalEntryId);
    }
};

// The entry's lines as "code debit credit".
std::vector<std::string> linesOf(const JournalEntry& e)
{
    std::vector<std::string> out;
    for (const auto& l : e.lines) {
        // Whole amounts print without decimals, so a debit of 50 on account 1000 reads "1000 50
        // 0". The expected strings in the tests depend on this form.
        out.push_back(QStringLiteral("%1 %2 %3").arg(l.accountCode).arg(l.debit).arg(l.credit).toStdString());
    }
    return out;
}

}  // namespace

TEST_F(PaymentServiceTest, PaymentsAreNumberedPerTypeAndPostedInTheirState)
{
    // The cases build on each other in one store: id runs over all the types, while the number in
    // name runs per type. Moving or removing a case changes what the later ones expect.
    struct Case {
        const char* type;
        const char* state;
        const char* partnerType;
        const char* name;
        long long id;
        std::vector<std::string> lines;
    };
    // Draft and cancelled payments count for the numbers like posted ones.
    const std::vector<Case> cases{
        {"inbound", "draft", "customer", "RCV/00001", 1, {"1000 50 0", "1100 0 50"}},
        {"outbound", "posted", "supplier", "PAY/00001", 2, {"2000 50 0", "1000 0 50"}},
        {"inbound", "cancel", "customer", "RCV/00002", 3, {"1000 50 0", "1100 0 50"}},
        {"inbound", "posted", "customer", "RCV/00003", 4, {"1000 50 0", "1100 0 50"}},
        {"transfer", "posted", "internal", "TRF/00001", 5, {"1000 50 0", "1000 0 50"}},
        {"outbound", "draft", "customer", "PAY/00002", 6, {"1100 50 0", "1000 0 50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture takes the number while building the payment, before it is stored. The third
        // case therefore gets RCV/00002 because the draft of the first case already holds
        // RCV/00001.
        Payment p = payment(50, c.state, c.type);
        p.partnerType = QString::fromLatin1(c.partnerType);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(payments.createPayment(p), c.id);
        const auto stored = payments.getPaymentById(c.id);
        // Stops the test here, since the checks below would otherwise dereference an empty
        // optional.
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->name, c.name);
        EXPECT_EQ(stored->state, c.state);
        const auto entry = entryOf(c.id);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->state, c.state);
        EXPECT_EQ(entry->referenceType, "payment");
        EXPECT_EQ(entry->referenceId, c.id);
        EXPECT_EQ(entry->referenceName, c.name);
        EXPECT_EQ(entry->date, paidOn);
        // The order of the lines counts, debit before credit. An outbound payment debits 2000 for
        // a supplier but 1100 for a customer, and the internal transfer has 1000 on both sides.
        EXPECT_EQ(linesOf(*entry), c.lines);
    }
    // Five digits are the least width, not a limit: 13 is padded to 00013, while 100000 keeps its
    // six digits.
    EXPECT_EQ(PaymentService::paymentNumber("inbound", 100000), "RCV/100000");
    EXPECT_EQ(PaymentService::paymentNumber("outbound", 13), "PAY/00013");
}

TEST_F(PaymentServiceTest, TheNextNumberFollowsTheLatestPaymentOfItsTypeElseTheCount)
{
    // Builds the raw row directly, so a case can hold gaps and free names that createPayment would
    // not produce by itself.
    const auto stored = [&](long long id, const char* type, const char* name) {
        return Json{{"id", id}, {"payment_type", type}, {"name", name}, {"state", "posted"}};
    };
    // Both types are asked over the same rows, which shows that one type's payments do not move
    // the other's number. After the deletion the count of two would give RCV/00003, a number still
    // in use; the name of the latest payment gives RCV/00004.
    struct Case {
        const char* what;
        std::vector<Json> rows;
        const char* inbound;
        const char* outbound;
    };
    std::vector<Json> many;
    // A hundred inbound rows whose names hold no number: the inbound count gives 101, and the
    // outbound count of zero gives 1.
    for (long long id = 1; id <= 100; ++id) many.push_back(stored(id, "inbound", "Own label"));
    const std::vector<Case> cases{
        {"empty", {}, "RCV/00001", "PAY/00001"},
        {"dense",
         {stored(1, "inbound", "RCV/00001"), stored(2, "outbound", "PAY/00001"), stored(3, "inbound", "RCV/00002")},
         "RCV/00003",
         "PAY/00002"},
        // A deleted payment leaves a gap, never a number used twice.
        {"after a deletion",
         {stored(1, "inbound", "RCV/00001"), stored(3, "inbound", "RCV/00003")},
         "RCV/00004",
         "PAY/00001"},
        // The latest of the type carries a caller's own label: the count decides.
        {"own label last",
         {stored(1, "inbound", "RCV/00001"), stored(2, "inbound", "Opening balance")},
         "RCV/00003",
         "PAY/00001"},
        // None of the type among the latest stored: the count decides.
        {"out of sight", many, "RCV/00101", "PAY/00001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the rows of the case before. Were they kept, the outbound payment of the second
        // case would spoil the PAY/00001 expected in the third.
        store.writeTable("payments", c.rows);
        EXPECT_EQ(payments.generatePaymentNumber("inbound"), c.inbound);
        EXPECT_EQ(payments.generatePaymentNumber("outbound"), c.outbound);
        // The overload for an open unit has to agree with the one that reads on its own, or a
        // number would depend on how the payment is saved.
        const auto inUnit = store.inUnit(PaymentService::unitTables(), [&](StoreUnit& unit) {
            return payments.generatePaymentNumber(unit, "inbound");
        });
        EXPECT_EQ(inUnit, c.inbound);
    }
}

TEST_F(PaymentServiceTest, StateMovesCarryTheJournalEntryAlong)
{
    // The moves below all act on this one draft, so each starts from the state and posted date
    // that the move before it left.
    const long long id = payments.createPayment(payment(80));
    // A day after the fixed clock, so the stored date tells whether the given time or the clock's
    // was taken.
    const QDateTime given(QDate(2025, 3, 2), QTime(9, 0));
    struct Move {
        const char* state;
        QDateTime postedGiven;
        QDateTime postedAfter;
        const char* entryState;
    };
    // Posting without a date takes the clock's time, so the second move replaces 2 March 09:00
    // with 1 March 10:30. The date passed along with the draft move is not used.
    const std::vector<Move> moves{
        {"posted", given, given, "posted"}, {"posted", {}, now, "posted"},  // posting twice keeps the second date
        {"draft", given, now, "draft"},  // back to draft keeps the payment's posted date
        {"cancel", {}, now, "cancel"},      {"reconciled", {}, now, "cancel"},  // leaves the entry alone
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.state);
        EXPECT_TRUE(payments.updatePaymentState(id, m.state, m.postedGiven));
        const auto p = payments.getPaymentById(id);
        EXPECT_EQ(p->state, m.state);
        EXPECT_EQ(p->postedDate, m.postedAfter);
        EXPECT_EQ(p->updatedAt, now);
        // Compared with its own expectation rather than the payment's state, because "reconciled"
        // is taken by the payment only and the entry stays cancelled.
        EXPECT_EQ(entryOf(id)->state, m.entryState);
    }
    // An unknown id is answered with false, not with an exception.
    EXPECT_FALSE(payments.updatePaymentState(99, "posted"));

    // A payment without a journal entry changes state without the ledger.
    store.appendRecords("payments", {Json{{"id", 7}, {"name", "RCV/legacy"}, {"extra", "kept"}}});
    // The payment above already has its entry, so the check compares with this count instead of
    // zero.
    const auto before = store.countRecords("journal_entries");
    EXPECT_TRUE(payments.updatePaymentState(7, "posted"));
    EXPECT_EQ(store.countRecords("journal_entries"), before);
    EXPECT_EQ(row("payments", 7)["state"], "posted");
    EXPECT_EQ(row("payments", 7)["extra"], "kept");  // the row is merged, not rewritten
}

TEST_F(PaymentServiceTest, AFailedJournalWriteLeavesNothingBehind)
{
    // The posting of a new payment fails: neither entry nor payment is stored.
    store.appendRecords("account_journal", {Json{{"id", 9}, {"name", 5}, {"code", "X"}, {"type", "cash"}}});
    // The journal added above has a number where its name should be text, so reading it raises
    // FormatError while the payment is being created.
    EXPECT_THROW(payments.createPayment(payment(50)), FormatError);
    EXPECT_EQ(store.countRecords("payments"), 0u);
    EXPECT_EQ(store.countRecords("journal_entries"), 0u);
    // The unreadable journal has to go first, or the next createPayment would fail in the same
    // way.
    store.deleteRecord("account_journal", 9);

    // The entry of a stored payment cannot follow its state: the failure is
    // reported and neither changes.
    const long long id = payments.createPayment(payment(50));
    const long long entry = *payments.getPaymentById(id)->journalEntryId;
    // Raises one debit from 50 to 70 while the credit stays at 50. The change goes straight to the
    // store, past the entry service, and leaves an entry that cannot be posted.
    Json lines = row("journal_entries", entry)["lines"];
    lines[0]["debit"] = 70;
    store.mergeRecord("journal_entries", entry, Json{{"lines", lines}});
    // Written out instead of EXPECT_THROW so that the message can be compared as well.
    try {
        payments.updatePaymentState(id, "posted");
        FAIL() << "the failure of the entry was swallowed";
    } catch (const PosError& e) {
        EXPECT_STREQ(e.what(), "Cannot post unbalanced journal entry!");
    }
    EXPECT_TRUE(log.contains("Error updating journal entry state: Cannot post unbalanced journal entry!"));
    EXPECT_EQ(payments.getPaymentById(id)->state, "draft");
    // The date would be set by posting, so an invalid one shows that no part of the state change
    // reached the payment's row.
    EXPECT_FALSE(payments.getPaymentById(id)->postedDate.isValid());
    EXPECT_EQ(entries.getEntryById(entry)->state, "draft");

    // A store closed for a restore opens again with this till's ids before
    // the next payment is posted.
    const BranchContext till = store.branch();
    store.prepareForRestore();
    const long long next = payments.createPayment(payment(20));
    EXPECT_EQ(payments.getPaymentById(next)->terminalId, till.terminalId());
    // The entry of the draft above and the one just made; the restore in between has dropped
    // neither.
    EXPECT_EQ(store.countRecords("journal_entries"), 2u);
    EXPECT_EQ(store.countRecords("payments"), 2u);
}

TEST_F(PaymentServiceTest, CreatePaymentStampsWhatItOwns)
{
    // The caller fills in fields that the service decides itself. The id, entry, branch and
    // creation time given here must all be replaced, while the payment date is kept as given.
    Payment p = payment(30);
    p.id = 40;
    p.journalEntryId = 77;
    p.branchId = QStringLiteral("someone else's");
    p.createdAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    // A stored record without id counts as 0; one with id 3 as 3.
    store.appendRecords("payments", {Json{{"name", "no id"}}, Json{{"id", 3}, {"name", "three"}}});
    const long long id = payments.createPayment(p);
    // One above the highest stored id, 3, and not the 40 the caller asked for.
    EXPECT_EQ(id, 4);
    const auto stored = payments.getPaymentById(id);
    EXPECT_EQ(stored->journalEntryId, 1);
    EXPECT_EQ(stored->branchId, store.branch().branchId());
    EXPECT_EQ(stored->terminalId, store.branch().terminalId());
    EXPECT_EQ(stored->createdAt, now);
    EXPECT_EQ(stored->updatedAt, now);
    EXPECT_EQ(stored->paymentDate, paidOn);

    // An expense booked to a chosen account debits that account.
    Payment expense = payment(12, Payment::kPosted, Payment::kOutbound);
    expense.partnerType = QStringLiteral("expense");
    expense.referenceType = QStringLiteral("account");
    // This id holds for the default chart that the fixture loads; the check below reads the
    // account's code.
    expense.referenceId = 8;  // 6000 Cost of Goods Sold
    EXPECT_EQ(linesOf(*entryOf(payments.createPayment(expense))), (std::vector<std::string>{"6000 12 0", "1000 0 12"}));
}

TEST_F(PaymentServiceTest, AnUnreadableRowIsNeverWrittenOver)
{
    // The amount is text, so the row cannot be read as a payment although it is valid JSON.
    store.appendRecords("payments", {Json{{"id", 1}, {"amount", "ten"}, {"journal_entry_id", 1}}});
    EXPECT_TRUE(payments.getAllPayments().empty());
    EXPECT_TRUE(log.contains("Payment table not found, returning empty list: "));
    // Reading the list turns the bad row into an empty result and a log line, but a change of
    // state must throw: writing on from a row that was not understood could lose its contents.
    EXPECT_THROW(payments.updatePaymentState(1, "posted"), FormatError);
    EXPECT_EQ(row("payments", 1), (Json{{"id", 1}, {"amount", "ten"}, {"journal_entry_id", 1}}));
    // New payments go on beside it.
    EXPECT_EQ(payments.createPayment(payment(5)), 2);
    EXPECT_EQ(store.countRecords("payments"), 2u);
}

TEST_F(PaymentServiceTest, PaymentsByReferenceAndReplacement)
{
    // Both payments refer to id 7, so the lookup finds a single one only if it compares the type
    // as well as the id.
    Payment forOrder = payment(10);
    forOrder.referenceType = QStringLiteral("pos_order");
    forOrder.referenceId = 7;
    Payment forInvoice = payment(10);
    forInvoice.referenceType = QStringLiteral("customer_invoice");
    forInvoice.referenceId = 7;
    const long long order = payments.createPayment(forOrder);
    payments.createPayment(forInvoice);
    const auto found = payments.getPaymentsByReference("pos_order", 7);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, order);
    EXPECT_TRUE(payments.getPaymentsByReference("pos_order", 8).empty());

    // A key added behind the service's back, to tell a replaced row from a merged one.
    store.mergeRecord("payments", order, Json{{"cloud_note", "x"}});
    Payment replacing = payment(15, Payment::kPosted);
    replacing.name = QStringLiteral("RCV/edited");
    // The payment passed in has no id of its own; the row keeps the id given as the first
    // argument.
    EXPECT_TRUE(payments.updatePayment(order, replacing));
    const Json stored = row("payments", order);
    EXPECT_EQ(stored["id"], order);
    EXPECT_EQ(stored["amount"], 15.0);
    EXPECT_TRUE(stored["journal_entry_id"].is_null());  // nothing of the stored row survives
    EXPECT_FALSE(stored.contains("cloud_note"));
    // Entry 1 belongs to the first payment. It stays a draft although the new row says posted,
    // since updatePayment does not move the entry's state as updatePaymentState does.
    EXPECT_EQ(entries.getEntryById(1)->state, "draft");  // the entry is not touched
    EXPECT_FALSE(payments.updatePayment(99, replacing));
}

// An edited draft's entry is made afresh in the same unit: posting it books
// the amount, partner, method and account the draft says now.
TEST_F(PaymentServiceTest, AnEditedDraftPostsItsNewFigures)
{
    // The account is looked up by its code, and the list has to outlive the loop because a case
    // reads the id through the iterator.
    const auto accounts = accounting.getAccounts();
    const auto delivery = std::find_if(accounts.begin(), accounts.end(),
                                       [](const Account& a) { return a.code == QLatin1String("6200"); });
    ASSERT_NE(delivery, accounts.end());
    const struct {
        const char* edit;
        std::function<void(Payment&)> change;
        std::vector<std::string> lines;
        const char* partner;
    } cases[] = {
        {"amount", [](Payment& p) { p.amount = 80; }, {"1000 80 0", "1100 0 80"}, "Mona"},
        {"partner",
         [](Payment& p) {
             p.partnerId = 6;
             p.partnerName = QStringLiteral("Karim");
         },
         {"1000 50 0", "1100 0 50"},
         "Karim"},
        {"method",
         [](Payment& p) { p.paymentMethodName = QStringLiteral("Bank"); },
         {"1001 50 0", "1100 0 50"},
         "Mona"},
        {"supplier paid",
         [](Payment& p) {
             p.partnerType = QStringLiteral("supplier");
             p.paymentType = QString::fromLatin1(Payment::kOutbound);
         },
         {"2000 50 0", "1000 0 50"},
         "Mona"},
        {"expense account",
         [&](Payment& p) {
             p.partnerType = QString::fromLatin1(Payment::kExpense);
             p.paymentType = QString::fromLatin1(Payment::kOutbound);
             p.referenceType = QString::fromLatin1(Payment::kAccountReference);
             p.referenceId = delivery->id;
         },
         {"6200 50 0", "1000 0 50"},
         "Mona"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        const long long id = payments.createPayment(payment(50));
        const JournalEntry before = *entryOf(id);
        // Starts from the stored payment, so the edit carries the id of the existing entry along
        // with the changed fields.
        Payment edited = *payments.getPaymentById(id);
        c.change(edited);
        const auto entriesBefore = store.countRecords("journal_entries");
        ASSERT_TRUE(payments.updatePayment(id, edited));
        ASSERT_TRUE(payments.updatePaymentState(id, Payment::kPosted));
        // The entry is rewritten in place: no second one is added, and the id and name compared
        // below stay the same.
        EXPECT_EQ(store.countRecords("journal_entries"), entriesBefore);
        const JournalEntry posted = *entryOf(id);
        EXPECT_EQ(posted.id, before.id);
        EXPECT_EQ(posted.name, before.name);
        EXPECT_EQ(posted.state, "posted");
        EXPECT_TRUE(posted.isBalanced());
        EXPECT_EQ(linesOf(posted), c.lines);
        QStringList partners;  // of the lines that name one: the counterpart's
        for (const auto& line : posted.lines)
            if (line.partnerName) partners << *line.partnerName;
        EXPECT_EQ(partners, QStringList{QString::fromUtf8(c.partner)});
        EXPECT_EQ(posted.referenceId, id);
    }
}

// A draft whose entry was posted meanwhile is not rewritten: nothing changes.
TEST_F(PaymentServiceTest, AnEditedDraftWhoseEntryIsNoLongerADraftIsRefused)
{
    const long long id = payments.createPayment(payment(50));
    Payment edited = *payments.getPaymentById(id);
    // Posts the entry without going through the payment, whose row still says draft. The copy in
    // edited was read before that.
    entries.postEntry(*edited.journalEntryId);
    edited.amount = 90;
    EXPECT_THROW(payments.updatePayment(id, edited), PosError);
    // The amount stays 50 and not 90, so payment and posted entry still agree.
    EXPECT_EQ(payments.getPaymentById(id)->amount, 50.0);
    EXPECT_EQ(linesOf(*entryOf(id)), (std::vector<std::string>{"1000 50 0", "1100 0 50"}));
}

TEST_F(PaymentServiceTest, InsideACallersUnitThePaymentCommitsWithTheCallersRows)
{
    // A caller's unit has to name the service's tables besides its own, since payment and entry
    // are written through it.
    std::vector<std::string> tables = PaymentService::unitTables();
    tables.push_back("pos_orders");
    // The caller's unit fails after the payment: nothing of it stays.
    EXPECT_THROW(store.inUnit(tables,
                              [&](StoreUnit& unit) {
                                  payments.createPayment(unit, payment(25));
                                  throw PosError(QStringLiteral("the sale failed"));
                              }),
                 PosError);
    EXPECT_EQ(store.countRecords("payments"), 0u);
    EXPECT_EQ(store.countRecords("journal_entries"), 0u);

    const auto [first, second] = store.inUnit(tables, [&](StoreUnit& unit) {
        unit.table("pos_orders").append(Json{{"id", 1}, {"name", "Order 1"}});
        Payment p = payment(25);
        p.name = payments.generatePaymentNumber(unit, "inbound");
        const long long a = payments.createPayment(unit, p);
        // Nothing is committed yet, but the number is asked through the unit and so sees the first
        // payment: RCV/00001 is taken and this one becomes RCV/00002.
        p.name = payments.generatePaymentNumber(unit, "inbound");
        const long long b = payments.createPayment(unit, p);
        // The state change also works on a payment and entry that exist only inside the open unit.
        payments.updatePaymentState(unit, b, "posted");
        return std::make_pair(a, b);
    });
    EXPECT_EQ(payments.getPaymentById(first)->name, "RCV/00001");
    EXPECT_EQ(payments.getPaymentById(second)->name, "RCV/00002");
    EXPECT_EQ(entryOf(second)->state, "posted");
    EXPECT_EQ(store.countRecords("pos_orders"), 1u);
}
