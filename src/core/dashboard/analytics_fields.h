#pragma once

#include "core/common/json.h"
#include "core/common/pos_error.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The tolerant readers of the cloud analytics' answers. Most rules never
// fail: a value of another kind reads as 0, empty or now. The rules that must
// see their kind (count, a list, a breakdown, an object) throw Unreadable,
// and the whole answer is then treated as one that did not come.
namespace AnalyticsFields {

class Unreadable : public PosError {
public:
    using PosError::PosError;
};

// A number, or a text that reads as one (white space around it ignored);
// anything else 0.
double real(const Json& record, const char* key);
// An integer as it is, a real number truncated toward zero, a text that
// reads as a whole number; anything else 0 ("12.5" gives 0).
long long whole(const Json& record, const char* key);
// A number (a real one truncated toward zero), the fallback when missing or
// null; any other kind throws Unreadable.
long long count(const Json& record, const char* key, long long fallback);
// The value's text form; the fallback when missing or null.
QString text(const Json& record, const char* key, const QString& fallback);
// The same, absent when missing or null.
std::optional<QString> optionalText(const Json& record, const char* key);
// An ISO-8601 time: with a zone or an offset held as UTC, without as local
// time; the clock's now when missing or unreadable.
QDateTime time(const Json& record, const char* key);
// Absent when missing, null or unreadable.
std::optional<QDateTime> optionalTime(const Json& record, const char* key);
// Absent when missing or null, else as real.
std::optional<double> optionalReal(const Json& record, const char* key);
// True only for the JSON literal true.
bool flag(const Json& record, const char* key);
// "cash", "card" and "other" of an object (missing or null: all 0), each
// read as real; any other kind throws Unreadable.
std::map<QString, double> breakdown(const Json& record, const char* key);
// Throws Unreadable unless the value is an object (the answer itself, a
// list's element).
void requireObject(const Json& value);
// Throws Unreadable when the key holds something that is neither an object
// nor null.
void requireObjectOrNull(const Json& record, const char* key);

// The elements of a list (missing or null: none), each an object read by
// read; a value that is not a list, or an element that is not an object,
// throws Unreadable.
template <typename R>
std::vector<R> listOf(const Json& record, const char* key, const std::function<R(const Json&)>& read)
{
    std::vector<R> out;
    if (!record.is_object()) return out;
    const auto found = record.find(key);
    if (found == record.end() || found->is_null()) return out;
    if (!found->is_array()) throw Unreadable(QStringLiteral("%1 is not a list").arg(QString::fromLatin1(key)));
    out.reserve(found->size());
    for (const Json& element : *found) {
        requireObject(element);
        out.push_back(read(element));
    }
    return out;
}

}  // namespace AnalyticsFields
