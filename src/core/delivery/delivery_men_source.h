#pragma once

#include "core/delivery/delivery_man.h"

#include <functional>
#include <vector>

class SimpleDatabaseService;

// Where the delivery screens find their delivery men: on a till enrolled
// with the cloud service every row of service_men (the catalogue pull's),
// otherwise the contractor rows of partners (is_contractor 1 or true),
// found through the partners' is_contractor index.
//
// Threads: any thread, as the store.
class DeliveryMenSource {
public:
    static constexpr const char* kServiceMen = "service_men";
    static constexpr const char* kPartners = "partners";

    using EnrolmentCheck = std::function<bool()>;

    DeliveryMenSource(SimpleDatabaseService& store, EnrolmentCheck isEnrolled);

    // The active delivery men, in table order. A row whose id is not an
    // integer fails the whole read (FormatError), as does the store.
    std::vector<DeliveryMan> activeDeliveryMen();
    bool enrolled() const;

private:
    SimpleDatabaseService& store_;
    EnrolmentCheck isEnrolled_;
};
