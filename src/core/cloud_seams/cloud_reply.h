#pragma once

#include "core/common/json.h"

#include <QString>
#include <cstddef>
#include <optional>

// Strict readers of the cloud's pull replies (catalogue, branch stock,
// receivables): a value of the wrong kind, a text over its cap or a list
// that is not a list fails the pull with PosError ("The cloud's reply is
// malformed: <where>"), as a time-out does, so nothing half-read is kept as
// the new version. The kinds the ERP leaves empty (null, false) read as
// none.
//
// Every number the cloud sends is read through wholeNumber or realNumber,
// and every text through text (or shownText): a number beyond what the
// program keeps is never cast, and a text never carries the characters that
// turn the direction of what follows it round.
namespace CloudReply {

// The longest text a pulled field may hold (names, codes, phones).
inline constexpr qsizetype kMaxText = 4096;
// The longest Base64 text of a pulled picture.
inline constexpr qsizetype kMaxImageText = 2 * 1024 * 1024;
// The most one pull may bring: the pages of a full pull, and the rows of a
// full pull or a delta (beyond any shop's catalogue or branch stock; a
// cursor that never ends, or a reply of millions of rows, is refused long
// before the till's disk or memory runs short).
inline constexpr int kMaxPages = 600;
inline constexpr std::size_t kMaxRows = 500000;
struct PullLimits {
    int pages = kMaxPages;
    std::size_t rows = kMaxRows;
};
// Refuses a pull past its limits: PosError "The cloud's <what> is too large
// to pull: more than <limit> <unit>" ("pages" or "rows").
[[noreturn]] void tooLarge(const QString& what, std::size_t limit, const char* unit);

[[noreturn]] void malformed(const QString& where);

// A whole number (an integral floating-point value too) within
// RecordIds::kLargestId of 0, either sign: the integers every JSON reader
// keeps exact. None for anything else, a larger one included.
std::optional<long long> wholeNumber(const Json& value);
// Any number, as a real; none for anything else.
std::optional<double> realNumber(const Json& value);
// The id of a pulled record under key: a whole number from 1 to
// RecordIds::kLargestId, the ids this till hands out itself. Missing, of
// another kind, 0 or below is malformed (<where>.<key>); a larger one too,
// saying so (<where>.<key> is beyond the largest id, 9007199254740991), as
// the CSV import refuses it: one such id would leave no id for a record made
// on the till.
long long recordId(const Json& row, const char* key, const QString& where);
// The same for a value that may be missing: none when it is null.
std::optional<long long> optionalRecordId(const Json& value, const QString& where);
// The text without the bidirectional controls (the embeddings, overrides and
// isolates, U+202A to U+202E and U+2066 to U+2069, and the marks U+200E,
// U+200F and U+061C): a pulled name is shown and printed in the direction of
// its own letters, and cannot turn round what a screen or a receipt puts
// after it.
QString shownText(const QString& text);
// The object's value under key, null when missing or the object is none.
const Json& field(const Json& object, const char* key);
// A text field: a non-empty string (at most kMaxText), as shownText gives
// it, else null; null, false or a missing field are none, any other kind is
// malformed.
Json text(const Json& row, const char* key, const QString& where);
// The id of a reference ([id, name]): the first element of a non-empty list
// (an integer or null), else null.
Json referenceId(const Json& row, const char* key, const QString& where);
// The name of a reference: the second element as text when there is one.
Json referenceName(const Json& row, const char* key, const QString& where);
// A list of ids, each a whole number; none is an empty list, any other
// element is malformed.
Json idList(const Json& row, const char* key, const QString& where);
// A number kept as it came (or null, or a boolean); anything else is malformed.
Json plainValue(const Json& row, const char* key, const QString& where);
// A whole number under key: none when missing or null; any other value is
// malformed.
std::optional<long long> optionalWholeNumber(const Json& row, const char* key, const QString& where);
// True only for the boolean true.
bool flag(const Json& row, const char* key);
// True unless the boolean false.
bool activeFlag(const Json& row, const char* key);
// The list under key: an empty one when missing or null; anything other
// than a list is malformed.
const Json& list(const Json& object, const char* key, const QString& where);
// The object under key; none when missing or null; another kind is malformed.
const Json* object(const Json& reply, const char* key, const QString& where);
// The reply's version: none when missing; a value other than a whole number is malformed.
std::optional<long long> version(const Json& reply);
// The next page's cursor: none when missing, null or empty; a value other
// than a text (at most kMaxText) is malformed.
std::optional<QString> nextCursor(const Json& reply);
// Whether text is Base64 (standard alphabet, padded) of at most kMaxImageText.
bool isBase64Image(const std::string& text);

}  // namespace CloudReply
