/*
 * Reads and writes the partner table as whole lists of raw rows and picks customers and suppliers
 * by their flag. Each getter reads the full table and filters it in memory. A list from
 * getCustomers or getSuppliers is therefore only part of what writePartners expects to be given.
 */
#include "core/partners/partner_accessors.h"

#include "core/common/json_fields.h"
#include "core/data/simple_database_service.h"

namespace {

constexpr const char* kPartners = "partners";

bool isCustomerFlag(const Json& v) { return (v.is_number() && v == Json(1)) || v == Json(true) || v == Json("1"); }

bool isSupplierFlag(const Json& v)
{
    if (v.is_boolean()) return v.get<bool>();
    // Stricter than the customer test: 1.0 is no integer and falls through to false.
    if (v.is_number_integer()) return v == Json(1);
    if (v.is_string()) {
        const auto& text = v.get_ref<const std::string&>();
        return text == "1" || QString::fromStdString(text).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

std::vector<Json> partnersWhere(std::vector<Json> partners, const char* flag, bool (*holds)(const Json&))
{
    std::erase_if(partners, [&](const Json& p) { return !holds(JsonFields::valueOf(p, flag)); });
    return partners;
}

}  // namespace

std::vector<Json> PartnerAccessors::getPartners() { return store_.readTable(kPartners); }

void PartnerAccessors::writePartners(const std::vector<Json>& partners) { store_.writeTable(kPartners, partners); }

std::vector<Json> PartnerAccessors::getCustomers()
{
    return partnersWhere(getPartners(), "is_customer", isCustomerFlag);
}

std::vector<Json> PartnerAccessors::getSuppliers()
{
    return partnersWhere(getPartners(), "is_supplier", isSupplierFlag);
}
