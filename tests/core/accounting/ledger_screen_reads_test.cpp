/*
 * Stores hand-made journal entry rows and checks two reads made over them. One walks the entries
 * page by page, feeding the cursor of one page into the next until none comes back. The other runs
 * the partner ledger and its line-free totals over the same filters and compares them group by
 * group. The rows go straight into the store, so drafts and unreadable dates can be set up without
 * the posting rules.
 */
#include "core/accounting/accounting_report_service.h"
#include "ledger_fixture.h"

// What the ledger's screens read: the entries a page at a time, and the
// partner ledger's groups without their lines.
namespace {

class LedgerScreenReadsTest : public LedgerFixture {
protected:
    AccountingReportService& reports = graph.accountingReports;

    // Builds a row as the journal table stores it, with the name derived from the id. The state
    // defaults to posted; a test passes "draft" to get an entry the ledger should ignore.
    Json entryRow(long long id, const char* date, std::vector<Json> lines, const char* state = "posted")
    {
        return Json{{"id", id},
                    {"name", JournalEntryService::entryNumber(id).toStdString()},
                    {"date", date},
                    {"journal_id", 5},
                    {"journal_name", "Miscellaneous Operations"},
                    {"state", state},
                    {"lines", std::move(lines)}};
    }
    static Json line(const char* code, double debit, double credit, long long partner = 0, const char* name = "")
    {
        Json l{{"account_code", code}, {"account_name", code}, {"debit", debit}, {"credit", credit}};
        // A partner of 0 leaves both partner keys out of the line. A non-zero id with an empty
        // name still stores the name, which is how the nameless partner below is made.
        if (partner) l["partner_id"] = partner, l["partner_name"] = name;
        return l;
    }
};

TEST_F(LedgerScreenReadsTest, EntriesPageNewestFirstTiesByLaterStoredAndSkipUnreadableRows)
{
    seed();
    store.appendRecords(JournalEntryService::kTable,
                        {entryRow(1, "2025-02-01T09:00:00.000", {line("1000", 1, 0), line("4000", 0, 1)}),
                         entryRow(2, "2025-02-03T09:00:00.000", {line("1000", 1, 0), line("4000", 0, 1)}),
                         entryRow(3, "2025-02-02T09:00:00.000", {line("1000", 1, 0), line("4000", 0, 1)}),
                         entryRow(4, "2025-02-03T09:00:00.000", {line("1000", 1, 0), line("4000", 0, 1)}),
                         Json{{"id", 5}, {"name", "JE/00005"}, {"date", "not a date"}, {"lines", Json::array()}}});
    std::vector<long long> ids;
    std::optional<RecordPageCursor> after;
    // The bound ends the loop even if the cursor never runs out; five rows at two a page need
    // three rounds.
    for (int guard = 0; guard < 10; ++guard) {
        const JournalEntryService::EntryPage page = entries.page(after, 2);
        for (const JournalEntry& e : page.entries) ids.push_back(*e.id);
        if (!page.next) break;
        after = page.next;
    }
    // "not a date" sorts above the dates and is left out of its page.
    EXPECT_EQ(ids, (std::vector<long long>{4, 2, 3, 1}));
}

TEST_F(LedgerScreenReadsTest, PartnerGroupsWithoutLinesAgreeWithThePartnerLedger)
{
    seed();
    store.appendRecords(
        JournalEntryService::kTable,
        {entryRow(1, "2025-02-05T09:00:00.000", {line("1100", 300, 0, kCustomer, "Mona"), line("4000", 0, 300)}),
         entryRow(2, "2025-02-01T09:00:00.000", {line("6100", 80, 0), line("2000", 0, 80, kSupplier, "Nile Traders")}),
         entryRow(3, "2025-02-07T09:00:00.000", {line("1000", 100, 0), line("1100", 0, 100, kCustomer, "Mona")}),
         entryRow(4, "2025-02-08T09:00:00.000", {line("1100", 999, 0, kCustomer, "Mona"), line("4000", 0, 999)},
                  "draft"),
         entryRow(5, "2025-02-09T09:00:00.000", {line("1100", 7, 0, 12, ""), line("4000", 0, 7, 12, "")})});
    // An unset field means no limit on that side, so Period{} asks for the whole ledger.
    struct Period {
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        std::optional<long long> partner;
    };
    const QDateTime feb6(QDate(2025, 2, 6), QTime(0, 0));
    // The last case asks for the supplier from 6 February, though its one entry is dated the 1st,
    // so both reads must agree on a partner with nothing inside the period.
    for (const Period& p :
         {Period{}, Period{feb6, std::nullopt, std::nullopt}, Period{std::nullopt, feb6, std::nullopt},
          Period{std::nullopt, std::nullopt, kCustomer}, Period{feb6, std::nullopt, kSupplier}}) {
        const std::vector<Json> full = reports.getPartnerLedger(p.from, p.to, p.partner);
        const std::vector<Json> totals = reports.getPartnerLedgerTotals(p.from, p.to, p.partner);
        ASSERT_EQ(totals.size(), full.size());
        // The partner ledger keeps the order partners were first met in the
        // entries; the groups come by their first line's date.
        for (const Json& group : full) {
            // Groups are matched by partner id because the two reads order them differently.
            const auto found = std::find_if(totals.begin(), totals.end(),
                                            [&](const Json& t) { return t["partner_id"] == group["partner_id"]; });
            ASSERT_NE(found, totals.end()) << group.dump();
            for (const char* key : {"partner_name", "total_debit", "total_credit", "balance"})
                EXPECT_EQ((*found)[key], group[key]) << key << " " << group.dump();
            EXPECT_FALSE(found->contains("lines"));
        }
    }
    const std::vector<Json> all = reports.getPartnerLedgerTotals();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["partner_name"], "Nile Traders");
    EXPECT_EQ(all[1]["partner_name"], "Mona");
    // Mona's 300 debit less the 100 credit; the draft's 999 is not counted.
    EXPECT_EQ(all[1]["balance"], 200.0);
    EXPECT_EQ(all[2]["partner_name"], "Unknown Partner");
}

}  // namespace
