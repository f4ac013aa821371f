// The mana streak field: streak shapes, curling with the level, layers and the drawn field.
#include <gtest/gtest.h>

#include <cmath>

#include <glyphweave/draw.hpp>
#include <glyphweave/mana.hpp>
#include <pictor/canvas.hpp>
#include <testkit/recording.hpp>

namespace gw = glyphweave;
using gw::mana::Mana;
using gw::mana::Streak;
using quadrel::vector::Vector;

// The level is brought into 0..1 when the field is made, so a streak can rely on that range.
TEST(Mana, SpiralClampsTheLevel) {
    EXPECT_EQ(Mana::spiral(-1.0f).level, 0.0f);
    EXPECT_EQ(Mana::spiral(2.0f).level, 1.0f);
    EXPECT_EQ(Mana::spiral(0.3f).level, 0.3f);
}

TEST(Mana, StreakDrawsFromItsPresetRanges) {
    for (std::uint32_t layer = 0; layer < 3; ++layer) {
        const auto &preset = gw::draw::MANA_LAYERS[layer];
        // Checks the whole preset, not a sample, so a range that just a few streaks leave is still
        // found. The lane and breath ranges are the same for all layers, while the others come
        // from the preset.
        for (std::uint32_t i = 0; i < preset.streaks; ++i) {
            const Streak s(77, layer, preset, i);
            EXPECT_GE(s.lane, -0.7f);
            EXPECT_LE(s.lane, 0.7f);
            EXPECT_GE(s.length, preset.length.min);
            EXPECT_LE(s.length, preset.length.max);
            EXPECT_GE(s.speed, preset.speed.min);
            EXPECT_LE(s.speed, preset.speed.max);
            EXPECT_GE(s.width, preset.width.min);
            EXPECT_LE(s.width, preset.width.max);
            EXPECT_GE(s.breath, 0.6f);
            EXPECT_LE(s.breath, 1.1f);
            EXPECT_EQ(s.curl, preset.curl);
        }
    }
    // Fixed values for one streak, so a change in the order of its random draws is noticed even
    // when the results stay within their ranges.
    const Streak s(24737, 1, gw::draw::MANA_LAYERS[1], 0);
    EXPECT_NEAR(s.lane, -0.6493f, 5e-5f);
    EXPECT_NEAR(s.length, 0.4920f, 5e-5f);
    EXPECT_NEAR(s.speed, 0.0422f, 5e-5f);
    EXPECT_NEAR(s.shaped_weight(0.5f), 0.2535f, 5e-5f);
}

TEST(Mana, CentralLanesCurlFirst) {
    // Only curl and lane are set, so the two streaks differ in nothing but the lane.
    Streak centre;
    centre.curl = 1.0f;
    centre.lane = 0.0f;
    Streak edge = centre;
    edge.lane = 0.7f;
    // x = 0.7 in the middle, 0.3 at the edge: w = x² (3 - 2x).
    EXPECT_NEAR(centre.shaped_weight(0.5f), 0.784f, 1e-6f);
    EXPECT_NEAR(edge.shaped_weight(0.5f), 0.216f, 1e-6f);
    // The lead of the central lanes must be gone at the ends of the range: at level 1 even the
    // edge is fully curled, and at level 0 even the centre is straight.
    EXPECT_EQ(edge.shaped_weight(1.0f), 1.0f);
    EXPECT_EQ(centre.shaped_weight(0.0f), 0.0f);
}

TEST(Mana, LevelZeroStreaksAreStraightBandsAndLevelOneLiesOnTheArm) {
    const auto &preset = gw::draw::MANA_LAYERS[2];
    const Streak s(5, 2, preset, 1);
    const auto flat = s.centre(3.0f, Mana::spiral(0.0f));
    for (std::size_t j = 1; j < flat.size(); ++j) {
        // Neighbouring points are 1/21 of the length apart, because level 0 leaves x unbent. Only
        // y moves, by the streak's own wave and a small extra of at most 0.005.
        EXPECT_NEAR(flat[j].x - flat[j - 1].x, s.length / 21.0f, 1e-5f);
        EXPECT_NEAR(flat[j].y, s.lane, s.wave + 0.005f + 1e-5f);
    }
    const auto curled = s.centre(3.0f, Mana::spiral(1.0f));
    // On the arm: the leading end deepest, about 0.21 R0 + 0.016 from the centre.
    const float lead = std::hypot(curled.back().x, curled.back().y / 0.92f);
    const float deep = std::pow(0.18f, 0.9f); // about 0.21
    // The factors 0.95 and 1.05 leave room for the radius to breathe, and 0.016 is a fixed
    // distance added after that scaling.
    EXPECT_GE(lead, s.radius * 0.95f * deep + 0.016f - 1e-5f);
    EXPECT_LE(lead, s.radius * 1.05f * deep + 0.016f + 1e-5f);
    const float trail = std::hypot(curled.front().x, curled.front().y / 0.92f);
    // The trailing end has not sunk into the spiral yet, so its depth factor is 1 instead of 0.21.
    EXPECT_GE(trail, s.radius * 0.95f + 0.016f - 1e-5f);
    EXPECT_LE(trail, s.radius * 1.05f + 0.016f + 1e-5f);
}

TEST(Mana, HalfWidthVanishesAtBothEnds) {
    const Streak s(5, 1, gw::draw::MANA_LAYERS[1], 2);
    EXPECT_EQ(s.half_width(0.0f, 1.0f, 0.5f), 0.0f);
    // The far end is compared with a tolerance because rounding can leave a tiny remainder there,
    // while the near end must be exactly 0.
    EXPECT_NEAR(s.half_width(1.0f, 1.0f, 0.5f), 0.0f, 1e-7f);
    EXPECT_GT(s.half_width(0.5f, 1.0f, 0.5f), 0.0f);
}

TEST(Mana, LayersAppendDeterministicallyAndOnlyTheFirstThreeExist) {
    const gw::draw::Place place{{100, 100}, 80.0f, 2.5f, 24737};
    pictor::path::Path body;
    pictor::path::Path core;
    // Index 3 is one past the last layer and must append nothing instead of reading beyond the
    // presets.
    gw::draw::append_mana_layer(body, core, place, Mana::spiral(0.5f), 3);
    EXPECT_TRUE(body.is_empty());
    EXPECT_TRUE(core.is_empty());
    gw::draw::append_mana_layer(body, core, place, Mana::spiral(0.5f), 0);
    EXPECT_FALSE(body.is_empty());
    EXPECT_TRUE(core.is_empty()); // layer 0 carries no beads
    pictor::path::Path body1;
    pictor::path::Path core1;
    pictor::path::Path body2;
    pictor::path::Path core2;
    gw::draw::append_mana_layer(body1, core1, place, Mana::spiral(0.5f), 1);
    gw::draw::append_mana_layer(body2, core2, place, Mana::spiral(0.5f), 1);
    // The sizes must agree before std::equal runs, since that form takes no end for the second
    // range and would read past a shorter one.
    ASSERT_EQ(body1.coords().size(), body2.coords().size());
    EXPECT_TRUE(std::equal(body1.coords().begin(), body1.coords().end(), body2.coords().begin()));
    // Twelve streaks, three beads: one closed smooth curve each.
    auto closes = [](const pictor::path::Path &p) {
        // Each curve ends with one Close, so counting them counts the shapes, however many points
        // a curve has.
        return std::count(p.verbs().begin(), p.verbs().end(), pictor::path::PackedVerb::Close);
    };
    EXPECT_EQ(closes(body1), 12);
    EXPECT_EQ(closes(core1), 3);
}

TEST(Mana, FieldFillsEachBodyThenItsBeadsAdditive) {
    auto canvas = testkit::recording_canvas();
    const std::size_t depth = canvas.state_count();
    gw::draw::mana_field(canvas, {{640, 360}, 200.0f, 1.5f, 7}, {0.4f, 0.7f, 1.0f, 1.0f}, Mana::spiral(1.0f));
    EXPECT_EQ(canvas.state_count(), depth);
    const auto add =
        pictor::CompositeOperationState::of_factors(pictor::BlendFactor::One, pictor::BlendFactor::One);
    std::vector<bool> additive;
    for (const auto &command : canvas.commands()) {
        // Fills alone are compared, in the order issued, so state changes between them do not
        // shift the sequence.
        if (command.tag() == 2 || command.tag() == 3) {
            additive.push_back(command.composite == add);
        }
    }
    // Layer 0 gives one normal fill and has no beads. Layers 1 and 2 each give a normal body and
    // then additive beads. The beads of layer 1 therefore come before the body of layer 2, which
    // can cover them.
    EXPECT_EQ(additive, (std::vector<bool>{false, false, true, false, true}));
}
