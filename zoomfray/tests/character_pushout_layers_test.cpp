// Switching ground layers: the fit test, the cleared contacts, the depth transition and its animation.
#include <gtest/gtest.h>
#include <zoomfray/character/character.hpp>
#include <zoomfray/world/world.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::LayerShift;
using zoomfray::character::animation::AnimationKey;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;

// With y growing downward and y0 < y1, the first edge is the top face.
GroundObject block(GroundKind kind, float x0, float y0, float x1, float y1) {
    return GroundObject{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {kind}};
}

// Layer 0 empty; layer 1 holds the given object.
World two_layers(GroundObject object) {
    World world;
    world.layers = {{}, {{std::move(object)}}};
    return world;
}

// Two layers have the indices 0 and 1, so 2 is the first one out of range. The touch is set
// beforehand because a refused switch must not clear it.
TEST(LayerSwitch, IndexEqualToTheCountFailsAndChangesNothing) {
    const World world = two_layers(block(GroundKind::Solid, -100, 0, 100, 50));
    Character c({0, 0}, vellum::Shapes{});
    c.state.touch = Vector{0, -1};
    EXPECT_FALSE(c.try_switch_layer(world, 2));
    EXPECT_EQ(c.state.layer, 0);
    EXPECT_TRUE(c.state.touch.has_value());
    EXPECT_FALSE(c.layer_shift.has_value());
}

TEST(LayerSwitch, TheBodyMustFitOnTheTargetLayer) {
    struct Case {
        const char *name;
        GroundObject object;
        Vector feet;
        bool switches;
    };
    // The first two rows differ only in depth: half a unit into the top face is tolerated, 3 is
    // not. In the third the feet are clear of the block, but the body is 16 wide and reaches x =
    // 8, 1 past the face at 7. The last two repeat the depth of 3 on ground that does not block a
    // switch.
    const Case cases[] = {
        {"feet 0.5 inside a top face", block(GroundKind::Solid, -100, 0, 100, 50), {0, 0.5f}, true},
        {"3 deep", block(GroundKind::Solid, -100, 0, 100, 50), {0, 3}, false},
        {"1 inside by a side face", block(GroundKind::Solid, 7, -100, 50, 100), {0, 0}, false},
        {"open ground", block(GroundKind::Open, -100, 0, 100, 50), {0, 3}, true},
        {"flip ground", block(GroundKind::Flip, -100, 0, 100, 50), {0, 3}, true},
    };
    for (const Case &c : cases) {
        Character body(c.feet, vellum::Shapes{});
        body.state.touch = Vector{0, -1};
        body.state.surface_class = 0;
        EXPECT_EQ(body.try_switch_layer(two_layers(c.object), 1), c.switches) << c.name;
        EXPECT_EQ(body.state.layer, c.switches ? 1 : 0) << c.name;
        EXPECT_EQ(body.state.touch.has_value(), !c.switches) << c.name;
    }
}

TEST(LayerSwitch, DepthMovesOverThreeTenthsOfASecond) {
    const World world = two_layers(block(GroundKind::Open, -100, 0, 100, 50));
    Character c({0, 0}, vellum::Shapes{});
    ASSERT_TRUE(c.try_switch_layer(world, 1));
    ASSERT_TRUE(c.layer_shift.has_value());
    EXPECT_EQ(c.depth(), 0.0f);
    // The elapsed time is set by hand, so the depth can be read at exact moments without running
    // updates.
    c.layer_shift->elapsed = 0.15f;
    EXPECT_FLOAT_EQ(c.depth(), 0.5f);
    c.layer_shift->elapsed = 0.3f;
    EXPECT_FLOAT_EQ(c.depth(), 1.0f);
    // Back at 0.15 s: from 0.5 towards 0.
    c.layer_shift->elapsed = 0.15f;
    // Turning back halfway starts from the current depth, not from layer 1, so the body does not
    // jump. Half of the new transition then takes 0.5 to 0.25.
    ASSERT_TRUE(c.try_switch_layer(world, 0));
    EXPECT_FLOAT_EQ(c.layer_shift->from, 0.5f);
    EXPECT_FLOAT_EQ(c.depth(), 0.5f);
    c.layer_shift->elapsed = 0.15f;
    EXPECT_FLOAT_EQ(c.depth(), 0.25f);
    // The same layer again clears the contacts but starts no transition.
    c.layer_shift.reset();
    // With the shift reset above, a transition started by mistake would show up here.
    c.state.touch = Vector{0, -1};
    EXPECT_TRUE(c.try_switch_layer(world, 0));
    EXPECT_FALSE(c.state.touch.has_value());
    EXPECT_FALSE(c.layer_shift.has_value());
}

TEST(LayerSwitch, PlaysTheLayerAnimationUnlessAnActionRuns) {
    // Empty layers let the fit test pass each time, and starting on the middle one leaves room to
    // switch both ways.
    World world;
    world.layers = {{}, {}, {}};
    Character c({0, 0}, vellum::Shapes{});
    c.state.layer = 1;
    ASSERT_TRUE(c.try_switch_layer(world, 2));
    EXPECT_EQ(c.animator.key, AnimationKey::LayerBack);
    EXPECT_EQ(c.animator.action, zoomfray::character::animator::ActionKind::Timed);
    EXPECT_EQ(c.animator.total, 0.3f);
    EXPECT_FALSE(c.animator.interruptible);
    // The layer animation is itself a timed action, so it is ended by hand before the next switch
    // can play its own.
    c.animator.action = zoomfray::character::animator::ActionKind::Free;
    ASSERT_TRUE(c.try_switch_layer(world, 0));
    EXPECT_EQ(c.animator.key, AnimationKey::LayerFront);
    // A hurt runs on through a switch.
    c.animator.play(c.shapes, c.animator.side, AnimationKey::Hurt);
    ASSERT_TRUE(c.try_switch_layer(world, 1));
    // Only the animation is held back; the switch itself still succeeds.
    EXPECT_EQ(c.animator.key, AnimationKey::Hurt);
    EXPECT_EQ(c.state.layer, 1);
}

} // namespace
