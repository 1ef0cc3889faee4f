#pragma once

#include <cstdint>

// How much the resident memory of this process peaked above where it stood
// when the measure began (Linux: the peak is reset through clear_refs). It
// counts every thread of the process.
class PeakMemory {
public:
    // Resets the peak to the memory in use now.
    PeakMemory();
    // The peak since then, above the memory in use then, in MiB.
    double growthMiB() const;

private:
    std::int64_t startKiB_ = 0;
};
