#pragma once

#include <QDateTime>
#include <QString>
#include <string>

// What the dashboard's queries share about a window of stored dates: the
// text bounds that let the date column's index find the window's rows (a day
// wider on each side, so that a date written in UTC or with an offset is
// among them), and the SQL of a stored date as a moment.
namespace OrderWindow {

// The states of a completed order, as an SQL list.
inline constexpr const char* kCompletedStates = "'paid', 'done'";

struct Bounds {
    QString low;   // the day before from's local date, "yyyy-MM-dd"
    QString high;  // two days after to's local date: the rows below it
};
Bounds textBounds(const QDateTime& from, const QDateTime& to);

// The stored date text of column as whole milliseconds since the epoch (NULL
// when it is not a date).
std::string epochMs(const std::string& column);

}  // namespace OrderWindow
