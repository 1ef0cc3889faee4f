#pragma once

class SimpleDatabaseService;

// The unit set-up screen's check and set-up of the unit categories.
//
// The set-up never drops or re-points a category: it adds only the standard
// categories (Unit, Weight, Volume, Length, Time) that no stored category
// stands for (StandardUoms::matchesCategory), each with its fixed id (1 to 5)
// when no category holds that id, else the largest id plus one, and its
// sequence 1 to 5. Then every unit without a category (no category_id, or
// null) joins the stored Unit category as a reference unit: ratio 1.0,
// rounding 0.01. Both tables change in one store unit: all or nothing.
//
// Threads: any, as the store.
class UomInitialization {
public:
    struct Outcome {
        int addedCategories = 0;
        int linkedUnits = 0;
    };

    explicit UomInitialization(SimpleDatabaseService& store) : store_(store) {}

    // How many unit categories are stored.
    int categoryCount();
    Outcome initialize();

private:
    SimpleDatabaseService& store_;
};
