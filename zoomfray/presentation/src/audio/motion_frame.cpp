// The motion sounds' view of a character: what one frame of its body says about jumps, dashes, kicks
// and landings.
#include <cmath>

#include <zoomfray/audio/motion.hpp>
#include <zoomfray/character/character.hpp>

namespace zoomfray::audio::motion {

namespace {

constexpr std::uint8_t no_jump = 255;
constexpr std::uint8_t spin_bit = 64;

} // namespace

Frame Frame::of(const character::Character &character, float dt) {
    const auto &st = character.state;
    const quadrel::vector::Vector v = st.movement.movement.velocity;
    Frame f;
    f.up = character.body_up();
    f.velocity = v;
    f.dt = dt;
    f.rise = v.x * f.up.x + v.y * f.up.y;
    f.speed = std::sqrt(v.x * v.x + v.y * v.y);
    f.jumps = st.jumps_used;
    f.mode = static_cast<std::uint8_t>(character.mode);
    f.last_mode = static_cast<std::uint8_t>(character.last_mode);
    f.layer = st.layer;
    // A wave dash is the dash on the ground; it counts while its grip holds.
    const bool ground_dash = character.wave && character.wave->elapsed < character.settings.wave_grip_time;
    f.dash = st.dash.active ? 1 : ground_dash ? 2 : 0;
    f.grounded = !st.points.empty() && st.points[0].ground() != nullptr;
    f.sliding = st.sliding;
    // The body holds still through a turn around or a flip off a flip ground: the kicks.
    f.kicking = st.movement.hold > 0.0f;
    // `jumped` stays set from a ground jump until the next movement step.
    f.jump_strength = st.jumped ? character.jump_kind : no_jump;
    f.pushing_off = character.surface_flip.has_value();
    f.spin_ability = (character.abilities & spin_bit) != 0;
    f.stunned = st.stun > 0.0f || character.hurt();
    return f;
}

} // namespace zoomfray::audio::motion
