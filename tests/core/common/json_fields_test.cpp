/*
 * Reads one key from records of different shapes and checks that a number is returned as a double
 * and the fallback otherwise.
 */
#include "core/common/json_fields.h"

#include <gtest/gtest.h>

TEST(JsonFields, ALenientRealTakesAnyNumberAndFallsBackOnAnythingElse)
{
    struct Case {
        const char* name;
        Json record;
        double read;
    };
    // No record holds -7.0, so that result can only be the fallback; the text "4" is not parsed
    // into a number.
    const Case cases[] = {
        {"a real", Json{{"qty", 2.5}}, 2.5},         {"an integer widens", Json{{"qty", 3}}, 3.0},
        {"a negative", Json{{"qty", -1.25}}, -1.25}, {"missing", Json{{"other", 1}}, -7.0},
        {"null", Json{{"qty", nullptr}}, -7.0},      {"a text", Json{{"qty", "4"}}, -7.0},
        {"a flag", Json{{"qty", true}}, -7.0},       {"not a record", Json::array({1, 2}), -7.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(JsonFields::lenientRealOr(c.record, "qty", -7.0), c.read) << c.name;
}
