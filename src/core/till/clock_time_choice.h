#pragma once

#include "core/till/clock_time_selection.h"

#include <QString>
#include <optional>

// What the cashier has chosen so far in the timed-session dialog: the length
// of the session, counted in hours or in minutes, and the number of persons,
// with the price they come to. Switching the unit keeps the count as it is
// (2 hours become 2 minutes).
class ClockTimeChoice {
public:
    enum class Unit { hours, minutes };

    // The largest count a field or the plus button gives: its minutes and
    // its price stay exact whole numbers.
    static constexpr int kMaxCount = 999999;

    Unit unit() const { return unit_; }
    void setUnit(Unit unit) { unit_ = unit; }
    int duration() const { return duration_; }
    int persons() const { return persons_; }
    // A count below 1 or above kMaxCount is not taken.
    void setDuration(int count);
    void setPersons(int count);

    // The count a field's text gives: a whole number from 1 up, or none
    // (empty, 0 or anything else leaves the count as it was).
    static std::optional<int> countOf(const QString& text);

    // The session's minutes: the count itself in minutes, × 60 in hours.
    int totalMinutes() const;
    // rate × (minutes ÷ 60) × persons.
    double total(double hourlyRate) const;
    bool canConfirm() const { return duration_ >= 1 && persons_ >= 1; }
    ClockTimeSelection selection() const { return ClockTimeSelection{totalMinutes(), persons_}; }

    // symbol + the amount with two decimals, no space: "$10.00".
    static QString money(const QString& currencySymbol, double amount);
    // "Rate: $10.00 / hour".
    static QString rateLine(const QString& currencySymbol, double hourlyRate);
    // "2 h × 3 persons × $10.00/h".
    QString summary(const QString& currencySymbol, double hourlyRate) const;

private:
    Unit unit_ = Unit::hours;
    int duration_ = 1;
    int persons_ = 1;
};
