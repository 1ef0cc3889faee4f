#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The console table, then for each benchmark the time at each size (its
// argument) as a multiple of the smallest size's, measured in the same run;
// per item, the time divided by the size first.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    enum class Per { Run, Item };

    RatioReporter(std::string heading, Per per) : heading_(std::move(heading)), per_(per) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            const long long size = std::stoll(name.substr(slash + 1));
            const double time = run.GetAdjustedRealTime();
            times_[name.substr(0, slash)][size] = per_ == Per::Item ? time / static_cast<double>(size) : time;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%s\n", heading_.c_str());
        for (const auto& [name, bySize] : times_) {
            const double base = bySize.begin()->second;
            for (const auto& [size, time] : bySize)
                std::printf("  %-24s %7lld: %7.2fx  (%.3f ms%s)\n", name.c_str(), size, time / base, time,
                            per_ == Per::Item ? " each" : "");
        }
    }

private:
    std::string heading_;
    Per per_;
    std::map<std::string, std::map<long long, double>> times_;
};
