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
    // How a row becomes a DeliveryMan: DeliveryMan::fromRow or fromStrictRow.
    enum class Reading { lenient, strict };

    DeliveryMenSource(SimpleDatabaseService& store, EnrolmentCheck isEnrolled, Reading reading = Reading::lenient);

    // The active delivery men, in table order. A row whose id is not an
    // integer (or, read strictly, a text field of another kind) fails the
    // whole read (FormatError), as does the store.
    std::vector<DeliveryMan> activeDeliveryMen();
    // Every contractor partner, active or not, read strictly, in the order
    // of their names' UTF-16 code units (upper case before lower case),
    // whatever the enrolment.
    std::vector<DeliveryMan> contractors();
    bool enrolled() const;

private:
    std::vector<Json> contractorRows();

    SimpleDatabaseService& store_;
    EnrolmentCheck isEnrolled_;
    Reading reading_;
};
