/*
 * Keeps the seed and the step in atomics for the sanitizer's death callback to print. The seed is
 * stored before the callback is registered, so a report finds it set, and each later step replaces
 * the last; without MONKEY_SANITIZED both are stored but not printed.
 */
#include "sanitizer.hpp"

#include <atomic>
#include <cstdio>

#if defined(MONKEY_SANITIZED)
#include <unistd.h>

#include <sanitizer/common_interface_defs.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#endif

namespace monkey::sanitizer {
namespace {

std::atomic<std::uint64_t> seed_{0};
std::atomic<std::uint64_t> step_{0};

#if defined(MONKEY_SANITIZED)
// Runs after the report; only what cannot allocate: the line is formatted on the stack.
void died() {
    // Buffered output goes out first, because the write below bypasses stdio and _exit flushes
    // nothing.
    std::fflush(stdout);
    char line[128];
    // Even with two 20-digit numbers the line is 85 characters, so it fits the buffer whole.
    const int length = std::snprintf(
        line, sizeof line, "failure step=%llu seed=%llu sanitizer report (above)\n",
        static_cast<unsigned long long>(step_.load()), static_cast<unsigned long long>(seed_.load()));
    if (length > 0) {
        [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, line, static_cast<std::size_t>(length));
    }
    ::_exit(1);
}
#endif

} // namespace

void watch(std::uint64_t seed) {
    seed_ = seed;
#if defined(MONKEY_SANITIZED)
    __sanitizer_set_death_callback(died);
#endif
}

void at_step(std::uint64_t step) {
    step_.store(step, std::memory_order_relaxed);
}

bool leaked() {
#if defined(MONKEY_SANITIZED) && defined(__SANITIZE_ADDRESS__)
    // The recoverable check returns to the caller after reporting, so the run can still print its
    // summary.
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

} // namespace monkey::sanitizer
