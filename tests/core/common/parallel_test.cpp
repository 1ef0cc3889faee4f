/*
 * Checks that Parallel::forRanges splits a count into ranges that together visit each item once,
 * and that a failure inside a range reaches the caller.
 */
#include "core/common/parallel.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <vector>

TEST(Parallel, RangesCoverEveryItemOnce)
{
    for (const std::size_t count : {0u, 1u, 99u, 100u, 101u, 1000u, 12345u}) {
        // Ranges may run on several threads at once, so the counters are atomic and the list of
        // ranges has a lock.
        std::vector<std::atomic<int>> seen(count);
        std::mutex m;
        std::vector<std::pair<std::size_t, std::size_t>> ranges;
        Parallel::forRanges(count, 100, [&](std::size_t b, std::size_t e) {
            {
                std::lock_guard lock(m);
                ranges.emplace_back(b, e);
            }
            for (std::size_t i = b; i < e; ++i) ++seen[i];
        });
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(seen[i], 1) << count << " item " << i;
        // The minimum of 100 holds once the work is split; a single range may be shorter, as with
        // 99 items.
        if (ranges.size() > 1) {
            for (const auto& [b, e] : ranges) EXPECT_GE(e - b, 100u) << count;
        }
    }
}

TEST(Parallel, EarliestFailingRangeIsRethrown)
{
    try {
        Parallel::forRanges(10000, 10, [](std::size_t b, std::size_t e) {
            // When the first and last ranges both fail, the one earliest in the items wins,
            // whichever threw first.
            if (b == 0) throw std::runtime_error("first");
            if (e == 10000) throw std::runtime_error("last");
        });
        FAIL() << "the failures must reach the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
}
