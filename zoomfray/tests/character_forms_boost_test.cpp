// Boosts rebuild the settings from the base settings.
#include <gtest/gtest.h>
#include <zoomfray/character/character.hpp>

namespace {

using zoomfray::character::Boost;
using zoomfray::character::Character;
using zoomfray::character::settings::CharacterSettings;

TEST(SetBoost, ScalesRunAndAirSpeedsAndGravityWithoutAccumulating) {
    Character c({0, 0}, vellum::Shapes{});
    // The third value, 9, reaches none of the compared settings: the equality check below would
    // fail if it did.
    const Boost boost{0.5f, 0.7f, 9, 0, false};
    c.set_boost(boost);
    // The second call is what catches accumulation. Scaling the current settings again would give
    // a run speed of 32 * 0.7 * 0.7 = 15.68 instead of 22.4.
    c.set_boost(boost);
    EXPECT_FLOAT_EQ(c.settings.stand.run_speed, 22.4f);
    EXPECT_FLOAT_EQ(c.settings.crouch.run_speed, 1.4f);
    EXPECT_FLOAT_EQ(c.settings.air_speed, 89.6f);
    EXPECT_FLOAT_EQ(c.settings.gravity_scale, 0.5f);
    EXPECT_FALSE(c.settings.held_jump.has_value());
    // The limit is one more than the air jumps, so 1 here and 2 with the extra air jump of the
    // next test.
    EXPECT_EQ(c.state.jump_limit, 1u);
    // Only those fields change.
    CharacterSettings rest = c.settings;
    rest.stand.run_speed = 32;
    rest.crouch.run_speed = 2;
    rest.air_speed = 128;
    rest.gravity_scale = 1;
    EXPECT_EQ(rest, CharacterSettings{});
    c.set_boost(std::nullopt);
    EXPECT_EQ(c.settings, c.base_settings);
}

TEST(SetBoost, HeldJumpAndExtraAirJumps) {
    Character c({0, 0}, vellum::Shapes{});
    // One jump is already spent, which shows that a boost moves the limit but leaves the count of
    // used jumps alone.
    c.state.jumps_used = 1;
    c.set_boost(Boost{1, 1, 1, 1, true});
    EXPECT_EQ(c.settings.held_jump, 48.0f);
    EXPECT_EQ(c.settings.air_jumps, 1u);
    EXPECT_EQ(c.state.jump_limit, 2u);
    EXPECT_EQ(c.state.jumps_used, 1u);
    // A base held jump is kept, forced on or not.
    c.base_settings.held_jump = 30.0f;
    // Forcing the held jump only fills a gap: the base value of 30 wins over the 48 used when the
    // base has none.
    c.set_boost(Boost{1, 1, 1, 0, true});
    EXPECT_EQ(c.settings.held_jump, 30.0f);
    c.set_boost(Boost{1, 1, 1, 0, false});
    EXPECT_EQ(c.settings.held_jump, 30.0f);
    // The settings still hold 30 from the boost before, so this shows that clearing the base value
    // clears theirs at the next boost.
    c.base_settings.held_jump.reset();
    c.set_boost(Boost{1, 1, 1, 0, false});
    EXPECT_FALSE(c.settings.held_jump.has_value());
    EXPECT_EQ(c.state.jump_limit, 1u);
}

TEST(SetBoost, TheDefaultBoostIsTheRosters) {
    EXPECT_EQ(zoomfray::character::default_boost, (Boost{1.0f, 1.2f, 1.2f, 0, false}));
}

} // namespace
