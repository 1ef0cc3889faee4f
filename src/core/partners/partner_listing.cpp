/*
 * Reads partners from the table page by page, by group, search text and cursor, and returns them
 * as records. The store applies the flag conditions and the search, while the active flag, the
 * merging of suppliers with contractors and the final sorting are handled here in memory. A cursor
 * belongs to the query that gave it, so the next page needs the same group and search. A page
 * without a next cursor is the last.
 */
#include "core/partners/partner_listing.h"

#include "core/data/simple_database_service.h"
#include "core/partners/customer_search.h"
#include "core/partners/partner_store.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace {

// The stored forms of a set flag that the indexed column holds (a stored
// true is indexed as 1).
RecordCondition listingFlagIs(const char* column, bool textTrueToo)
{
    // Both the number and its text form are listed, as rows may hold either. The customer group
    // goes without the "true" texts, just as the customer test in PartnerAccessors does.
    Json values = Json::array({1, "1"});
    if (textTrueToo) {
        for (const char* text : {"true", "True", "TRUE"}) values.push_back(text);
    }
    return RecordCondition{column, RecordCondition::Op::OneOf, values};
}

std::vector<RecordCondition> listingConditionsOf(PartnerListing::Group group, bool contractors)
{
    // The contractors switch has no effect for customers.
    if (group == PartnerListing::Group::Customers) return {listingFlagIs("is_customer", false)};
    return {listingFlagIs(contractors ? "is_contractor" : "is_supplier", true)};
}

std::vector<RecordSearch> listingSearchOf(const QString& search)
{
    if (search.isEmpty()) return {};
    // The card shows the phone, else the mobile number (Partner::phone):
    // every one of them is searched.
    return {RecordSearch{{"name", "email", "phone", "mobile", "mobile_phone"}, search.toStdString()}};
}

// A page by name of the group's flag (the contractor flag instead when asked).
RecordPageQuery listingQuery(PartnerListing::Group group, bool contractors, const QString& search, std::size_t limit)
{
    RecordPageQuery query;
    query.orderBy = "name";
    query.descending = false;
    query.where = listingConditionsOf(group, contractors);
    query.searches = listingSearchOf(search);
    query.limit = limit;
    return query;
}

std::vector<Partner> listingPartnersOf(const std::vector<Json>& rows)
{
    std::vector<Partner> partners;
    partners.reserve(rows.size());
    for (const Json& row : rows) partners.push_back(Partner::fromMap(row));
    return partners;
}

}  // namespace

PartnerListing::PartnerListing(SimpleDatabaseService& store) : store_(store) {}

PartnerListing::Page PartnerListing::page(Group group, const QString& search,
                                          const std::optional<RecordPageCursor>& after, std::size_t limit)
{
    RecordPageQuery query = listingQuery(group, false, search, limit);
    query.after = after;
    RecordPage rows = store_.findPage(PartnerStore::kTable, query);
    // Partner::fromMap never drops a row, so a page holds as many partners as the store returned
    // rows.
    return Page{listingPartnersOf(rows.records), rows.next};
}

PartnerListing::Page PartnerListing::activeCustomers(const QString& search,
                                                     const std::optional<RecordPageCursor>& after, std::size_t limit)
{
    Page found;
    found.next = after;
    do {
        // Asks only for as many rows as are still wanted. With a limit of 10 and 7 active among
        // the first 10, the next read asks for 3. The result thus cannot exceed the limit, and the
        // cursor stands right after the last row read, so no active customer is skipped between
        // pages.
        Page read = page(Group::Customers, search, found.next, limit - found.partners.size());
        for (Partner& p : read.partners) {
            // Tested on the record, where a row without is_active counts as active.
            if (p.isActive) found.partners.push_back(std::move(p));
        }
        found.next = read.next;
    } while (found.next && found.partners.size() < limit);
    return found;
}

std::vector<Partner> PartnerListing::all(Group group)
{
    // The size of one read, not a cap on the result: the loop goes on until the store gives no
    // further cursor.
    constexpr std::size_t kWholeGroupPage = 5000;
    std::vector<Partner> partners;
    std::optional<RecordPageCursor> after;
    // The body must run before the test, because an empty cursor means the start here and the end
    // after a read.
    do {
        Page read = page(group, QString(), after, kWholeGroupPage);
        partners.insert(partners.end(), std::make_move_iterator(read.partners.begin()),
                        std::make_move_iterator(read.partners.end()));
        after = read.next;
    } while (after);
    // The store orders by its own text order; the lists by character codes.
    return CustomerSearch::byName(std::move(partners));
}

// None does not mean that the partner is missing: it may exist outside the group or not match the
// search. For suppliers and contractors the supplier flag is the one asked.
std::optional<Partner> PartnerListing::member(Group group, long long id, const QString& search)
{
    RecordPageQuery query;
    query.where = listingConditionsOf(group, false);
    query.searches = listingSearchOf(search);
    query.where.push_back(RecordCondition{"id", RecordCondition::Op::Equal, id, true});
    query.limit = 1;
    const RecordPage rows = store_.findPage(PartnerStore::kTable, query);
    if (rows.records.empty()) return std::nullopt;
    return Partner::fromMap(rows.records.front());
}

std::vector<long long> PartnerListing::membersAmong(Group group, const std::vector<long long>& ids)
{
    // The sets drop repeated ids and put the result in ascending order: 5, 3, 5 asks for 3 and 5
    // and can return them only as 3, 5.
    std::set<long long> asked(ids.begin(), ids.end());
    std::set<long long> found;
    if (asked.empty()) return {};
    Json wanted = Json::array();
    for (long long id : asked) wanted.push_back(id);
    const bool withContractors = group == Group::SuppliersAndContractors;
    // Suppliers and contractors need a second pass with the contractor flag. A partner with both
    // flags turns up in both passes and the set keeps it once.
    for (bool contractors : {false, true}) {
        if (contractors && !withContractors) break;
        RecordPageQuery query;
        query.where = listingConditionsOf(group, contractors);
        query.where.push_back(RecordCondition{"id", RecordCondition::Op::OneOf, wanted, true});
        // A partner id stored twice comes back twice; the limit leaves room.
        query.limit = asked.size() * 2 + 1;
        std::optional<RecordPageCursor> after;
        do {
            query.after = after;
            RecordPage rows = store_.findPage(PartnerStore::kTable, query);
            for (const Json& row : rows.records) {
                const Partner p = Partner::fromMap(row);
                // The id is checked again as the record reads it, so only ids that were asked for
                // can be returned.
                if (p.id && asked.count(*p.id)) found.insert(*p.id);
            }
            after = rows.next;
        } while (after);
    }
    return {found.begin(), found.end()};
}

// Each flag is queried with the full limit, since all the first matches may come from one side.
// With limit 2, suppliers A and D and contractors B and C merge to A, B, C, D and are cut to A, B.
std::vector<Partner> PartnerListing::firstMatches(Group group, const QString& search, std::size_t limit)
{
    std::vector<Partner> partners = page(group, search, std::nullopt, limit).partners;
    if (group != Group::SuppliersAndContractors) return partners;
    const RecordPageQuery query = listingQuery(group, true, search, limit);
    for (Partner& p : listingPartnersOf(store_.findPage(PartnerStore::kTable, query).records)) {
        const bool known =
            std::any_of(partners.begin(), partners.end(), [&](const Partner& q) { return q.id == p.id; });
        if (!known) partners.push_back(std::move(p));
    }
    // Sorting must come before the cut, or contractors appended at the end would be lost first.
    // Being stable, it leaves partners of the same name in the order they were merged.
    std::stable_sort(partners.begin(), partners.end(),
                     [](const Partner& a, const Partner& b) { return a.name < b.name; });
    if (partners.size() > limit) partners.resize(limit);
    return partners;
}
