/*
 * Steps a dash through fixed time slices and checks the push it yields, when it goes inactive and
 * how its cooldown runs.
 */
#include <gtest/gtest.h>
#include <moveset/dash.hpp>
#include <quadrel/vector.hpp>

namespace {

using moveset::dash::Dash;
using quadrel::vector::Vector;

TEST(Dash, RisesHoldsAndFallsThenEnds) {
    Dash<Vector> dash{true, {1, 0}, 0, 0, 100, 0.25f, 0.125f, 0.25f, 0};
    struct Step {
        float dt;
        std::optional<float> x; // the push's x, none when nothing is yielded
    };
    // The values fit a push taken before dt is counted: at 0, 0.125, 0.25, 0.375 and 0.5 the ramps
    // over 0.25 around a hold of 0.125 give 0, 50, 100, 100 and 50, and 0.625 is the end.
    const Step steps[] = {{0.125f, 0},   {0.125f, 50}, {0.125f, 100},
                          {0.125f, 100}, {0.125f, 50}, {0.125f, std::nullopt}};
    for (const Step &s : steps) {
        const auto push = dash.update(s.dt);
        ASSERT_EQ(push.has_value(), s.x.has_value()) << dash.elapsed;
        if (push) {
            EXPECT_NEAR(push->x, *s.x, 1e-3f) << dash.elapsed;
        }
    }
    EXPECT_FALSE(dash.active);
}

TEST(Dash, HeldPhaseAloneAndCooldown) {
    // The character's dashes: no rise or fall, only a hold.
    Dash<Vector> dash{true, {0, -1}, 0, 0.25f, 204, 0, 0.3f, 0, 0};
    EXPECT_EQ(dash.update(0.2f), (Vector{0, -204}));
    EXPECT_NEAR(dash.cooldown, 0.05f, 1e-6f);
    EXPECT_EQ(dash.update(0.2f), (Vector{0, -204}));
    // This call starts at 0.4, past the hold of 0.3; the two before it started at 0 and 0.2.
    EXPECT_FALSE(dash.update(0.2f).has_value());
    EXPECT_FALSE(dash.active);
    EXPECT_LT(dash.cooldown, 0.0f);
    EXPECT_FALSE(dash.update(0.2f).has_value());
}

} // namespace
