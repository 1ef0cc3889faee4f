#pragma once

#include "core/common/json.h"

#include <optional>
#include <string>

class SimpleDatabaseService;
class StoreTable;

// How a partner stands for a customer of the cloud's ERP: the customer's id
// in odoo_id and "odoo:res.partner:<id>" in external_id, both indexed
// columns of the partner store's table (PartnerStore::kTable). The cloud
// sync finds, links and adds the partners of its customers through here.
//
// Threads: any, as the table store.
namespace CloudCustomerLink {

inline constexpr const char* kExternalIdPrefix = "odoo:res.partner:";

// "odoo:res.partner:" and the id.
std::string externalIdOf(long long cloudId);
// The two fields that link a partner row to the customer: odoo_id, external_id.
Json fieldsOf(long long cloudId);

// The partner that stands for the customer: the first whose odoo_id is the
// id (a whole number), else the first whose external_id is externalIdOf the
// id, each found through its index and taken only when its own id is a
// whole number; none when none is.
std::optional<long long> find(SimpleDatabaseService& store, long long cloudId);
// The same over the partners of a caller's store unit.
std::optional<long long> find(StoreTable& partners, long long cloudId);

// Adds a partner for a customer to the partners of a caller's store unit,
// under the next id: the fields given (the link, the customer's own fields
// and updated_at), then what a new customer holds besides: active, neither a
// supplier nor a contractor, documents in English, no addresses, created when
// it was updated. Returns its id.
long long addCustomer(StoreTable& partners, const Json& fields);

}  // namespace CloudCustomerLink
