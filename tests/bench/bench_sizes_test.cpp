#include "bench_sizes.h"

#include <cstdlib>
#include <gtest/gtest.h>

// The sizes the benchmarks compare: the largest only when asked for, so that
// a plain run (and the sanitizers' pass of each benchmark) stays short.
TEST(BenchSizes, TheMillionIsAskedForBySetting)
{
    const struct {
        const char* setting;  // nullptr: unset
        std::vector<long long> sizes;
    } cases[] = {
        {nullptr, {1000, 100000}}, {"", {1000, 100000}}, {"0", {1000, 100000}}, {"1", {1000, 100000, 1000000}}};
    for (const auto& c : cases) {
        if (c.setting) {
            setenv("VAXEL_BENCH_MILLION", c.setting, 1);
        } else {
            unsetenv("VAXEL_BENCH_MILLION");
        }
        EXPECT_EQ(benchSizes(), c.sizes) << (c.setting ? c.setting : "unset");
    }
    unsetenv("VAXEL_BENCH_MILLION");
}
