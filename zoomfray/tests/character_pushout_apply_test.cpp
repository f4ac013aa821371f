// Applying a push to the body: moved points, contacts, impacts, rebounds and the landing rule; the
// facing axes and the class of a direction.
#include <gtest/gtest.h>
#include <zoomfray/character/character.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::state::LandingRule;
using zoomfray::character::state::PointState;
using zoomfray::character::state::ReboundRule;
using zoomfray::side::Side;

const Vector gravity{0, 256};

TEST(PushOut, FallingBodyBouncesOrStopsWithAnImpact) {
    struct Case {
        float fall;
        Vector velocity;
        bool rebounded;
        std::optional<float> impact;
    };
    const Case cases[] = {{300, {0, -150}, true, std::nullopt}, {150, {0, 0}, false, 150.0f}};
    for (const Case &c : cases) {
        Character body({0, 0}, vellum::Shapes{});
        body.state.movement.rebound = ReboundRule{0.5f, 200};
        body.state.movement.movement.velocity = {0, c.fall};
        body.push_out({0, -2}, gravity, std::nullopt);
        EXPECT_EQ(body.state.movement.movement.velocity, c.velocity) << c.fall;
        EXPECT_EQ(body.state.movement.rebounded, c.rebounded) << c.fall;
        EXPECT_EQ(body.state.movement.impact.has_value(), c.impact.has_value()) << c.fall;
        if (c.impact) {
            EXPECT_EQ(body.state.movement.impact->speed, *c.impact);
        }
        EXPECT_EQ(body.state.movement.contact->speed, c.fall);
        EXPECT_EQ(body.state.movement.transform.position, (Vector{0, -2}));
    }
}

TEST(PushOut, MovesFreePointsOnlyAndKeepsOutwardMotion) {
    Character c({0, 0}, vellum::Shapes{});
    c.state.points[0] = PointState::Ground{0, 1, 0.5f, Side::Left};
    c.state.movement.movement.velocity = {50, -40};
    const Side facing = c.push_out({3, 0}, gravity, std::nullopt);
    EXPECT_EQ(facing, Side::Left);
    EXPECT_EQ(c.state.points[0], PointState(PointState::Ground{0, 1, 0.5f, Side::Left}));
    EXPECT_EQ(c.state.points[1], PointState(PointState::Free{{3, -1}}));
    EXPECT_EQ(c.state.movement.movement.velocity, (Vector{50, -40}));
    EXPECT_FALSE(c.state.movement.contact.has_value());
    // Pushed out of a wall while moving into it: the inward part goes, no impact.
    c.state.movement.movement.velocity = {-50, -40};
    c.push_out({3, 0}, gravity, std::nullopt);
    EXPECT_EQ(c.state.movement.movement.velocity, (Vector{0, -40}));
    EXPECT_FALSE(c.state.movement.impact.has_value());
}

TEST(PushOut, TheLandingRuleCarriesTheVelocityAlongTheSurface) {
    Character c({0, 0}, vellum::Shapes{});
    c.air_side = Side::Left; // front = forward (1, 0)
    c.state.movement.movement.velocity = {300, 400};
    c.push_out({0, -1}, gravity, LandingRule{0, 1, 192, 1024, 1});
    EXPECT_NEAR(c.state.movement.movement.velocity.x, 500, 1e-3f);
    EXPECT_NEAR(c.state.movement.movement.velocity.y, 0, 1e-3f);
    EXPECT_EQ(c.state.movement.impact->speed, 400.0f);
}

TEST(Facing, FrontAxesAndTheClassOfADirection) {
    Character c({0, 0}, vellum::Shapes{});
    // Facing Right reverses forward; the animator facing Left negates the front.
    EXPECT_EQ(c.facing_axes().first, (Vector{-1, 0}));
    EXPECT_EQ(c.facing_axes().second, (Vector{0, -1}));
    EXPECT_EQ(c.front(), (Vector{-1, 0}));
    c.animator.side = Side::Left;
    EXPECT_EQ(c.front(), (Vector{1, 0}));
    c.state.points[0] = PointState::Ground{0, 0, 0, Side::Left}; // point 0's side beats the air side
    EXPECT_EQ(c.facing_axes().first, (Vector{1, 0}));
    EXPECT_EQ(c.front(), (Vector{-1, 0}));
    // d is a surface normal: one pointing against the front (−1, 0) is a wall in front.
    struct Case {
        Vector d;
        int cls;
    };
    for (const Case k : {Case{{0, -1}, 0}, Case{{0, 1}, 3}, Case{{1, 0}, 1}, Case{{-1, 0}, 2},
                         Case{{0.6f, -0.8f}, 0}, Case{{-0.8f, 0.6f}, 2}}) {
        EXPECT_EQ(c.contact_of(k.d), k.cls) << k.d.x << "," << k.d.y;
    }
    // A body of no length falls back to fixed axes.
    c.state.movement.transform.rotor = {0, 0};
    EXPECT_EQ(c.facing_axes().first, (Vector{1, 0}));
    EXPECT_EQ(c.facing_axes().second, (Vector{0, 1}));
}

TEST(Facing, ArtAxesMapThroughTheDrawingColumns) {
    // Mirrored in x, scaled by 3, moved far away: the offset does not move an axis.
    const pictor::geometry::Transform2D mirrored{-3, 0, 0, 3, 500, 200};
    const auto [forward, up] = Character::art_axes(mirrored, {1, 0}, {0, -1});
    EXPECT_EQ(forward, (Vector{-1, 0}));
    EXPECT_EQ(up, (Vector{0, -1}));
    // A turned transform; an axis the transform flattens keeps its own direction.
    const pictor::geometry::Transform2D flat{0, 0, 0, 2, 0, 0};
    const auto [mapped, flattened] = Character::art_axes(flat, {0.6f, 0.8f}, {1, 0});
    EXPECT_EQ(mapped, (Vector{0, 1}));
    EXPECT_EQ(flattened, (Vector{1, 0}));
}

} // namespace
