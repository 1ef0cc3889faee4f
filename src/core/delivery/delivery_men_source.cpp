/*
 * Reads rows from the store and turns them into DeliveryMan values. The enrolment check picks the
 * table for activeDeliveryMen, while contractors stays with the partners table; both take partner
 * rows through contractorRows, which narrows what the index finds. No result is kept, so a call
 * reads the store afresh.
 */
#include "core/delivery/delivery_men_source.h"

#include "core/common/json_fields.h"
#include "core/data/simple_database_service.h"

#include <algorithm>

DeliveryMenSource::DeliveryMenSource(SimpleDatabaseService& store, EnrolmentCheck isEnrolled, Reading reading)
    : store_(store),
      isEnrolled_(std::move(isEnrolled)),
      reading_(reading)
{}

// An empty function counts as not enrolled; calling it untested would throw
// std::bad_function_call.
bool DeliveryMenSource::enrolled() const { return isEnrolled_ && isEnrolled_(); }

std::vector<Json> DeliveryMenSource::contractorRows()
{
    // The index holds 1 for the number 1 and for true alike (and for a
    // text "1"): only the two forms of a contractor stay.
    std::vector<Json> rows;
    for (Json& row : store_.findRecords(kPartners, "is_contractor", 1)) {
        const Json& flag = JsonFields::valueOf(row, "is_contractor");
        if ((flag.is_boolean() && flag.get<bool>()) || (flag.is_number_integer() && flag.get<long long>() == 1))
            rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<DeliveryMan> DeliveryMenSource::activeDeliveryMen()
{
    // Asked once, so that the table read and the way its rows are parsed agree even if the
    // enrolment changes meanwhile.
    const bool cloud = enrolled();
    const std::vector<Json> rows = cloud ? store_.readTable(kServiceMen) : contractorRows();
    std::vector<DeliveryMan> men;
    for (const Json& row : rows) {
        DeliveryMan man =
            reading_ == Reading::strict ? DeliveryMan::fromStrictRow(row, cloud) : DeliveryMan::fromRow(row, cloud);
        if (man.isActive) men.push_back(std::move(man));
    }
    return men;
}

std::vector<DeliveryMan> DeliveryMenSource::contractors()
{
    std::vector<DeliveryMan> men;
    // The false marks these as partner rows, on an enrolled till too. Men of equal names keep
    // their table order, as the sort is stable.
    for (const Json& row : contractorRows()) men.push_back(DeliveryMan::fromStrictRow(row, false));
    // QString compares UTF-16 code units, without a collation.
    std::stable_sort(men.begin(), men.end(),
                     [](const DeliveryMan& a, const DeliveryMan& b) { return a.name < b.name; });
    return men;
}
