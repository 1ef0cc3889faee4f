/*
 * Finds and adds the partner row that stands for a cloud customer. Both find overloads hand
 * firstLinked a lookup of their own, one over the database service and one over a caller's open
 * unit, so the matching rule is the same in either place. fieldsOf only builds the link, and
 * addCustomer is the one function here that writes a row.
 */
#include "core/cloud_sync/cloud_customer_link.h"

#include "core/cloud_seams/cloud_reply.h"
#include "core/common/json_fields.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/partners/partner_store.h"

#include <vector>

namespace {

// The first partner of the rows the odoo_id index gave whose odoo_id is
// the id, else the first of those the external_id index gave, with an id
// that reads.
template <typename Where>
std::optional<long long> firstLinked(const Where& where, long long cloudId)
{
    for (const Json& partner : where("odoo_id", Json(cloudId))) {
        // A row counts only when its odoo_id reads as this very whole number. One whose own id
        // does not read is passed over, and the search goes on.
        if (CloudReply::wholeNumber(JsonFields::valueOf(partner, "odoo_id")) != cloudId) continue;
        if (const auto id = CloudReply::wholeNumber(JsonFields::valueOf(partner, "id"))) return id;
    }
    // Reached when odoo_id gave no usable row; customer 42 is looked up here as
    // "odoo:res.partner:42".
    for (const Json& partner : where("external_id", Json(CloudCustomerLink::externalIdOf(cloudId)))) {
        if (const auto id = CloudReply::wholeNumber(JsonFields::valueOf(partner, "id"))) return id;
    }
    return std::nullopt;
}

}  // namespace

namespace CloudCustomerLink {

std::string externalIdOf(long long cloudId) { return kExternalIdPrefix + std::to_string(cloudId); }

Json fieldsOf(long long cloudId) { return Json{{"odoo_id", cloudId}, {"external_id", externalIdOf(cloudId)}}; }

std::optional<long long> find(SimpleDatabaseService& store, long long cloudId)
{
    return firstLinked([&store](const char* column,
                                const Json& value) { return store.findRecords(PartnerStore::kTable, column, value); },
                       cloudId);
}

std::optional<long long> find(StoreTable& partners, long long cloudId)
{
    return firstLinked([&partners](const char* column, const Json& value) { return partners.where(column, value); },
                       cloudId);
}

long long addCustomer(StoreTable& partners, const Json& fields)
{
    const long long id = partners.nextId();
    // The values below are set after the copy, so they win over a key of the same name in fields.
    Json created = fields;
    created["id"] = id;
    created["is_active"] = 1;
    created["is_supplier"] = 0;
    created["is_contractor"] = 0;
    created["report_language"] = "en";
    created["addresses"] = "[]";
    created["created_at"] = JsonFields::valueOf(fields, "updated_at");
    partners.append(created);
    return id;
}

}  // namespace CloudCustomerLink
