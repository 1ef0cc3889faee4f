#pragma once

#include "core/partners/partner.h"
#include "core/partners/partner_accessors.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class SimpleDatabaseService;

// The one reader of partners as records (table "partners"), and the save of
// one partner. Lists read every row through Partner::fromMap, which never
// fails; a failure of the store reaches the caller.
//
// Threads: any thread (the table store serialises the writers).
class PartnerStore {
public:
    static constexpr const char* kTable = "partners";

    explicit PartnerStore(SimpleDatabaseService& store);

    // The table store it reads, for the listings that page it.
    SimpleDatabaseService& tableStore() const { return store_; }

    // Every partner, in stored order.
    std::vector<Partner> partners();
    // Those whose is_customer is the integer 1, true or the text "1".
    std::vector<Partner> customers();
    // Those whose is_supplier is true, the integer 1, or "true"/"1" in any case.
    std::vector<Partner> suppliers();
    std::optional<Partner> find(long long id);
    // The first partner, in stored order, whose name is this one (exactly),
    // through the name index; none when none is.
    std::optional<Partner> firstNamed(const QString& name);

    // Stores the partner and returns its id. A stored partner of that id has
    // the record merged into its row: keys the record does not know (such as
    // "odoo_id") stay, and so do addresses of the row that could not be read.
    // A partner without id gets the largest stored id plus one.
    long long save(const Partner& partner);
    // Changes the stored partner of that id in one unit: `change` gets the
    // stored record and gives the one to store, which is merged into the row
    // as save() merges it. False, with nothing written, when no partner has
    // that id.
    bool update(long long id, const std::function<Partner(const Partner& stored)>& change);

    // What remove() did.
    enum class Removal { Deleted, MadeInactive, Missing };
    // The tables whose partner_id names a partner that must stay: point-of-
    // sale orders, customer invoices, vendor bills and payments.
    static const std::vector<std::string>& referringTables();
    // A further indexed column that names partners by id (a table, its column).
    struct Reference {
        std::string table;
        std::string column;
    };
    // Deletes the partner of that id, in one unit with the tables that name
    // partners (and the further references given): one they name is made
    // inactive instead, so that its orders, documents and open balance keep
    // their partner. Missing when no partner has that id.
    Removal remove(long long id, const std::vector<Reference>& alsoNamedBy = {});

private:
    SimpleDatabaseService& store_;
    PartnerAccessors rows_;
};
