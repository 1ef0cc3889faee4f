#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

// Strict readers of the cloud's pull replies (catalogue, branch stock,
// receivables): a value of the wrong kind, a text over its cap or a list
// that is not a list fails the pull with PosError ("The cloud's reply is
// malformed: <where>"), as a time-out does, so nothing half-read is kept as
// the new version. The kinds the ERP leaves empty (null, false) read as
// none.
namespace CloudReply {

// The longest text a pulled field may hold (names, codes, phones).
inline constexpr qsizetype kMaxText = 4096;
// The longest Base64 text of a pulled picture.
inline constexpr qsizetype kMaxImageText = 2 * 1024 * 1024;
// The most pages one full pull may walk.
inline constexpr int kMaxPages = 10000;

[[noreturn]] void malformed(const QString& where);

// A whole number (an integral floating-point value too); none for anything else.
std::optional<long long> wholeNumber(const Json& value);
// The object's value under key, null when missing or the object is none.
const Json& field(const Json& object, const char* key);
// A text field: a non-empty string (at most kMaxText), else null; null, false
// or a missing field are none, any other kind is malformed.
Json text(const Json& row, const char* key, const QString& where);
// The id of a reference ([id, name]): the first element of a non-empty list
// (an integer or null), else null.
Json referenceId(const Json& row, const char* key, const QString& where);
// The name of a reference: the second element as text when there is one.
Json referenceName(const Json& row, const char* key, const QString& where);
// A list of ids, each a number turned into an integer; none is an empty list.
Json idList(const Json& row, const char* key, const QString& where);
// A number kept as it came (or null, or a boolean); anything else is malformed.
Json plainValue(const Json& row, const char* key, const QString& where);
// True only for the boolean true.
bool flag(const Json& row, const char* key);
// True unless the boolean false.
bool activeFlag(const Json& row, const char* key);
// The list under key: an empty one when missing or null; anything other
// than a list is malformed.
const Json& list(const Json& object, const char* key, const QString& where);
// The object under key; none when missing or null; another kind is malformed.
const Json* object(const Json& reply, const char* key, const QString& where);
// The reply's version: none when missing; a value other than a number is malformed.
std::optional<long long> version(const Json& reply);
// The next page's cursor: none when missing, null or empty; a value other
// than a text (at most kMaxText) is malformed.
std::optional<QString> nextCursor(const Json& reply);
// Whether text is Base64 (standard alphabet, padded) of at most kMaxImageText.
bool isBase64Image(const std::string& text);

}  // namespace CloudReply
