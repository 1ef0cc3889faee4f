#include "ui/till/clock_ring_seam.h"

namespace {

struct Installed {
    ClockRingSeam::ChooseTime chooseTime;
    ClockRingSeam::SetUpRing setUpRing;
};

Installed& installed()
{
    static Installed seam;
    return seam;
}

}  // namespace

void ClockRingSeam::install(ChooseTime chooseTime, SetUpRing setUpRing)
{
    installed() = {std::move(chooseTime), std::move(setUpRing)};
}

std::optional<ClockTimeSelection> ClockRingSeam::chooseTime(QWidget* screen, const QString& currencySymbol,
                                                            const QString& productName, double hourlyPrice)
{
    if (!installed().chooseTime) return std::nullopt;
    return installed().chooseTime(screen, currencySymbol, productName, hourlyPrice);
}

void ClockRingSeam::setUpRing(QWidget* screen, int totalMinutes, const QString& productName, int persons,
                              int warningMinutes)
{
    if (installed().setUpRing) installed().setUpRing(screen, totalMinutes, productName, persons, warningMinutes);
}
