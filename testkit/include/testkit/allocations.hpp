#pragma once
// Counts of the calling thread's allocations. A test program that uses these replaces every form of
// the global operator new and delete with counting ones (plain, array, nothrow, aligned, sized), so
// every allocation is seen and every pointer goes back through the matching release.
#include <cstddef>

namespace testkit::allocations {

// Allocations made by this thread since it started.
std::size_t count();

// The largest single allocation of this thread since the last reset_largest().
std::size_t largest();
void reset_largest();

} // namespace testkit::allocations
