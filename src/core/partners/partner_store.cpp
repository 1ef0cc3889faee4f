/*
 * Turns stored partner rows into Partner records and writes changes back. The writing methods each
 * do their reading and writing inside one store unit, so the row a decision rests on is the row
 * that gets changed. An existing row is changed by merging the differences, not by replacing it.
 */
#include "core/partners/partner_store.h"

#include "core/common/json_fields.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

#include <algorithm>

PartnerStore::PartnerStore(SimpleDatabaseService& store) : store_(store), rows_(store) {}

std::vector<Partner> PartnerStore::partners() { return JsonFields::readEach<Partner>(rows_.getPartners()); }

std::vector<Partner> PartnerStore::customers() { return JsonFields::readEach<Partner>(rows_.getCustomers()); }

std::vector<Partner> PartnerStore::suppliers() { return JsonFields::readEach<Partner>(rows_.getSuppliers()); }

std::optional<Partner> PartnerStore::find(long long id)
{
    const auto row = store_.findRecord(kTable, id);
    if (!row) return std::nullopt;
    return Partner::fromMap(*row);
}

std::optional<Partner> PartnerStore::firstNamed(const QString& name)
{
    const auto rows = store_.findRecords(kTable, "name", name);
    if (rows.empty()) return std::nullopt;
    return Partner::fromMap(rows.front());
}

// Three cases end here: a known id merges, an id with no stored row is appended under that same
// id, and a partner without id is appended under a new one.
long long PartnerStore::save(const Partner& partner)
{
    return store_.inUnit({kTable}, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(kTable);
        if (partner.id) {
            if (const auto stored = rows.find(*partner.id)) {
                rows.merge(*partner.id, partner.changesOver(*stored));
                return *partner.id;
            }
        }
        Partner added = partner;
        // The id is set on the copy before toMap(), so that the stored row carries it and the
        // caller gets the same one back.
        if (!added.id) added.id = rows.nextId();
        rows.append(added.toMap());
        return *added.id;
    });
}

bool PartnerStore::update(long long id, const std::function<Partner(const Partner& stored)>& change)
{
    return store_.inUnit({kTable}, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(kTable);
        const auto stored = rows.find(id);
        if (!stored) return false;
        Partner changed = change(Partner::fromMap(*stored));
        // The id is put back after `change`, so a callback that returns a record with another id,
        // or none, still changes the row that was asked for.
        changed.id = id;
        rows.merge(id, changed.changesOver(*stored));
        return true;
    });
}

const std::vector<std::string>& PartnerStore::referringTables()
{
    static const std::vector<std::string> tables{"pos_orders", "customer_invoices", "purchase_orders", "payments"};
    return tables;
}

// The unit gets its tables before it starts, so the references are gathered first: the fixed
// tables by their partner_id, then the caller's.
PartnerStore::Removal PartnerStore::remove(long long id, const std::vector<Reference>& alsoNamedBy)
{
    std::vector<Reference> references;
    for (const std::string& table : referringTables()) references.push_back({table, "partner_id"});
    references.insert(references.end(), alsoNamedBy.begin(), alsoNamedBy.end());
    std::vector<std::string> tables{kTable};
    for (const Reference& reference : references) {
        // Names each table once, also when two references share a table or one points into the
        // partner table itself.
        if (std::find(tables.begin(), tables.end(), reference.table) == tables.end()) tables.push_back(reference.table);
    }
    return store_.inUnit(tables, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(kTable);
        const auto stored = rows.find(id);
        if (!stored) return Removal::Missing;
        for (const Reference& reference : references) {
            // The first reference with a matching row settles the outcome; the row is deleted only
            // after the loop has found none.
            if (unit.table(reference.table).count(reference.column, id) == 0) continue;
            rows.merge(id, Json{{"is_active", 0}});
            return Removal::MadeInactive;
        }
        rows.remove(id);
        return Removal::Deleted;
    });
}
