// The character record: construction, settings of roster fighters, resets, body points, dash brake, wave.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <zoomfray/character/chain.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/character/tuning.hpp>
#include <zoomfray/shell/load_fighters.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::MovementMode;
using zoomfray::character::settings::CharacterSettings;
using zoomfray::character::state::DashBrake;
using zoomfray::character::state::PointState;
using zoomfray::character::wave::along_surface;
using zoomfray::character::wave::Wave;
using zoomfray::side::Side;

// Checks the character record from construction to its scripted reactions. Settings come from
// defaults or from a roster definition, and the body points are derived from the position, the
// rotor and the stance size. Tests of the resets first fill the state with non-default values, so
// that each cleared field shows. Later tests cover timed effects on the velocity, spawning through
// a fighter, and the tumble, hurt and tech actions, which change the movement state and the
// animator together.
void expect_near(Vector a, Vector b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(CharacterRecord, NewCharacterStartsAtRestWithFreePointsAroundItsPosition) {
    const Character c({100, 50}, vellum::Shapes{});
    EXPECT_EQ(c.dash_budget(), 2u);
    EXPECT_EQ(c.state.jump_limit, 1u);
    EXPECT_EQ(c.abilities, 255);
    EXPECT_EQ(c.mode, MovementMode::Stand);
    EXPECT_EQ(c.anim_rate, 1.0f);
    EXPECT_EQ(c.jump_kind, 255);
    EXPECT_EQ(c.air_side, Side::Right);
    EXPECT_EQ(c.state.surface_class, 255);
    EXPECT_EQ(c.state.layer, 0);
    EXPECT_FALSE(c.def.has_value());
    EXPECT_EQ(c.settings, CharacterSettings{});
    EXPECT_EQ(c.base_settings, CharacterSettings{});
    EXPECT_EQ(c.state.movement.transform.position, (Vector{100, 50}));
    EXPECT_EQ(c.state.movement.transform.rotor, (quadrel::rotor::Rotor{1, 0}));
    // An infinite age means that the first wall hit finds no recent peak to compete with.
    EXPECT_EQ(c.state.movement.wall_peak_age, std::numeric_limits<float>::infinity());
    // The body points as stored, unscaled.
    const std::vector<PointState> expected{PointState::Free{{100, 50}}, PointState::Free{{100, 49}},
                                           PointState::Free{{99.5f, 49.5f}},
                                           PointState::Free{{100.5f, 49.5f}}};
    // The offsets are for a stance of size one: the centre, the head one unit up, and two points
    // half a unit up and half a unit to either side.
    EXPECT_EQ(c.state.points, expected);
}

TEST(CharacterRecord, SettingsForTakesTheStancesAndAirTuningFromTheDefinition) {
    // A copy, so that replacing the tuning leaves the shared roster unchanged.
    zoomfray::roster::CharacterDef def = zoomfray::roster::ROSTER[0];
    def.tuning = {3,  300, 0.25f, 20, 40, 64, 30, 5,   3,  1, 60, 0.2f,
                  18, 20,  100,   4,  2,  5,  7,  150, 40, 1, 2,  1.25f};
    const CharacterSettings s = zoomfray::character::tuning::settings_for(def);
    // Jump speeds are the tuning values times √2: 64 gives 90.50967 when standing, and 100 gives
    // 141.42 when crouched.
    EXPECT_FLOAT_EQ(s.stand.jump_speed, 90.50967f);
    EXPECT_FLOAT_EQ(s.crouch.jump_speed, 100 * 1.4142135f);
    EXPECT_EQ(s.stand.dash_charges, 3u);
    EXPECT_EQ(s.stand.dash_speed, 300.0f);
    EXPECT_EQ(s.stand.height, 40.0f);
    EXPECT_EQ(s.stand.release_decay, 3.0f);
    EXPECT_EQ(s.crouch.dash_charges, 1u);
    EXPECT_EQ(s.crouch.width, 18.0f);
    EXPECT_EQ(s.crouch.release_decay, 5.0f);
    EXPECT_EQ(s.air_accel_rate, 7.0f);
    EXPECT_EQ(s.air_speed, 150.0f);
    EXPECT_EQ(s.wall_slide_speed, 40.0f);
    EXPECT_EQ(s.gravity_scale, 1.25f);
    // The two further floats are not read; everything else keeps its default.
    CharacterSettings rest = s;
    // Putting the checked fields back to their defaults and comparing the whole record catches any
    // other field that the definition might have changed.
    rest.stand = CharacterSettings{}.stand;
    rest.crouch = CharacterSettings{}.crouch;
    rest.air_accel_rate = 4;
    rest.air_speed = 128;
    rest.wall_slide_speed = 32;
    rest.gravity_scale = 1;
    EXPECT_EQ(rest, CharacterSettings{});

    const Character fighter = Character::from_def({0, 0}, vellum::Shapes{}, def);
    EXPECT_EQ(fighter.settings, s);
    // The budget starts full at the three charges of the definition.
    EXPECT_EQ(fighter.dash_budget(), 3u);
    ASSERT_TRUE(fighter.def.has_value());
    EXPECT_EQ(fighter.def->id, def.id);
}

TEST(CharacterRecord, FaceGravityStandsTheBodyAgainstGravity) {
    struct Case {
        Vector gravity;
        quadrel::rotor::Rotor rotor;
    };
    // The rotor is (g.y, -g.x) for the unit gravity g: (3, 4) becomes (0.6, 0.8) and gives (0.8,
    // -0.6). Zero gravity has no direction and leaves the body upright.
    for (const Case c : {Case{{0, 0}, {1, 0}}, Case{{1, 0}, {0, -1}}, Case{{0, 256}, {1, 0}},
                         Case{{0, -3}, {-1, 0}}, Case{{3, 4}, {0.8f, -0.6f}}}) {
        Character body({10, 10}, vellum::Shapes{});
        // A touch and a grounded point are set beforehand because turning the body makes both
        // stale; they must be gone afterwards.
        body.state.touch = Vector{0, -1};
        body.state.points[0] = PointState::Ground{0, 0, 0.5f, Side::Left};
        body.face_gravity(c.gravity);
        EXPECT_NEAR(body.state.movement.transform.rotor.s, c.rotor.s, 1e-6f)
            << c.gravity.x << "," << c.gravity.y;
        EXPECT_NEAR(body.state.movement.transform.rotor.b, c.rotor.b, 1e-6f)
            << c.gravity.x << "," << c.gravity.y;
        EXPECT_FALSE(body.state.touch.has_value());
        EXPECT_TRUE(body.state.points[0].is_free());
    }
}

TEST(CharacterRecord, PositionsScaleByTheStanceAndTurnWithTheRotor) {
    Character c({100, 0}, vellum::Shapes{});
    c.state.movement.transform.rotor = {0, 1}; // turned a quarter: forward (0, 1), up (1, 0)
    const std::vector<Vector> at = c.positions(c.stance_size());
    ASSERT_EQ(at.size(), 4u);
    expect_near(at[0], {100, 0});
    expect_near(at[1], {132, 0}); // the head 32 along up
    // Half the height 32 along up gives x = 116, and half the width 16 against forward gives y =
    // -8.
    expect_near(at[2], {116, -8});
    expect_near(at[3], {116, 8});
    // Crouched, clear_grounds places the points at the crouched size.
    c.state.crouched = true;
    c.state.points[1] = PointState::Ground{0, 3, 0.25f, Side::Right};
    c.state.near = Vector{1, 0};
    c.state.floor_touched = true;
    c.state.surface_class = 0;
    c.clear_grounds();
    EXPECT_EQ(c.state.points[1], PointState(PointState::Free{c.positions({16, 16})[1]}));
    // The crouched height is 16, so the head lies at 100 + 16 along up.
    expect_near(c.state.points[1].free()->position, {116, 0});
    EXPECT_FALSE(c.state.near.has_value());
    EXPECT_FALSE(c.state.floor_touched);
    EXPECT_EQ(c.state.surface_class, 255);
}

TEST(CharacterRecord, ResetMotionStopsEverythingButKeepsThePosition) {
    Character c({5, 6}, vellum::Shapes{});
    // A reference into the character, so the checks after the reset read the live state and not a
    // copy.
    auto &m = c.state.movement;
    m.transform.rotor = {0, 1};
    m.movement.velocity = {300, 2};
    m.movement.angular_rate.xy = 4;
    m.hold = 1;
    m.tumble = 8.0f;
    m.rebound = {{0.5f, 100}};
    m.wall_peak = 90;
    m.wall_peak_age = 0.1f;
    m.rebounded = true;
    c.state.dash.active = true;
    c.state.dashes_left = 0;
    c.state.jumps_used = 1;
    c.state.stun = 0.3f;
    c.state.crouched = true;
    c.state.wall = Vector{1, 0};
    c.wave = Wave{{1, 0}, 3, 0, 0};
    c.landing_timer = 0.1f;
    c.layer_shift = zoomfray::character::LayerShift{0, 0.1f};
    c.air_specials_used = {true, true, false};
    c.reset_motion();
    EXPECT_EQ(m.transform, (kinema::transform::Transform{{5, 6}, {1, 0}}));
    EXPECT_EQ(m.movement, (kinema::movement::Movement{}));
    EXPECT_EQ(m.hold, 0.0f);
    EXPECT_FALSE(m.tumble || m.rebound || c.state.wall || c.wave || c.layer_shift);
    EXPECT_EQ(m.wall_peak, 0.0f);
    EXPECT_EQ(m.wall_peak_age, std::numeric_limits<float>::infinity());
    EXPECT_FALSE(m.rebounded || c.state.dash.active || c.state.crouched);
    // Both dashes are back, although `dashes_left` was 0 before the reset.
    EXPECT_EQ(c.dash_budget(), 2u);
    EXPECT_EQ(c.state.jumps_used, 0u);
    EXPECT_EQ(c.state.stun, 0.0f);
    EXPECT_EQ(c.landing_timer, 0.0f);
    EXPECT_EQ(c.air_specials_used, (std::array<bool, 3>{}));
    // The head is at 6 - 32 = -26: the points are placed again with the upright rotor and the
    // standing height, so the crouch has to be cleared first.
    EXPECT_EQ(c.state.points[1], PointState(PointState::Free{{5, -26}}));
}

TEST(CharacterRecord, DashBudgetIsTheSmallerOfChargesAndDashesLeft) {
    Character c({0, 0}, vellum::Shapes{});
    c.state.dashes_left = 1;
    EXPECT_EQ(c.dash_budget(), 1u);
    // Dashes left beyond the stance's two charges do not raise the budget.
    c.state.dashes_left = 7;
    EXPECT_EQ(c.dash_budget(), 2u);
}

TEST(CharacterRecord, DashBrakeRemovesItsSpeedOverAQuarterSecond) {
    DashBrake brake{{1, 0}, 200, 0.25f};
    Vector v{250, 10};
    int steps = 0;
    // Each step removes 200 × 0.0625 / 0.25 = 50, and the step that returns false still takes its
    // share: 250 goes to 50 over four calls. The y part is not touched.
    while (brake.apply(v, 0.0625f)) {
        ++steps;
    }
    EXPECT_EQ(steps, 3); // the fourth step ends it
    EXPECT_EQ(v, (Vector{50, 10}));
    // A step longer than what remains removes only the rest.
    DashBrake last{{0, 1}, 100, 0.01f};
    Vector w{0, 100};
    // The rate is the brake speed over 0.25 s, here 400 per second; the remaining 0.01 s therefore
    // takes 4.
    EXPECT_FALSE(last.apply(w, 1.0f / 60.0f));
    expect_near(w, {0, 96}, 1e-4f);
}

TEST(CharacterRecord, WaveGripAndDirectionAlongASurface) {
    EXPECT_EQ(Wave::grip(std::nullopt, 0.4f, 0.4f), 1.0f);
    struct Grip {
        float elapsed, ramp, grip;
    };
    // Grip is 0 up to 0.4 s and then rises over the ramp: (0.6 - 0.4) / 0.4 = 0.5, capped at 1. A
    // ramp of 0 gives full grip at once.
    for (const Grip g : {Grip{0.3f, 0.4f, 0}, Grip{0.6f, 0.4f, 0.5f}, Grip{2, 0.4f, 1}, Grip{0.5f, 0, 1}}) {
        EXPECT_NEAR(Wave::grip(Wave{{}, 0, g.elapsed, 0}, 0.4f, g.ramp), g.grip, 1e-6f) << g.elapsed;
    }
    const Vector floor{0, -1}; // across a floor; its tangent (1, 0)
    // A velocity of length 50 gives its own unit direction. At (3, 4) the last argument decides
    // instead, by its part along the tangent: 0.1 is enough, 0.05 gives no direction.
    EXPECT_EQ(along_surface({30, 40}, floor, 500, {}), (Vector{0.6f, 0.8f}));
    EXPECT_EQ(along_surface({3, 4}, floor, 500, {-1, 0}), (Vector{-1, 0}));
    EXPECT_EQ(along_surface({3, 4}, floor, 500, {0.1f, 1}), (Vector{1, 0}));
    EXPECT_FALSE(along_surface({3, 4}, floor, 500, {0.05f, 1}).has_value());
    EXPECT_FALSE(along_surface({0, 0}, floor, 0, {0, 0}).has_value());
}

TEST(CharacterRecord, FighterSpawnsWithAndWithoutADefinition) {
    const zoomfray::roster::CharacterDef &def = zoomfray::roster::ROSTER[3];
    vellum::Shapes shapes;
    // One named point makes the shapes non-empty, so the comparison below shows that they reach
    // the spawned character.
    shapes.points.insert({"hip", Vector{1, 2}});
    const auto fighter = zoomfray::shell::Fighter::create(def, shapes);
    const Character spawned = fighter.spawn({40, -20});
    EXPECT_EQ(spawned.settings, zoomfray::character::tuning::settings_for(def));
    ASSERT_TRUE(spawned.def.has_value());
    EXPECT_EQ(spawned.def->id, def.id);
    EXPECT_EQ(spawned.shapes, shapes);
    EXPECT_EQ(spawned.state.movement.transform.position, (Vector{40, -20}));

    // Without a definition the spawn falls back to the default settings.
    const zoomfray::shell::Fighter plain{"custom", "Custom", shapes, nullptr};
    const Character bare = plain.spawn({0, 0});
    EXPECT_EQ(bare.settings, CharacterSettings{});
    EXPECT_FALSE(bare.def.has_value());
}

} // namespace

namespace {

using zoomfray::character::animation::AnimationKey;
using zoomfray::character::animator::ActionKind;

TEST(CharacterActions, BuildSetsUpTheAnimator) {
    CharacterSettings s;
    s.turn_time = 0.7f;
    const Character c = Character::build({0, 0}, vellum::Shapes{}, s, 0.8f);
    EXPECT_EQ(c.animator.attack_time_scale, 0.8f);
    EXPECT_EQ(c.animator.timed_turn, 0.7f);
    // The follow-up rule is plugged into the animator as a function pointer, so comparing
    // addresses is enough.
    EXPECT_EQ(c.animator.cancel, &zoomfray::combat::chain::next_attack);
    EXPECT_EQ(c.animator.side, Side::Right);
    EXPECT_EQ(c.animator.key, AnimationKey::Idle);
}

TEST(CharacterActions, TumbleSpinsByTheKnockBackWithinSixToEighteen) {
    struct Case {
        Vector knockback;
        float rate;
    };
    // The identity rotor: forward is +x; no knock-back at all takes the front axis, (−1, 0) facing Right.
    const Case cases[] = {{{100, 0}, 6},
                          {{-2000, 0}, -18},
                          {{0, 0}, -6},
                          {{-640, 30}, -10.0f * std::hypot(640.0f, 30.0f) / 640}};
    // The rate is the length of the knock-back over 64, held between 6 and 18, with the sign of
    // its forward part: 100 / 64 is raised to 6, and 2000 / 64 = 31.25 is cut to 18.
    for (const Case &c : cases) {
        Character body({0, 0}, vellum::Shapes{});
        body.start_tumble(c.knockback);
        ASSERT_TRUE(body.state.movement.tumble.has_value());
        EXPECT_NEAR(*body.state.movement.tumble, c.rate, 1e-4f) << c.knockback.x;
    }
    // Straight across the forward axis: the front axis decides (facing Right reverses forward).
    Character up({0, 0}, vellum::Shapes{});
    up.start_tumble({0, -500});
    EXPECT_NEAR(*up.state.movement.tumble, -500.0f / 64, 1e-4f);
    // Turning the body to the left reverses the front axis and with it the spin, while the rate
    // stays 500 / 64.
    up.air_side = Side::Left;
    up.start_tumble({0, -500});
    EXPECT_NEAR(*up.state.movement.tumble, 500.0f / 64, 1e-4f);
}

TEST(CharacterActions, HurtStunsAndTechTurnsWithASalto) {
    Character c({0, 0}, vellum::Shapes{});
    // A pending resume velocity and a wave would carry the body on through the hit, so being hurt
    // must drop both.
    c.state.movement.resume_velocity = Vector{1, 1};
    c.wave = Wave{};
    c.trigger_hurt();
    EXPECT_EQ(c.animator.key, AnimationKey::Hurt);
    EXPECT_EQ(c.animator.action, ActionKind::Timed);
    EXPECT_EQ(c.state.stun, c.settings.hurt_stun);
    EXPECT_FALSE(c.state.movement.resume_velocity || c.wave);

    c.state.movement.tumble = 12.0f;
    c.tech({1, 0}); // stand against (1, 0): the rotor (0, −1), a quarter turn back
    EXPECT_FALSE(c.state.movement.tumble.has_value());
    EXPECT_EQ(c.state.stun, 0.0f);
    ASSERT_TRUE(c.salto.has_value());
    EXPECT_NEAR(c.salto->angle, -std::numbers::pi_v<float> / 2, 1e-6f);
    EXPECT_EQ(c.salto->elapsed, 0.0f);
    EXPECT_EQ(c.animator.key, AnimationKey::Salto);
    EXPECT_EQ(c.animator.total, 0.125f);
    // The turn is the short way round.
    c.state.movement.transform.rotor = {std::cos(3.0f), std::sin(3.0f)};
    c.tech({0, -1}); // against (0, −1): the rotor (−1, 0) at π
    // The salto angle is the target minus the current angle, here π - 3, or about 0.14.
    EXPECT_NEAR(c.salto->angle, std::numbers::pi_v<float> - 3.0f, 1e-5f);
    c.state.movement.transform.rotor = {std::cos(-3.0f), std::sin(-3.0f)};
    c.tech({0, -1});
    // From -3 the target at π is reached by going on to -π, a turn of -0.14 and not of 6.14.
    EXPECT_NEAR(c.salto->angle, -(std::numbers::pi_v<float> - 3.0f), 1e-5f);
    c.tech({0, 0}); // no direction: upright
    // The rotor still stands at -3 after the previous call, since `tech` records the turn without
    // applying it; upright is therefore 3 away.
    EXPECT_NEAR(c.salto->angle, 3.0f, 1e-5f);
}

TEST(CharacterActions, AnimateOnlyRunsTheClockAndAttackStateReportsAttacks) {
    Character c({0, 0}, vellum::Shapes{});
    c.animate_only(0.25f);
    EXPECT_NEAR(c.animator.time, 0.25f, 1e-6f);
    // The idle animation advances its time but is not reported as an attack.
    EXPECT_FALSE(c.attack_state().has_value());
    ASSERT_TRUE(c.animator.attack(c.shapes, AnimationKey::Kick, Side::Left, 1));
    // The kick has entered its active phase after 0.15 s; the side reported is the one given to
    // the attack.
    c.animate_only(0.15f);
    const auto attack = c.attack_state();
    ASSERT_TRUE(attack.has_value());
    EXPECT_EQ(attack->key, AnimationKey::Kick);
    EXPECT_EQ(attack->side, Side::Left);
    EXPECT_EQ(attack->phase, zoomfray::character::animator::AttackPhase::Active);
}

} // namespace
