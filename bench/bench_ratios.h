#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

// The console table, then each size's time as a multiple of the smallest
// size's, and whatever else the benchmark program prints from the counters
// of the same run (extra).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // benchmark name -> size -> real time (in the benchmark's unit)
    using Times = std::map<std::string, std::map<long long, double>>;
    // benchmark name -> size -> the run's counters
    using Counters = std::map<std::string, std::map<long long, benchmark::UserCounters>>;

    explicit RatioReporter(std::function<void(const Counters&)> extra = {}) : extra_(std::move(extra)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            const std::string base = name.substr(0, slash);
            const long long size = std::stoll(name.substr(slash + 1));
            times_[base][size] = run.GetAdjustedRealTime();
            counters_[base][size] = run.counters;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nRatios to the 1,000-record table (same run):\n");
        for (const auto& [name, bySize] : times_) {
            const double base = bySize.begin()->second;
            for (const auto& [size, time] : bySize) {
                std::printf("  %-24s %7lld records: %8.2fx  (%.4f)\n", name.c_str(), size, time / base, time);
            }
        }
        if (extra_) extra_(counters_);
    }

private:
    Times times_;
    Counters counters_;
    std::function<void(const Counters&)> extra_;
};
