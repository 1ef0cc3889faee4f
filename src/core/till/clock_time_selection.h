#pragma once

#include <QString>

// What the timed-item dialog gives back: the total minutes of the session and
// the number of persons.
struct ClockTimeSelection {
    int totalMinutes = 0;
    int persons = 1;

    // The hours and "h" for a whole number of hours, else the minutes and
    // "min": 120 minutes read 2h, 90 minutes 90min.
    QString durationLabel() const;
};
