#pragma once

#include "core/till/clock_time_selection.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Where the selling screen meets the clock-ring pad for a timed item: the
// dialog that chooses the minutes and persons of a session (none when it is
// cancelled), and the set-up of the ring afterwards. The clock-ring feature
// installs both; until then no session is chosen (the timed item is not
// sold) and there is nothing to set up.
//
// Threads: the UI thread.
class ClockRingSeam {
public:
    using ChooseTime = std::function<std::optional<ClockTimeSelection>(QWidget* screen, const QString& currencySymbol,
                                                                       const QString& productName, double hourlyPrice)>;
    using SetUpRing = std::function<void(QWidget* screen, int totalMinutes, const QString& productName, int persons,
                                         int warningMinutes)>;

    // Empty functions restore the defaults.
    static void install(ChooseTime chooseTime, SetUpRing setUpRing);
    static std::optional<ClockTimeSelection> chooseTime(QWidget* screen, const QString& currencySymbol,
                                                        const QString& productName, double hourlyPrice);
    static void setUpRing(QWidget* screen, int totalMinutes, const QString& productName, int persons,
                          int warningMinutes);
};
