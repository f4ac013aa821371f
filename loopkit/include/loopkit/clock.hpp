#pragma once
// The monotonic clock a frame loop reads and sleeps on; a manual one makes loops deterministic.
#include <chrono>
#include <memory>

namespace loopkit {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::nanoseconds;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
    // Blocks the calling thread for d; nothing for a duration that is not positive.
    virtual void sleep_for(Duration d) = 0;
};

// The process's monotonic clock; sleeping blocks the thread.
class SteadyClock final : public Clock {
public:
    Instant now() const override;
    void sleep_for(Duration d) override;
};

std::shared_ptr<Clock> steady_clock();

// A clock that moves only when told: advance() and sleep_for() move it forward, and it keeps the sleeps.
class ManualClock final : public Clock {
public:
    Instant now() const override { return now_; }
    void sleep_for(Duration d) override;
    void advance(Duration d);

    // The total of every sleep so far, and the number of sleeps.
    Duration slept() const { return slept_; }
    int sleeps() const { return sleeps_; }

private:
    Instant now_{std::chrono::seconds(1000)};
    Duration slept_{0};
    int sleeps_ = 0;
};

// Whole seconds plus the remaining nanoseconds / 1e9, as f32; 0 for a negative duration.
float as_seconds(Duration d);

} // namespace loopkit
