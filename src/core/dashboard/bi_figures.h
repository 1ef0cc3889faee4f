#pragma once

#include "core/dashboard/bi_filter.h"

class SimpleDatabaseService;

// The BI report's figures over the stored orders, summed by the database per
// local day and per tender method from the rows and sums it keeps beside the
// orders (BiOrdersIndex, made first when missing), never by reading the
// orders as records. A date written with a zone or an offset falls on its
// local day.
//
// Threads: any thread, as the store; call it off the UI thread.
class BiFigures {
public:
    // The cashier of a shift that names none.
    static constexpr const char* kUnknownUser = "Unknown";

    explicit BiFigures(SimpleDatabaseService& store);

    BiChoices choices();
    // The days and tenders of the filter, read as of one moment.
    BiView view(const BiFilter& filter);

private:
    SimpleDatabaseService& store_;
};
