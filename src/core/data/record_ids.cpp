/*
 * Works out the next free integer id from stored JSON ids and finds records by id. Ids pass one at
 * a time through NextId, which keeps a running maximum filtered by its rule, or arrive as one
 * database maximum through afterLargest. Both routes end in after(), the one place where the limit
 * is enforced. Unsigned values are compared as unsigned before being narrowed, since a huge one
 * would otherwise turn negative.
 */
#include "core/data/record_ids.h"

#include "core/common/json_fields.h"
#include "core/common/pos_error.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace RecordIds {

namespace {

bool fitsInt(const Json& id)
{
    // Narrowed first, 2^64 - 1 would become -1 and pass as an int.
    if (id.is_number_unsigned())
        return id.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    const auto n = id.get<std::int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

[[noreturn]] void notAnInteger(const Json& id)
{
    throw PosError(QStringLiteral("Stored id is not an integer: ") + QString::fromStdString(id.dump()));
}

// An integer id as a 64-bit one; one beyond counts as the largest.
long long integerOf(const Json& id)
{
    if (id.is_number_unsigned() && id.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<long long>::max()))
        return std::numeric_limits<long long>::max();
    return id.get<long long>();
}

}  // namespace

long long after(long long largest, long long limit)
{
    // Tested before the addition, so largest + 1 cannot overflow even when largest is the 64-bit
    // maximum.
    if (largest >= limit)
        throw PosError(QStringLiteral("No id is left after %1: ids end at %2").arg(largest).arg(limit));
    return largest + 1;
}

bool withinRange(const Json& id)
{
    if (id.is_number_unsigned()) return id.get<std::uint64_t>() <= std::uint64_t(kLargestId);
    const long long n = id.get<long long>();
    return n >= -kLargestId && n <= kLargestId;
}

long long wholePart(double id)
{
    constexpr double kBeyond = 9223372036854775808.0;  // 2^63
    // Casting a double outside the 64-bit range is undefined, so both ends are clamped first. The
    // negated test also catches NaN, which compares false with everything.
    if (!(id < kBeyond)) return std::numeric_limits<long long>::max();
    if (id < -kBeyond) return std::numeric_limits<long long>::min();
    return static_cast<long long>(id);
}

void NextId::see(const Json& id)
{
    if (id.is_null()) return;
    switch (rule_) {
        case Rule::integersOnly:
            if (id.is_number_integer()) see(integerOf(id));
            return;
        case Rule::intsOnly:
            if (id.is_number_integer() && fitsInt(id)) see(id.get<long long>());
            return;
        case Rule::largerMustBeInteger:
            if (!id.is_number()) notAnInteger(id);
            // The outcome depends on the order of ids: 2.5 seen after 3 is passed over, but seen
            // first it exceeds the starting 0 and throws.
            if (id.is_number_integer())
                see(integerOf(id));
            else if (id.get<double>() > static_cast<double>(largest_))
                notAnInteger(id);
            return;
    }
}

void NextId::see(long long id) { largest_ = std::max(largest_, id); }

long long NextId::peek() const
{
    return after(largest_, rule_ == Rule::intsOnly ? std::numeric_limits<int>::max() : kLargestId);
}

bool needsId(const Json& record)
{
    const Json& id = JsonFields::valueOf(record, "id");
    // JSON numbers compare by value across their kinds, so 0.0 equals the integer 0 here.
    return id.is_null() || (id.is_number() && id == Json(0));
}

long long nextId(const std::vector<Json>& records, Rule rule)
{
    NextId next(rule);
    for (const Json& record : records) next.see(JsonFields::valueOf(record, "id"));
    return next.peek();
}

long long afterLargest(const Json& largest, const std::string& table)
{
    if (largest.is_null()) return 1;
    if (largest.is_number_integer()) return after(integerOf(largest));
    // A largest id of 7.9 has the whole part 7, so the next id is 8.
    if (largest.is_number_float()) return after(wholePart(largest.get<double>()));
    throw PosError(QStringLiteral("The stored ids of ") + QString::fromStdString(table) +
                   QStringLiteral(" are not numbers"));
}

bool hasId(const Json& record, long long id)
{
    const Json& stored = JsonFields::valueOf(record, "id");
    return stored.is_number_integer() && stored.get<long long>() == id;
}

std::optional<std::size_t> indexOfId(const std::vector<Json>& records, long long id)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (hasId(records[i], id)) return i;
    }
    return std::nullopt;
}

}  // namespace RecordIds
