#pragma once

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string_view>
#include <vector>

// The sizes that the benchmarks growing with business (orders, moves, journal
// entries, payments, partners) compare in one run: 1,000 and 100,000, and a
// busy shop's second year, 1,000,000, when VAXEL_BENCH_MILLION is set to
// anything but 0 (scripts/bench.sh --million). The largest size takes
// minutes to fill, so a run without it stays short.
inline constexpr long long kBenchMillion = 1000000;

inline bool benchMillionWanted()
{
    const char* wanted = std::getenv("VAXEL_BENCH_MILLION");
    return wanted && *wanted && std::string_view(wanted) != "0";
}

inline std::vector<long long> benchSizes()
{
    std::vector<long long> sizes{1000, 100000};
    if (benchMillionWanted()) sizes.push_back(kBenchMillion);
    return sizes;
}

// Gives a benchmark each of those sizes as its argument:
// BENCHMARK(BM_X)->Apply(benchSizeArgs).
inline void benchSizeArgs(benchmark::internal::Benchmark* b)
{
    for (const long long size : benchSizes()) b->Arg(size);
}
