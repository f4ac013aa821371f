/*
 * Copies a character definition's tuning into movement settings, scaling one stand and one crouch
 * value by jump_factor.
 */
#include <zoomfray/character/tuning.hpp>

namespace zoomfray::character::tuning {

namespace {

// The definition stores jump speeds without this factor.
constexpr float jump_factor = 1.4142135f;

} // namespace

settings::CharacterSettings settings_for(const roster::CharacterDef &def) {
    const roster::Tuning &t = def.tuning;
    settings::CharacterSettings s;
    // Filled by position, so the order must match the target's members. A stored 10 in a5 becomes
    // about 14.14.
    s.stand = {t.a0, t.a1, t.a2, t.a3, t.a4, t.a5 * jump_factor, t.a6, t.a7, t.a8};
    s.crouch = {t.b0, t.b1, t.b2, t.b3, t.b4, t.b5 * jump_factor, t.b6, t.b7, t.b8};
    s.air_accel_rate = t.c0;
    s.air_speed = t.c1;
    s.wall_slide_speed = t.c2;
    s.gravity_scale = t.c5;
    return s;
}

} // namespace zoomfray::character::tuning
