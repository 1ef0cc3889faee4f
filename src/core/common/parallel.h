#pragma once

#include <cstddef>
#include <functional>

namespace Parallel {

// Splits [0, count) into contiguous ranges of at least minPerRange items and
// runs work(begin, end) on each, on threads of their own (the caller's thread
// takes the first range) when there is more than one range. Returns when all
// are done; when ranges fail, the error of the earliest one is rethrown.
void forRanges(std::size_t count, std::size_t minPerRange,
               const std::function<void(std::size_t begin, std::size_t end)>& work);

}  // namespace Parallel
