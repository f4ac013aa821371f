#pragma once
// A pair of unit axes, forward and rise, in which attack offsets, launch velocities and enemy motion
// are written. Two coordinate forms: components (along forward, along rise: positive rise is up) and
// local coordinates (along forward, against rise: positive y is down, as on the screen).
#include <quadrel/vector.hpp>

namespace zoomfray::character {
class Character;
}

namespace zoomfray::combat::frame {

using quadrel::vector::Vector;

// A vector of length at most this counts as zero.
inline constexpr float zero_length = 1.1920929e-7f;

struct Frame {
    Vector forward{1.0f, 0.0f}; // unit axis pointing ahead
    Vector rise{0.0f, -1.0f};   // unit axis pointing up

    // Forward (1, 0), rise (0, -1).
    static constexpr Frame identity() { return {}; }
    // The frame that stands against gravity g: forward (g.y, -g.x) / |g|, rise -g / |g|; the identity
    // for a g of length at most zero_length.
    static Frame against(Vector gravity);
    // The body's unmirrored axes from its rotor (c, s): forward (c, s), rise (s, -c), not normalised.
    static Frame body(const character::Character &character);
    // The character's facing axes.
    static Frame of(const character::Character &character);

    // All four numbers equal those of the identity, compared exactly.
    bool is_identity() const;

    // Components of v: (v · forward, v · rise).
    Vector along(Vector v) const;
    // The world vector of components c: forward × c.x + rise × c.y.
    Vector vector(Vector c) const;
    // Local coordinates of a world vector: (p · forward, -(p · rise)); p itself for the identity.
    Vector local(Vector p) const;
    // The world vector of local coordinates: forward × p.x - rise × p.y; p itself for the identity.
    Vector world(Vector p) const;
    // v with its forward component replaced by s.
    Vector with_forward(Vector v, float s) const;
    // v with its rise component replaced by s.
    Vector with_rise(Vector v, float s) const;

    friend constexpr bool operator==(const Frame &, const Frame &) = default;
};

// The unit vector of v, or (0, 0) when |v| is at most zero_length.
Vector pull(Vector v);

} // namespace zoomfray::combat::frame
