#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// The console table, then each size's time as a multiple of the smallest
// size's, measured in the same run, and whatever else the benchmark program
// prints from the runs' counters (extra). A benchmark's size is its one
// argument; per item, each time is divided by its size first (the cost of one
// record or table at each size). Times are shown in the unit the benchmark's
// smallest size is measured in (ns, us, ms or s), whatever units its sizes
// use. A benchmark run in several repetitions counts each size's fastest: the
// one that other work on the machine disturbed least.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    enum class Per { Run, Item };
    // benchmark name -> size -> the run's counters
    using Counters = std::map<std::string, std::map<long long, benchmark::UserCounters>>;

    // heading: "Ratios to the 1,000-record table"; unit: "records".
    RatioReporter(std::string heading, std::string unit, Per per = Per::Run,
                  std::function<void(const Counters&)> extra = {})
        : heading_(std::move(heading)),
          unit_(std::move(unit)),
          per_(per),
          extra_(std::move(extra))
    {}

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
            // In seconds, so that sizes measured in different units compare.
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const double time = per_ == Per::Item ? seconds / static_cast<double>(size) : seconds;
            const auto known = times_[base].find(size);
            if (known != times_[base].end() && known->second <= time) continue;
            times_[base][size] = time;
            counters_[base][size] = run.counters;
            if (!units_.count(base) || size < units_[base].first) units_[base] = {size, run.time_unit};
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        out << "\n" << heading_ << " (same run):\n";
        for (const auto& [name, bySize] : times_) {
            const double base = bySize.begin()->second;
            const benchmark::TimeUnit shown = units_.at(name).second;
            for (const auto& [size, time] : bySize) {
                char line[256];
                std::snprintf(line, sizeof line, "  %-26s %7lld %s: %8.2fx  (%.3f %s%s)\n", name.c_str(), size,
                              unit_.c_str(), time / base, time * benchmark::GetTimeUnitMultiplier(shown),
                              benchmark::GetTimeUnitString(shown), per_ == Per::Item ? " each" : "");
                out << line;
            }
        }
        out.flush();
        if (extra_) extra_(counters_);
    }

private:
    std::string heading_;
    std::string unit_;
    Per per_;
    std::function<void(const Counters&)> extra_;
    std::map<std::string, std::map<long long, double>> times_;  // seconds
    // benchmark name -> its smallest size and the unit that size is measured in
    std::map<std::string, std::pair<long long, benchmark::TimeUnit>> units_;
    Counters counters_;
};
