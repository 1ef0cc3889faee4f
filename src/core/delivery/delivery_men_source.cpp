#include "core/delivery/delivery_men_source.h"

#include "core/common/json_fields.h"
#include "core/data/simple_database_service.h"

DeliveryMenSource::DeliveryMenSource(SimpleDatabaseService& store, EnrolmentCheck isEnrolled)
    : store_(store),
      isEnrolled_(std::move(isEnrolled))
{}

bool DeliveryMenSource::enrolled() const { return isEnrolled_ && isEnrolled_(); }

std::vector<DeliveryMan> DeliveryMenSource::activeDeliveryMen()
{
    const bool cloud = enrolled();
    std::vector<Json> rows;
    if (cloud) {
        rows = store_.readTable(kServiceMen);
    } else {
        // The index holds 1 for the number 1 and for true alike (and for a
        // text "1"): only the two forms of a contractor stay.
        for (Json& row : store_.findRecords(kPartners, "is_contractor", 1)) {
            const Json& flag = JsonFields::valueOf(row, "is_contractor");
            if ((flag.is_boolean() && flag.get<bool>()) || (flag.is_number_integer() && flag.get<long long>() == 1))
                rows.push_back(std::move(row));
        }
    }
    std::vector<DeliveryMan> men;
    for (const Json& row : rows) {
        DeliveryMan man = DeliveryMan::fromRow(row, cloud);
        if (man.isActive) men.push_back(std::move(man));
    }
    return men;
}
