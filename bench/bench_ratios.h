#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

// The console table, then each size's time as a multiple of the smallest
// size's, and whatever else the benchmark program prints from the times of
// the same run (extra).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // benchmark name -> size -> real time (in the benchmark's unit)
    using Times = std::map<std::string, std::map<long long, double>>;

    explicit RatioReporter(std::function<void(const Times&)> extra = {}) : extra_(std::move(extra)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            times_[name.substr(0, slash)][std::stoll(name.substr(slash + 1))] = run.GetAdjustedRealTime();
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
        if (extra_) extra_(times_);
    }

private:
    Times times_;
    std::function<void(const Times&)> extra_;
};
