#pragma once

#include <cstddef>

// Allocations made by the current thread through `operator new`; this test executable's replacement of
// `operator new` (in effects_test.cpp) counts them.
namespace test_support {
extern thread_local std::size_t allocation_count;
}
