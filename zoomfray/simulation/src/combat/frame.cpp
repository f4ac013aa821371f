// Frame conversions; the identity frame passes points through untouched so that world-space callers
// get bit-exact results.
#include <zoomfray/combat/frame.hpp>

#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/character.hpp>

namespace zoomfray::combat::frame {

using normwise::dot;

namespace {

// Measures vectors and points against a frame's two axes, forward and rise. Components from along
// count rise as positive upwards, and vector turns them back; local and world use y down instead,
// hence their minus signs. Each pair undoes itself only while the axes are perpendicular unit
// vectors.
float length(Vector v) {
    return std::sqrt(dot(v, v));
}

} // namespace

Frame Frame::against(Vector gravity) {
    const float g = length(gravity);
    // Gravity too weak to give a direction falls back to the identity frame, which also avoids
    // dividing by zero.
    if (g <= zero_length) {
        return identity();
    }
    // Rise opposes gravity and forward is a quarter turn from it: gravity (0, 10) gives forward
    // (1, 0) and rise (0, -1), the identity.
    return {Vector{gravity.y, -gravity.x} / g, -gravity / g};
}

Frame Frame::body(const character::Character &character) {
    return {character.state.movement.forward(), character.state.movement.up()};
}

Frame Frame::of(const character::Character &character) {
    const auto [forward, rise] = character.facing_axes();
    return {forward, rise};
}

bool Frame::is_identity() const {
    return forward.x == 1.0f && forward.y == 0.0f && rise.x == 0.0f && rise.y == -1.0f;
}

Vector Frame::along(Vector v) const {
    return {dot(v, forward), dot(v, rise)};
}

Vector Frame::vector(Vector c) const {
    return forward * c.x + rise * c.y;
}

Vector Frame::local(Vector p) const {
    if (is_identity()) {
        return p;
    }
    return {dot(p, forward), -dot(p, rise)};
}

Vector Frame::world(Vector p) const {
    if (is_identity()) {
        return p;
    }
    return forward * p.x - rise * p.y;
}

Vector Frame::with_forward(Vector v, float s) const {
    // Replaces the part along forward by s and keeps the rest; forward must have length 1.
    return v + forward * (s - dot(v, forward));
}

Vector Frame::with_rise(Vector v, float s) const {
    return v + rise * (s - dot(v, rise));
}

Vector pull(Vector v) {
    const float l = length(v);
    if (l <= zero_length) {
        return {0.0f, 0.0f};
    }
    return v / l;
}

} // namespace zoomfray::combat::frame
