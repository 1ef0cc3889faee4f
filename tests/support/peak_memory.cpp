/*
 * Measures through the kernel's own counters for the process, read in KiB and returned in MiB.
 */
#include "peak_memory.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// A "<field>: <n> kB" line of /proc/self/status.
std::int64_t statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // In "VmRSS:   2048 kB" the number parser skips the blanks and stops at the unit, giving
        // 2048.
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
    }
    ADD_FAILURE() << "no " << field << " in /proc/self/status";
    return 0;
}

}  // namespace

PeakMemory::PeakMemory()
{
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    // Closing flushes the buffered write, so a refusal shows in the check below.
    reset.close();
    EXPECT_TRUE(reset.good()) << "the peak of the resident memory cannot be reset";
    startKiB_ = statusKiB("VmRSS");
}

double PeakMemory::growthMiB() const { return static_cast<double>(statusKiB("VmHWM") - startKiB_) / 1024.0; }
