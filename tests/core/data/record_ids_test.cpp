/*
 * Checks how the next record id is worked out from ids already stored, whatever JSON kind those
 * have. The ids are taken from a list of records under one of three rules, from a running counter
 * that sees ids and hands out new ones, or from a single largest value. Each way has to stop with
 * an error at the upper limit instead of wrapping round. The last test covers which records count
 * as lacking an id and how a record is found by its id.
 */
#include "core/data/record_ids.h"

#include "core/common/pos_error.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

using RecordIds::Rule;

namespace {

// Wraps each value as the id of its own record and keeps the order, so a position in the list is
// also the index that indexOfId reports.
std::vector<Json> withIds(std::initializer_list<Json> ids)
{
    std::vector<Json> records;
    for (const Json& id : ids) records.push_back(Json{{"id", id}});
    return records;
}

}  // namespace

TEST(RecordIds, NextIdUnderEachRule)
{
    // The cast comes before the addition; adding 10 to the largest int as an int would overflow.
    const Json big = static_cast<long long>(std::numeric_limits<int>::max()) + 10;
    const long long intMax = std::numeric_limits<int>::max();
    const long long kLargest = RecordIds::kLargestId;
    const long long longMax = std::numeric_limits<long long>::max();
    struct Case {
        const char* what;
        std::vector<Json> records;
        // The next id under integersOnly, intsOnly and largerMustBeInteger;
        // none where the rule fails.
        std::optional<long long> integers, ints, larger;
    };
    // The rules part where an id is not a plain int. With 3 and 9.5, the first two skip the
    // fraction and give 4, while the third fails because 9.5 is larger than 3; with 12 and 9.5 it
    // passes and gives 13. intsOnly skips integers beyond int, so the largest id alone gives 1,
    // but the largest int itself leaves it no next int and it fails.
    const Case cases[] = {
        {"empty table", {}, 1, 1, 1},
        {"missing and null ids pass", {Json{{"name", "no id"}}, Json{{"id", nullptr}}, Json{{"id", 4}}}, 5, 5, 5},
        {"zero", withIds({0}), 1, 1, 1},
        {"negative ids count from 0", withIds({-5}), 1, 1, 1},
        {"a record that is not a map", {Json("text"), Json{{"id", 2}}}, 3, 3, 3},
        {"a smaller fraction", withIds({12, 9.5}), 13, 13, 13},
        {"a larger fraction", withIds({3, 9.5}), 4, 4, std::nullopt},
        {"a text id", withIds({3, "12"}), 4, 4, std::nullopt},
        {"a boolean id", withIds({3, true}), 4, 4, std::nullopt},
        {"an integer beyond int", withIds({3, big}), big.get<long long>() + 1, 4, big.get<long long>() + 1},
        {"the largest int", withIds({intMax}), intMax + 1, std::nullopt, intMax + 1},
        {"the largest id", withIds({kLargest}), std::nullopt, 1, std::nullopt},
        {"the largest 64-bit integer", withIds({longMax}), std::nullopt, 1, std::nullopt},
        {"an integer beyond 64 bits", withIds({std::numeric_limits<std::uint64_t>::max()}), std::nullopt, 1,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Turns a thrown refusal into an empty optional, so that failures can stand in the same
        // table as ids.
        const auto next = [&](Rule rule) -> std::optional<long long> {
            try {
                return RecordIds::nextId(c.records, rule);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        };
        EXPECT_EQ(next(Rule::integersOnly), c.integers);
        EXPECT_EQ(next(Rule::intsOnly), c.ints);
        EXPECT_EQ(next(Rule::largerMustBeInteger), c.larger);
    }
}

TEST(RecordIds, RefusalNamesTheStoredId)
{
    try {
        RecordIds::nextId(withIds({3, "12"}), Rule::largerMustBeInteger);
        FAIL() << "accepted";
    } catch (const std::exception& e) {
        // The quotes around 12 are part of the message: the id is shown as JSON, which tells the
        // text "12" from the number 12.
        EXPECT_STREQ(e.what(), "Stored id is not an integer: \"12\"");
    }
}

TEST(RecordIds, IdsHandedOutOneAfterAnother)
{
    RecordIds::NextId ids(Rule::integersOnly);
    ids.see(Json(4));
    // Under integersOnly a text id is passed over, so the next id stays 5 and does not become 10.
    ids.see(Json("9"));
    EXPECT_EQ(ids.peek(), 5);
    EXPECT_EQ(ids.take(), 5);
    EXPECT_EQ(ids.take(), 6);
    // An id below those already handed out must not pull the counter back: after 5 and 6 were
    // taken, seeing 3 still leaves 7.
    ids.see(3);
    EXPECT_EQ(ids.peek(), 7);
}

// No id is handed out past the largest one a JSON reader keeps exact, and
// none wraps round to a negative one.
TEST(RecordIds, NoIdFollowsTheLargest)
{
    EXPECT_EQ(RecordIds::kLargestId, 9007199254740991LL);
    EXPECT_EQ(RecordIds::after(0), 1);
    // Unlike nextId, which counts from 0 when the ids are negative, this simply adds one.
    EXPECT_EQ(RecordIds::after(-5), -4);
    EXPECT_EQ(RecordIds::after(RecordIds::kLargestId - 1), RecordIds::kLargestId);
    for (const long long largest : {RecordIds::kLargestId, std::numeric_limits<long long>::max()}) {
        try {
            RecordIds::after(largest);
            FAIL() << "accepted " << largest;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      "No id is left after " + std::to_string(largest) + ": ids end at 9007199254740991");
        }
    }
    RecordIds::NextId ids(Rule::integersOnly);
    // The largest id can still be handed out once. After that peek fails as take does, so it never
    // shows an id that take could not give.
    ids.see(RecordIds::kLargestId - 1);
    EXPECT_EQ(ids.take(), RecordIds::kLargestId);
    EXPECT_THROW(ids.take(), PosError);
    EXPECT_THROW(ids.peek(), PosError);
    EXPECT_THROW(RecordIds::afterLargest(Json(RecordIds::kLargestId), "t"), PosError);
    EXPECT_THROW(RecordIds::afterLargest(Json(std::numeric_limits<long long>::max()), "t"), PosError);
    EXPECT_THROW(RecordIds::afterLargest(Json(std::numeric_limits<std::uint64_t>::max()), "t"), PosError);
    // 1e300 fits no 64-bit integer, so it has to be refused before any conversion.
    EXPECT_THROW(RecordIds::afterLargest(Json(1e300), "t"), PosError);
}

TEST(RecordIds, AfterTheLargestTheDatabaseReports)
{
    // Null stands for a table without ids, as SQL gives for the maximum of no rows. A fraction is
    // accepted here: 9.5 leads to 10, the first whole number above it.
    EXPECT_EQ(RecordIds::afterLargest(Json(), "t"), 1);
    EXPECT_EQ(RecordIds::afterLargest(Json(41), "t"), 42);
    EXPECT_EQ(RecordIds::afterLargest(Json(-5), "t"), -4);
    EXPECT_EQ(RecordIds::afterLargest(Json(9.5), "t"), 10);
    try {
        RecordIds::afterLargest(Json("x"), "products");
        FAIL() << "accepted";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "The stored ids of products are not numbers");
    }
}

TEST(RecordIds, WhichRecordsNeedAnIdAndWhichHaveOne)
{
    EXPECT_TRUE(RecordIds::needsId(Json::object()));
    EXPECT_TRUE(RecordIds::needsId(Json{{"id", nullptr}}));
    EXPECT_TRUE(RecordIds::needsId(Json{{"id", 0}}));
    EXPECT_TRUE(RecordIds::needsId(Json{{"id", 0.0}}));
    // Only a missing or null id or a numeric zero asks for a new one; false and the text "0" count
    // as ids already present.
    EXPECT_FALSE(RecordIds::needsId(Json{{"id", false}}));
    EXPECT_FALSE(RecordIds::needsId(Json{{"id", "0"}}));
    EXPECT_FALSE(RecordIds::needsId(Json{{"id", 3}}));

    // JSON comparison treats 7.0 and 7 as equal, so the search must also look at the kind: it
    // passes the text at 0 and the double at 1 and finds the integer at 2.
    const auto records = withIds({"7", 7.0, 7});
    EXPECT_EQ(RecordIds::indexOfId(records, 7), 2u);
    EXPECT_FALSE(RecordIds::indexOfId(records, 8));
    EXPECT_FALSE(RecordIds::hasId(Json("7"), 7));
}
