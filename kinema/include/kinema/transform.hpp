#pragma once
// The placement of a body: a position and a rotation-scale pair.
#include <cmath>
#include <quadrel/vector.hpp>

namespace kinema {

namespace movement {

// A velocity and an angular rate in radians per second.
struct Movement {
    quadrel::vector::Vector velocity;
    quadrel::bivector::Bivector angular_rate;

    friend constexpr Movement operator*(Movement m, float f) { return {m.velocity * f, m.angular_rate * f}; }
    friend constexpr bool operator==(const Movement&, const Movement&) = default;
};

} // namespace movement

namespace transform {

// With rotor (c, s) the forward axis is (c, s) and the up axis (s, -c).
struct Transform {
    quadrel::vector::Vector position;
    quadrel::rotor::Rotor rotor;

    // Adds the velocity to the position and turns the rotor by the angular rate.
    friend Transform operator+(Transform t, const movement::Movement& m) {
        const float w = m.angular_rate.xy;
        return {t.position + m.velocity, t.rotor * quadrel::rotor::Rotor{std::cos(w), std::sin(w)}};
    }
    Transform& operator+=(const movement::Movement& m) { return *this = *this + m; }
    friend constexpr bool operator==(const Transform&, const Transform&) = default;
};

} // namespace transform
} // namespace kinema

namespace tallyn {

template <> struct One<kinema::transform::Transform> {
    static constexpr kinema::transform::Transform one() { return {{0.0f, 0.0f}, {1.0f, 0.0f}}; }
};

template <> struct Zero<kinema::movement::Movement> {
    static constexpr kinema::movement::Movement zero() { return {{0.0f, 0.0f}, {0.0f}}; }
    static constexpr bool is_zero(const kinema::movement::Movement& m) {
        return Zero<quadrel::vector::Vector>::is_zero(m.velocity) && m.angular_rate.xy == 0.0f;
    }
};

} // namespace tallyn
