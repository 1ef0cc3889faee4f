#pragma once

#include "core/common/format_error.h"
#include "core/common/json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Tables of stored values and what a record reads from them.
template <typename Record>
struct ReadCase {
    const char* what;
    const char* key;
    Json stored;
    std::function<bool(const Record&)> check;
};

struct UnreadableCase {
    const char* what;
    const char* key;
    Json stored;
};

// Each case puts its value into the base row and checks what Record::fromMap reads.
template <typename Record>
void expectReads(const Json& base, const std::vector<ReadCase<Record>>& cases)
{
    for (const auto& c : cases) {
        Json row = base;
        row[c.key] = c.stored;
        EXPECT_TRUE(c.check(Record::fromMap(row))) << c.what;
    }
}

// Each case puts its value into the base row; Record::fromMap must refuse it.
template <typename Record>
void expectUnreadable(const Json& base, const std::vector<UnreadableCase>& cases)
{
    for (const auto& c : cases) {
        Json row = base;
        row[c.key] = c.stored;
        EXPECT_THROW(Record::fromMap(row), FormatError) << c.what;
    }
}

// The row's keys in order, joined by commas.
inline std::string keysOf(const Json& row)
{
    std::string keys;
    for (const auto& item : row.items()) keys += (keys.empty() ? "" : ",") + item.key();
    return keys;
}
