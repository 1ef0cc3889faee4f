/*
 * Checks how partners are listed, searched, paged and removed on a real store in a temporary
 * folder, and how a partner's orders are summed up. Rows go in as raw JSON, so the flags keep
 * whatever form a test gives them. PartnerListing then reads them by group in several ways: as
 * pages, as a whole group, as single members or as first matches. These ways must agree with one
 * another, and with CustomerSearch on the same partners. PartnerStore and PartnerOrderFigures work
 * on the same store, for the removals and the order totals.
 */
#include "core/partners/partner_listing.h"
#include "core/data/simple_database_service.h"
#include "core/partners/customer_search.h"
#include "core/partners/partner_order_figures.h"
#include "core/partners/partner_store.h"
#include "support/branch_scale.h"
#include "support/money_sums.h"
#include "support/temp_data_folder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

class PartnerListingTest : public ::testing::Test {
protected:
    // Appends the row as it stands, past PartnerStore, so odd flags and missing keys reach the
    // listing unchanged.
    void add(const Json& row) { store.appendRecords(PartnerStore::kTable, {row}); }
    // Reads the first page only, which is enough as long as a test's rows fit in one page of the
    // default size.
    std::vector<QString> names(PartnerListing::Group group, const QString& search = {})
    {
        std::vector<QString> out;
        for (const Partner& p : listing.page(group, search).partners) out.push_back(p.name);
        return out;
    }

    // The folder comes first because the store opens in it, and the store comes before the two
    // objects that use it.
    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    PartnerListing listing{store};
    PartnerStore partners{store};
};

using Group = PartnerListing::Group;
using Names = std::vector<QString>;

TEST_F(PartnerListingTest, ListsSortByNameAsPlainTextAndTakeTheirFlagsAsStored)
{
    add({{"id", 1}, {"name", "zeina"}, {"is_customer", 1}});
    add({{"id", 2}, {"name", "Omar"}, {"is_customer", true}, {"is_supplier", 1}});
    add({{"id", 3}, {"name", "Amal"}, {"is_customer", "1"}});
    add({{"id", 4}, {"name", "Text true"}, {"is_customer", "true"}});  // reads as a customer, is not listed
    add({{"id", 5}, {"name", "No flag"}});
    add({{"id", 6}, {"name", "Rider"}, {"is_customer", 0}, {"is_supplier", "TRUE"}, {"is_contractor", 1}});
    add({{"id", 7}, {"name", "Bakery"}, {"is_customer", 0}, {"is_supplier", true}});
    // "Omar" carries both flags and is in both lists. Small letters sort after capitals, which
    // puts "zeina" last, and "Rider" is a supplier through the text "TRUE".
    EXPECT_EQ(names(Group::Customers), (Names{"Amal", "Omar", "zeina"}));
    EXPECT_EQ(names(Group::Suppliers), (Names{"Bakery", "Omar", "Rider"}));
}

// The search: name, e-mail or phone, letter case aside; never the city.
// The whole group a list searches in memory, and the one row it reads again
// after a write, hold the partners the pages hold.
TEST_F(PartnerListingTest, AWholeGroupAndOneMemberAgreeWithThePages)
{
    add({{"id", 1}, {"name", "zeina"}, {"is_customer", 1}});
    add({{"id", 2}, {"name", "Omar"}, {"is_customer", true}, {"is_supplier", 1}, {"is_active", 0}});
    add({{"id", 3}, {"name", "Amal"}, {"is_customer", "1"}});
    add({{"id", 4}, {"name", "Text true"}, {"is_customer", "true"}});
    add({{"id", 5}, {"name", "Rider"}, {"is_customer", 0}, {"is_supplier", "TRUE"}});
    // A name beyond ASCII: as plain text it sorts after "zeina", and both all() and the pages have
    // to put it there.
    add({{"id", 6}, {"name", "\u00c9cole"}, {"is_customer", 1}});
    for (Group group : {Group::Customers, Group::Suppliers}) {
        Names whole;
        for (const Partner& p : listing.all(group)) whole.push_back(p.name);
        EXPECT_EQ(whole, names(group));
        // Runs one past the last row, so id 7 checks that an unknown partner is a member of
        // neither group.
        for (long long id = 1; id <= 7; ++id) {
            const std::optional<Partner> member = listing.member(group, id);
            const Names paged = names(group);
            // Looks the member up by name, which works only because the names in this test are all
            // different.
            const bool listed = member && std::find(paged.begin(), paged.end(), member->name) != paged.end();
            EXPECT_EQ(member.has_value(), listed) << id;
            // Asking for a single id must give the same answer as member(): one id back if the
            // partner is in the group, else none.
            EXPECT_EQ(listing.membersAmong(group, {id}).size(), member ? 1u : 0u) << id;
        }
    }
    EXPECT_FALSE(listing.member(Group::Customers, 2)->isActive);  // inactive partners stay in the lists
}

TEST_F(PartnerListingTest, TheSearchFindsNameEmailAndPartOfAPhoneButNotACity)
{
    add({{"id", 1},
         {"name", "Mona Adel"},
         {"email", "MONA@shop.example"},
         {"phone", "0100 555 7788"},
         {"city", "Giza"},
         {"is_customer", 1}});
    add({{"id", 2}, {"name", "Karim"}, {"phone", "0122 000"}, {"city", "Cairo"}, {"is_customer", 1}});
    // Letter case is ignored and part of a number is enough. The "%" finds nothing because it is
    // searched for as a character; taken as a wildcard it would match both rows.
    const struct {
        const char* text;
        Names expected;
    } cases[] = {
        {"", {"Karim", "Mona Adel"}},
        {"mona", {"Mona Adel"}},
        {"@SHOP", {"Mona Adel"}},
        {"555 77", {"Mona Adel"}},
        {"0122", {"Karim"}},
        {"giza", {}},
        {"cairo", {}},
        {"%", {}},
        {"a", {"Karim", "Mona Adel"}},
    };
    for (const auto& c : cases) EXPECT_EQ(names(Group::Customers, QString::fromUtf8(c.text)), c.expected) << c.text;
}

// A card shows the phone, else the mobile number the cloud or an older
// writer stored under another key: the store's search finds each of them,
// as the lists that search in memory do.
TEST_F(PartnerListingTest, TheSearchFindsTheNumberTheCardShows)
{
    add({{"id", 1}, {"name", "Phone"}, {"phone", "0100 777"}, {"is_customer", 1}, {"is_supplier", 1}});
    // An empty phone counts as no phone, so the search has to go on to the mobile number.
    add({{"id", 2}, {"name", "Mobile"}, {"phone", ""}, {"mobile", "0111 222"}, {"is_customer", 1}, {"is_supplier", 1}});
    add({{"id", 3}, {"name", "Mobile phone"}, {"mobile_phone", "0122 333"}, {"is_customer", 1}, {"is_supplier", 1}});
    // This number is stored as a JSON number, not as text, and must still be found by a part of
    // it: "4567" lies within 1234567.
    add({{"id", 4}, {"name", "Number"}, {"mobile", 1234567}, {"is_customer", 1}, {"is_supplier", 1}});
    const struct {
        const char* text;
        const char* name;
    } cases[] = {{"777", "Phone"}, {"0111 2", "Mobile"}, {"333", "Mobile phone"}, {"4567", "Number"}};
    // Each text belongs to one partner and is tried along three paths: the pages, the first
    // matches, and the search in memory. The first two run for all three groups, the last for
    // customers only.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const Names expected{QString::fromUtf8(c.name)};
        for (Group group : {Group::Customers, Group::Suppliers, Group::SuppliersAndContractors}) {
            EXPECT_EQ(names(group, text), expected) << c.text;
            Names first;
            for (const Partner& p : listing.firstMatches(group, text, 10)) first.push_back(p.name);
            EXPECT_EQ(first, expected) << c.text;
        }
        CustomerSearch inMemory(listing.all(Group::Customers));
        const std::vector<std::size_t>& found = inMemory.filter(text);
        // Stops the test on an empty result, since front() below needs at least one position.
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(inMemory.partners()[found.front()].name, expected.front()) << c.text;
    }
}

TEST_F(PartnerListingTest, PagesFollowOneAnotherWithoutGapsOrRepeats)
{
    // Seven equal names spread over pages of three, so the name alone cannot tell where a page
    // ended. The cursor must tell equals apart as well, or the next page would skip or repeat some
    // of them.
    for (int i = 1; i <= 7; ++i) add({{"id", i}, {"name", "Same"}, {"is_customer", 1}});
    add({{"id", 8}, {"name", "Alpha"}, {"is_customer", 1}});
    std::vector<long long> seen;
    std::optional<RecordPageCursor> after;
    int pages = 0;
    do {
        const auto page = listing.page(Group::Customers, {}, after, 3);
        for (const Partner& p : page.partners) seen.push_back(*p.id);
        // The cursor of one page is the start of the next, and an empty one means the end. The
        // count of ten pages ends the loop even if the cursor never runs out.
        after = page.next;
    } while (after && ++pages < 10);
    // "Alpha" leads although it was added last; the equal names follow by id.
    EXPECT_EQ(seen, (std::vector<long long>{8, 1, 2, 3, 4, 5, 6, 7}));
}

// The till's picker: the active customers a page at a time, the inactive
// ones passed over however many of them a page meets, with its search.
TEST_F(PartnerListingTest, ThePickersPagesHoldTheActiveCustomersOnly)
{
    // The first three customers by name are inactive, more than a page of two can hold. A page
    // that stopped after its first two rows would come back empty.
    add({{"id", 1}, {"name", "Amal"}, {"is_customer", 1}, {"is_active", 0}});
    add({{"id", 2}, {"name", "Basma"}, {"is_customer", 1}, {"is_active", false}});
    add({{"id", 3}, {"name", "Dina"}, {"is_customer", 1}, {"is_active", "no"}});
    // Without an is_active key a customer counts as active, as does the text "True" below; 0,
    // false and "no" count as inactive.
    add({{"id", 4}, {"name", "Hana"}, {"is_customer", 1}});
    add({{"id", 5}, {"name", "Mona"}, {"is_customer", 1}, {"is_active", "True"}});
    add({{"id", 6}, {"name", "Nour"}, {"is_customer", 1}, {"is_active", 1}, {"phone", "0100 555"}});
    add({{"id", 7}, {"name", "Old"}, {"is_customer", 1}, {"is_active", 0}, {"phone", "0100 555"}});
    add({{"id", 8}, {"name", "Rana"}, {"is_supplier", 1}});
    std::vector<long long> seen;
    std::optional<RecordPageCursor> after;
    int pages = 0;
    do {
        const auto page = listing.activeCustomers({}, after, 2);
        // The size is an upper limit for the active customers handed back, not for the rows passed
        // over on the way.
        EXPECT_LE(page.partners.size(), 2u);
        for (const Partner& p : page.partners) seen.push_back(*p.id);
        after = page.next;
    } while (after && ++pages < 10);
    EXPECT_EQ(seen, (std::vector<long long>{4, 5, 6}));
    // Customers 6 and 7 share this number, so the search alone would find both; only the active
    // one may come back.
    const auto found = listing.activeCustomers(QStringLiteral("555"));
    ASSERT_EQ(found.partners.size(), 1u);
    EXPECT_EQ(found.partners.front().id, 6);
}

TEST_F(PartnerListingTest, MembersAreThoseOfTheGroupAmongTheIdsAsked)
{
    add({{"id", 1}, {"name", "Customer"}, {"is_customer", 1}});
    add({{"id", 2}, {"name", "Supplier"}, {"is_customer", 0}, {"is_supplier", 1}});
    add({{"id", 3}, {"name", "Contractor only"}, {"is_customer", 0}, {"is_contractor", "true"}});
    add({{"id", 4}, {"name", "Both"}, {"is_customer", 1}, {"is_supplier", 1}});
    // Id 99 has no row and is left out of the answers without an error.
    const std::vector<long long> asked{1, 2, 3, 4, 99};
    EXPECT_EQ(listing.membersAmong(Group::Customers, asked), (std::vector<long long>{1, 4}));
    EXPECT_EQ(listing.membersAmong(Group::SuppliersAndContractors, asked), (std::vector<long long>{2, 3, 4}));
    // Asking about no ids gives no members, not the whole group.
    EXPECT_TRUE(listing.membersAmong(Group::Customers, {}).empty());
    // The partner filter offers suppliers and contractors alike, by name.
    std::vector<QString> offered;
    // "Supplier" has no "o", and "Customer" has one but is not in this group, so two names remain
    // of the five allowed.
    for (const Partner& p : listing.firstMatches(Group::SuppliersAndContractors, QStringLiteral("o"), 5))
        offered.push_back(p.name);
    EXPECT_EQ(offered, (Names{"Both", "Contractor only"}));
}

// A partner that a document names is made inactive, not deleted: its
// orders, documents and balance keep it.
TEST_F(PartnerListingTest, AnUnusedPartnerIsDeletedAndAUsedOneMadeInactive)
{
    // Every table that can name a partner gets its own round, and SCOPED_TRACE adds the table's
    // name to a failure.
    for (const std::string& table : PartnerStore::referringTables()) {
        SCOPED_TRACE(table);
        // Puts both partners back at the start of a round, since the round before left one
        // inactive and deleted the other.
        store.writeTable(PartnerStore::kTable,
                         {Json{{"id", 1}, {"name", "Used"}, {"is_active", 1}}, Json{{"id", 2}, {"name", "Unused"}}});
        store.writeTable(table, {Json{{"id", 10}, {"partner_id", 1}}});
        EXPECT_EQ(partners.remove(1), PartnerStore::Removal::MadeInactive);
        EXPECT_EQ(store.findRecord(PartnerStore::kTable, 1).value()["is_active"], 0);
        EXPECT_EQ(partners.remove(2), PartnerStore::Removal::Deleted);
        EXPECT_FALSE(store.findRecord(PartnerStore::kTable, 2).has_value());
        // Removing the same partner again finds no row, which is reported as Missing and not as a
        // second deletion.
        EXPECT_EQ(partners.remove(2), PartnerStore::Removal::Missing);
        // Empties the table again, so that in the next round only that round's table refers to
        // partner 1.
        store.writeTable(table, {});
    }
}

TEST_F(PartnerListingTest, OrderFiguresCountEveryStateAndSumTheCompletedOnes)
{
    // Partner 5 has two completed orders, a draft and a cancelled one without a date. The order of
    // partner 6 is the latest of all, so it would change the count, the sum and the date if it
    // were let in.
    store.appendRecords(PartnerOrderFigures::kOrdersTable,
                        {Json{{"id", 1},
                              {"partner_id", 5},
                              {"state", "paid"},
                              {"amount_total", 100.5},
                              {"date_order", "2026-01-02T10:00:00.000"}},
                         Json{{"id", 2},
                              {"partner_id", 5},
                              {"state", "done"},
                              {"amount_total", 20},
                              {"date_order", "2026-01-05T09:30:00.000"}},
                         Json{{"id", 3},
                              {"partner_id", 5},
                              {"state", "draft"},
                              {"amount_total", 999},
                              {"date_order", "2026-02-01T08:15:00.000"}},
                         Json{{"id", 4}, {"partner_id", 5}, {"state", "cancelled"}, {"amount_total", 50}},
                         Json{{"id", 5},
                              {"partner_id", 6},
                              {"state", "paid"},
                              {"amount_total", 7},
                              {"date_order", "2026-03-01T08:15:00.000"}}});
    const auto figures = PartnerOrderFigures::of(store, 5);
    EXPECT_EQ(figures.count, 4u);
    // Only "paid" and "done" are summed: 100.5 + 20 = 120.5. The draft's 999 and the cancelled 50
    // stay out, though both orders are in the count of 4.
    EXPECT_DOUBLE_EQ(figures.totalSales, 120.5);
    // The latest date comes from the draft, so the last order is taken over every state, unlike
    // the sum.
    EXPECT_EQ(figures.lastOrder, QDateTime(QDate(2026, 2, 1), QTime(8, 15)));
    // Each total is read once at the scale.
    long long partner = 70;
    for (const MoneySum& c : moneySums()) {
        // A named object, so that it lasts until the end of the pass, past the call that reads the
        // totals.
        const BranchScale scale(c.decimals);
        // Each case gets a partner of its own, so sums do not mix, and order ids that start from
        // it: partner 71 has orders from 711, partner 72 from 721. Up to ten amounts fit in a case
        // before the ids would meet.
        long long id = ++partner * 10;
        for (const double total : c.amounts)
            store.appendRecords(
                PartnerOrderFigures::kOrdersTable,
                {Json{{"id", ++id}, {"partner_id", partner}, {"state", "paid"}, {"amount_total", total}}});
        // Compared exactly, with no tolerance, so a sum that drifts in its last binary digit
        // fails.
        EXPECT_EQ(PartnerOrderFigures::of(store, partner).totalSales, c.sum) << c.sum << " at " << c.decimals;
    }
    // A partner without orders gives zeros and an invalid date, which callers have to check before
    // showing it.
    const auto none = PartnerOrderFigures::of(store, 42);
    EXPECT_EQ(none.count, 0u);
    EXPECT_EQ(none.totalSales, 0.0);
    EXPECT_FALSE(none.lastOrder.isValid());
}

}  // namespace
