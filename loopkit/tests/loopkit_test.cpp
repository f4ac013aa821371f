/*
 * Checks at compile time which types satisfy the Update and Render concepts, and at run time the
 * conversion to seconds and both clocks.
 */
#include <loopkit/clock.hpp>
#include <loopkit/render.hpp>
#include <loopkit/update.hpp>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

struct Canvas {};
struct App {
    void update(float) {}
    void render(Canvas &) {}
};
struct NotAnApp {};

static_assert(loopkit::Update<App>);
static_assert(loopkit::Render<App, Canvas>);
// A type without the member functions makes the concept false instead of causing a compile error.
static_assert(!loopkit::Update<NotAnApp>);
static_assert(!loopkit::Render<NotAnApp, Canvas>);

TEST(Seconds, WholeSecondsPlusNanoseconds) {
    EXPECT_EQ(loopkit::as_seconds(16'666'666ns), 0.016666666f);
    EXPECT_EQ(loopkit::as_seconds(1s), 1.0f);
    EXPECT_EQ(loopkit::as_seconds(2'500'000'000ns), 2.5f);
    EXPECT_EQ(loopkit::as_seconds(0ns), 0.0f);
    EXPECT_EQ(loopkit::as_seconds(-5ms), 0.0f);
}

TEST(ManualClock, MovesOnlyWhenTold) {
    loopkit::ManualClock clock;
    const auto start = clock.now();
    EXPECT_EQ(clock.now(), start);
    clock.advance(5ms);
    clock.sleep_for(3ms);
    clock.sleep_for(0ms);
    clock.sleep_for(-2ms);
    clock.advance(-1ms);
    // Only advance(5ms) and sleep_for(3ms) move the clock, 5 + 3 = 8, and only the latter counts
    // as a sleep.
    EXPECT_EQ(clock.now() - start, 8ms);
    EXPECT_EQ(clock.slept(), 3ms);
    EXPECT_EQ(clock.sleeps(), 1);
}

TEST(SteadyClock, NeverGoesBackAndSleepsAtLeastTheRequest) {
    loopkit::SteadyClock clock;
    const auto before = clock.now();
    clock.sleep_for(1ms);
    clock.sleep_for(-1ms);
    // Only a lower bound is checked, since a sleep may last longer than asked.
    EXPECT_GE(clock.now() - before, 1ms);
}

} // namespace
