#pragma once
// The movement boost of a transformation or of a match status.
#include <cstdint>
#include <zoomfray/roster/roster.hpp>

namespace zoomfray::character {

struct Boost {
    float gravity = 1.0f;       // factor on gravity_scale
    float speed = 1.0f;         // factor on both stances' run speeds and the air speed
    float third = 1.0f;         // the damage factor of a transformed fighter, read by the match
    std::uint8_t air_jumps = 0; // added to air_jumps
    bool held_jump = false;     // forces a held jump on

    // A roster definition's boost: its three factors in order, its extra air jumps and its flag.
    static constexpr Boost from(const roster::Boost &boost) {
        return {boost.factors[0], boost.factors[1], boost.factors[2], boost.extra, boost.flag};
    }

    friend bool operator==(const Boost &, const Boost &) = default;
};

// The boost of form 1 for a fighter without a transformation.
inline constexpr Boost default_boost = Boost::from(roster::default_boost);

} // namespace zoomfray::character
