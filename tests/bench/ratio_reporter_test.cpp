/*
 * Feeds hand-made benchmark runs to RatioReporter and reads back the text it prints, so ratios and
 * units are checked on fixed times instead of measured ones. A test builds its runs with runOf,
 * sends them through printed, then picks a line by benchmark name and size and compares its
 * ending. In the expected lines each ratio is taken against the same benchmark's run of size 1000.
 */
#include "ratio_reporter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// One run of name/size that took this long, measured in unit.
Run runOf(const std::string& name, long long size, double seconds, benchmark::TimeUnit unit)
{
    Run run;
    run.run_name.function_name = name;
    run.run_name.args = std::to_string(size);
    // The library divides accumulated time by iterations, so with one iteration the seconds given
    // are the time reported.
    run.iterations = 1;
    run.time_unit = unit;
    run.real_accumulated_time = seconds;
    run.cpu_accumulated_time = seconds;
    return run;
}

// What the reporter prints for these runs, line by line.
std::vector<std::string> printed(RatioReporter& reporter, const std::vector<Run>& runs)
{
    std::ostringstream out;
    std::ostringstream errors;
    // The reporter keeps pointers to these local streams, so it must not print after this function
    // returns unless new ones are set.
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&errors);
    reporter.ReportRuns(runs);
    reporter.Finalize();
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The ratio line of that benchmark and size, from the ratio lines' own
// opening ("  <name> "), empty when there is none.
std::string ratioLine(const std::vector<std::string>& lines, const std::string& name, long long size)
{
    // The spaces on both sides keep 1000 from matching inside 100000.
    const std::string sized = " " + std::to_string(size) + " ";
    for (const std::string& line : lines) {
        if (line.rfind("  " + name + " ", 0) == 0 && line.find(sized) != std::string::npos) return line;
    }
    return {};
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The length is compared first because the subtraction is unsigned: for a shorter text, such
    // as the empty line of a failed lookup, it would wrap round and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Each time is shown in the unit its benchmark is measured in, and sizes
// measured in different units still compare.
TEST(RatioReporter, TimesAreShownInTheUnitOfTheirBenchmark)
{
    RatioReporter reporter("Ratios to the 1,000-template list", "templates");
    // BM_BuildKeys mixes units on purpose: its second run is marked in seconds but is expected as
    // 1500.000 ms, the unit of its first run, and 1.5 s over 0.25 s gives 6.00x.
    const auto lines = printed(reporter, {runOf("BM_FilterTemplates", 1000, 0.004585026, benchmark::kMicrosecond),
                                          runOf("BM_FilterTemplates", 100000, 0.009170052, benchmark::kMicrosecond),
                                          runOf("BM_BuildKeys", 1000, 0.25, benchmark::kMillisecond),
                                          runOf("BM_BuildKeys", 100000, 1.5, benchmark::kSecond),
                                          runOf("BM_Scan", 1000, 0.000000750, benchmark::kNanosecond)});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Ratios to the 1,000-template list (same run):"), lines.end());
    const struct {
        const char* name;
        long long size;
        const char* end;
    } cases[]{
        {"BM_FilterTemplates", 1000, "templates:     1.00x  (4585.026 us)"},
        {"BM_FilterTemplates", 100000, "templates:     2.00x  (9170.052 us)"},
        {"BM_BuildKeys", 1000, "templates:     1.00x  (250.000 ms)"},
        {"BM_BuildKeys", 100000, "templates:     6.00x  (1500.000 ms)"},
        {"BM_Scan", 1000, "templates:     1.00x  (750.000 ns)"},
    };
    for (const auto& c : cases) {
        const std::string line = ratioLine(lines, c.name, c.size);
        EXPECT_TRUE(endsWith(line, c.end)) << c.name << " " << c.size << ": \"" << line << "\"";
    }
}

TEST(RatioReporter, PerItemTimesKeepTheirUnit)
{
    // Per item, 0.002 s over 1000 records is 2 us and 0.03 s over 10000 is 3 us, so the ratio is
    // 1.50x where the whole times would give 15.
    RatioReporter reporter("Cost per record", "records", RatioReporter::Per::Item);
    const auto lines = printed(reporter, {runOf("BM_Import", 1000, 0.002, benchmark::kMicrosecond),
                                          runOf("BM_Import", 10000, 0.03, benchmark::kMicrosecond)});
    EXPECT_TRUE(endsWith(ratioLine(lines, "BM_Import", 1000), "records:     1.00x  (2.000 us each)"));
    EXPECT_TRUE(endsWith(ratioLine(lines, "BM_Import", 10000), "records:     1.50x  (3.000 us each)"));
}
