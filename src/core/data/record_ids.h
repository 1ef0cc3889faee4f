#pragma once

#include "core/common/json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Ids inside a table: a new record gets the largest stored id plus one.
// Tables differ in what a stored id that is not a plain integer counts for,
// so every look-up names its rule.
namespace RecordIds {

// The largest id a record may have, given or handed out: the largest integer
// every JSON reader keeps exact, so that no peer or file reads an id as
// another one.
inline constexpr long long kLargestId = JsonText::kLargestExactInteger;

// The id (or number of a series) after the largest one: largest + 1, never
// past limit. Throws PosError "No id is left after <largest>: ids end at
// <limit>" instead of handing out an id a reader would round, or one that
// wraps round to a negative number.
long long after(long long largest, long long limit = kLargestId);
// Whether an integer id lies within kLargestId of 0, either sign.
bool withinRange(const Json& id);
// The whole part of a stored id held as a real number, within the range of
// 64-bit integers (a real beyond it counts as the largest of them).
long long wholePart(double id);

enum class Rule {
    // Integer ids count; any other value is passed over.
    integersOnly,
    // Integer ids of the int range count (tables whose ids are int); any
    // other value, a larger integer included, is passed over.
    intsOnly,
    // Every id that is not null must be a number, and one larger than the
    // largest so far must be an integer, else the look-up fails (PosError
    // "Stored id is not an integer: <the id as JSON>"); a smaller fraction is
    // passed over.
    largerMustBeInteger,
};

// The largest id plus one over ids seen one at a time, counting from 0 (so
// the first id of an empty table is 1). Null ids are passed over; an id
// checked already by the caller is seen as a number; an integer beyond 64
// bits counts as the largest of them.
class NextId {
public:
    explicit NextId(Rule rule) : rule_(rule) {}

    void see(const Json& id);
    void see(long long id);
    // The id a new record would get: after() the largest, up to kLargestId
    // (the int range under intsOnly).
    long long peek() const;
    // Hands that id out: it becomes the largest.
    long long take() { return largest_ = peek(); }
    // The largest id seen or handed out (0 when none).
    long long largest() const { return largest_; }

private:
    Rule rule_;
    long long largest_ = 0;
};

// Whether a new record is to be given an id: its id is missing, null or zero
// (0 or 0.0).
bool needsId(const Json& record);

// The largest "id" of the records plus one, under the rule.
long long nextId(const std::vector<Json>& records, Rule rule);

// The id after the largest one the database reports for a table (SQL MAX of
// its id column; null when it holds no id): 1 for none, a fraction counted by
// its whole part, checked as after() checks it. Throws "The stored ids of
// <table> are not numbers" for any other value.
long long afterLargest(const Json& largest, const std::string& table);

// Whether the record's id is the integer id (a text or fractional id never is).
bool hasId(const Json& record, long long id);
// The first record whose id is the integer id.
std::optional<std::size_t> indexOfId(const std::vector<Json>& records, long long id);

}  // namespace RecordIds
