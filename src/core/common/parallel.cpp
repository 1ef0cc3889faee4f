/*
 * Runs a counted job on up to as many threads as the machine has cores, then joins them and passes
 * on the first range's error.
 */
#include "core/common/parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace Parallel {

void forRanges(std::size_t count, std::size_t minPerRange,
               const std::function<void(std::size_t begin, std::size_t end)>& work)
{
    if (count == 0) return;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // With count 10, minPerRange 4 and 8 cores this gives 10 / 4 = 2 ranges, [0, 5) and [5, 10).
    const std::size_t ranges = std::clamp<std::size_t>(count / std::max<std::size_t>(minPerRange, 1), 1, cores);
    if (ranges == 1) {
        work(0, count);
        return;
    }
    // One slot per range, so threads record errors without a lock.
    std::vector<std::exception_ptr> errors(ranges);
    auto run = [&](std::size_t r) {
        try {
            work(count * r / ranges, count * (r + 1) / ranges);
        } catch (...) {
            errors[r] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(ranges - 1);
    for (std::size_t r = 1; r < ranges; ++r) threads.emplace_back(run, r);
    run(0);
    for (auto& t : threads) t.join();
    for (const auto& e : errors) {
        if (e) std::rethrow_exception(e);
    }
}

}  // namespace Parallel
