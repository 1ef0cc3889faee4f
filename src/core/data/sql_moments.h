#pragma once

#include <string>

// SQL expressions over stored date texts, for the reports that compare or
// group them inside a query: the stored forms (local with or without
// milliseconds, a blank for the "T", a date alone, UTC with "Z" or a moment
// with an offset) turned into one sortable local form.
namespace SqlMoments {

// The text of column (an SQL expression) as a local moment
// "yyyy-MM-ddTHH:mm:ss.zzz": a date alone is its midnight, a blank between
// date and time reads as the "T", a moment in UTC or with an offset is turned
// into local time. Any other text stays as it is; a value that is not text
// gives ''.
std::string localMoment(const std::string& column);
// Whether the text of column is written in UTC or with an offset: the one
// form whose local moment depends on the machine's time zone.
std::string isZoned(const std::string& column);

}  // namespace SqlMoments
