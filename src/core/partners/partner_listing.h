#pragma once

#include "core/data/record_page.h"
#include "core/partners/partner.h"

#include <QString>
#include <optional>
#include <vector>

class SimpleDatabaseService;

// The partner lists read a page at a time: the customers or the suppliers,
// by name as plain text (character codes, so capitals come first), each page
// searched in the store over the name, e-mail and the numbers a card shows
// (phone, mobile, mobile_phone), letter case aside;
// or a whole group once, for a list that searches in memory, and one
// partner of a group by id, for the writes a list follows.
//
// Threads: any thread, as the store.
class PartnerListing {
public:
    enum class Group {
        Customers,                // is_customer is 1, true or "1"
        Suppliers,                // is_supplier is 1, true, "1" or "true"
        SuppliersAndContractors,  // suppliers, and those flagged contractor
    };
    static constexpr std::size_t kPageSize = 50;

    struct Page {
        std::vector<Partner> partners;
        std::optional<RecordPageCursor> next;  // set when more may follow
    };

    explicit PartnerListing(SimpleDatabaseService& store);

    // The page of the group after `after` (none: the first) whose name,
    // e-mail, phone, mobile or mobile_phone contains `search` (not trimmed;
    // empty: all).
    // SuppliersAndContractors pages the suppliers only.
    Page page(Group group, const QString& search, const std::optional<RecordPageCursor>& after = std::nullopt,
              std::size_t limit = kPageSize);
    // The page of the customers that are active (Partner::isActive) as page()
    // finds them: pages are read on until `limit` are found or none are left.
    Page activeCustomers(const QString& search, const std::optional<RecordPageCursor>& after = std::nullopt,
                         std::size_t limit = kPageSize);
    // Every partner of the group (SuppliersAndContractors: the suppliers),
    // by name as CustomerSearch::byName sorts them, read in large pages.
    std::vector<Partner> all(Group group);
    // The partner of that id when it is one of the group (SuppliersAndContractors:
    // a supplier) and its texts hold `search` as page() searches them, read by
    // its id; none when it is not, or has gone.
    std::optional<Partner> member(Group group, long long id, const QString& search = QString());
    // Of these ids, those of partners in the group (each once).
    std::vector<long long> membersAmong(Group group, const std::vector<long long>& ids);
    // At most `limit` partners of the group whose name, e-mail or one of
    // the numbers contains `search`, by name (the statements' partner filter).
    std::vector<Partner> firstMatches(Group group, const QString& search, std::size_t limit);

private:
    SimpleDatabaseService& store_;
};
