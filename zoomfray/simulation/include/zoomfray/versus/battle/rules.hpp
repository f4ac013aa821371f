#pragma once
// How a match is fought (rules) and who takes part (entrants).
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <zoomfray/input/device.hpp>

namespace zoomfray::versus::battle {

// Stock: every fighter has this many stocks (0 counts as 1). Time: the match lasts this many
// seconds of fight, every fighter has 255 stocks and knock-outs minus falls judge it.
struct Mode {
    struct Stock {
        std::uint8_t stocks = 3;
        friend constexpr bool operator==(Stock, Stock) = default;
    };
    struct Time {
        float seconds = 0.0f;
        friend constexpr bool operator==(Time, Time) = default;
    };

    std::variant<Stock, Time> value{Stock{}};

    constexpr Mode() = default;
    constexpr Mode(Stock stock) : value(stock) {}
    constexpr Mode(Time time) : value(time) {}

    // The stocks every fighter starts with.
    std::uint8_t starting_stocks() const;

    friend constexpr bool operator==(const Mode &, const Mode &) = default;
};

struct Rules {
    std::optional<float> time_limit; // seconds of fight after which a stock match is judged
    Mode mode;
    bool teams = false;            // fighters keep their entrants' teams; else fighter i is team i
    bool impact_knockouts = false; // knock-outs by hitting surfaces instead of the blast zone

    friend bool operator==(const Rules &, const Rules &) = default;
};

// A participant chosen before the match.
struct Entrant {
    std::string id; // roster id
    std::uint8_t team = 0;
    device::Device control; // a Computer device's payload is its level

    friend bool operator==(const Entrant &, const Entrant &) = default;
};

} // namespace zoomfray::versus::battle
