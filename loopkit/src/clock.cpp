/*
 * Implements the real clock on std::chrono::steady_clock and the manual one on a stored instant,
 * and converts durations to float seconds.
 */
#include <loopkit/clock.hpp>

#include <thread>

namespace loopkit {

Instant SteadyClock::now() const {
    return std::chrono::steady_clock::now();
}

void SteadyClock::sleep_for(Duration d) {
    if (d > Duration::zero()) {
        std::this_thread::sleep_for(d);
    }
}

std::shared_ptr<Clock> steady_clock() {
    return std::make_shared<SteadyClock>();
}

void ManualClock::sleep_for(Duration d) {
    // A sleep that is not positive is not counted in sleeps_ either.
    if (d > Duration::zero()) {
        now_ += d;
        slept_ += d;
        ++sleeps_;
    }
}

void ManualClock::advance(Duration d) {
    if (d > Duration::zero()) {
        now_ += d;
    }
}

float as_seconds(Duration d) {
    if (d <= Duration::zero()) {
        return 0.0f;
    }
    // For 2500000000 ns the split gives 2 and 500000000, so the sum is 2.0 + 0.5.
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(d);
    const auto nanos = (d - whole).count();
    return static_cast<float>(whole.count()) + static_cast<float>(nanos) / 1e9f;
}

} // namespace loopkit
