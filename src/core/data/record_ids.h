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
// checked already by the caller is seen as a number.
class NextId {
public:
    explicit NextId(Rule rule) : rule_(rule) {}

    void see(const Json& id);
    void see(long long id);
    // The id a new record would get.
    long long peek() const { return largest_ + 1; }
    // Hands that id out: it becomes the largest.
    long long take() { return ++largest_; }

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
// its whole part. Throws "The stored ids of <table> are not numbers" for any
// other value.
long long afterLargest(const Json& largest, const std::string& table);

// Whether the record's id is the integer id (a text or fractional id never is).
bool hasId(const Json& record, long long id);
// The first record whose id is the integer id.
std::optional<std::size_t> indexOfId(const std::vector<Json>& records, long long id);

}  // namespace RecordIds
