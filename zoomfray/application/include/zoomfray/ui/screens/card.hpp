#pragma once
// The fighter card: the slanted heads-up panel of one fighter, filled afresh every frame by its caller
// (the level run's HUD, the versus overlay) and drawn into a rectangle of window pixels.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/frame.hpp>
#include <zoomfray/ui/layout/rect.hpp>
#include <zoomfray/ui/theme.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::character {
class Character;
}

namespace zoomfray::ui::screens {

// One filled heart of size r about the centre.
void heart(pictor::Canvas &canvas, quadrel::vector::Vector centre, float r, theme::Packed color);

} // namespace zoomfray::ui::screens

namespace zoomfray::ui::screens::card {

// The large middle-left readout.
struct Vitals {
    enum class Kind : std::uint8_t { Hearts = 0, Damage = 1, Out = 2 };
    Kind kind = Kind::Out;
    std::uint8_t left = 0; // Hearts: hearts still full
    std::uint8_t max = 0;  // Hearts: hearts drawn
    bool flash = false;    // Hearts: full hearts drawn white
    float percent = 0.0f;  // Damage
    bool faded = false;    // Damage: drawn in the muted colour

    static constexpr Vitals hearts(std::uint8_t left, std::uint8_t max, bool flash) {
        return {Kind::Hearts, left, max, flash, 0.0f, false};
    }
    static constexpr Vitals damage(float percent, bool faded) {
        return {Kind::Damage, 0, 0, false, percent, faded};
    }
    static constexpr Vitals out() { return {}; }

    friend constexpr bool operator==(const Vitals &, const Vitals &) = default;
};

// The middle-right readout.
struct Tally {
    enum class Kind : std::uint8_t { None = 0, Stocks = 1, Score = 2 };
    Kind kind = Kind::None;
    std::uint8_t stocks = 0;
    std::int64_t score = 0;

    static constexpr Tally none() { return {}; }
    static constexpr Tally of_stocks(std::uint8_t n) { return {Kind::Stocks, n, 0}; }
    static constexpr Tally of_score(std::int64_t v) { return {Kind::Score, 0, v}; }

    friend constexpr bool operator==(const Tally &, const Tally &) = default;
};

enum class SuperState : std::uint8_t {
    Charging = 0, // the fraction is the charge so far
    Ready = 1,    // full
    Active = 2,   // running; the fraction is the share of its time left
};

struct SuperMeter {
    float fraction = 0.0f;
    SuperState state = SuperState::Charging;

    friend constexpr bool operator==(const SuperMeter &, const SuperMeter &) = default;
};

// The special-charge meter.
struct Charge {
    float level = 0.0f; // 0 to 1
    float flash = 0.0f; // 0 to 1, a fading highlight
    bool full = false;  // the hold has reached its full time

    friend constexpr bool operator==(const Charge &, const Charge &) = default;
};

struct Card {
    std::size_t slot = 0;  // the player colour and the tag "P{slot + 1}"
    std::string_view name; // may be empty
    Vitals vitals;
    Tally tally;
    std::size_t dashes_left = 0;
    std::size_t dashes = 0; // the capacity; at most three pips are drawn
    float speed = 0.0f;     // the speed gauge; past 1 the bar overflows
    std::optional<SuperMeter> super_meter;
    std::optional<Charge> charge;

    // Dashes from the character (charges left capped at its capacity), no tally, no meters.
    static Card of_character(std::size_t slot, std::string_view name, const character::Character &character,
                             float speed, Vitals vitals);
};

// `count` pips, the first `left` of them lit.
std::vector<bool> pip_states(std::size_t left, std::size_t count);

// Where the card's parts lie in its rectangle; points are text anchors on the middle baseline.
struct Layout {
    quadrel::vector::Vector tag;    // the badge's left end and centre line
    float name_y = 0.0f;            // the name starts 8 px after the badge
    quadrel::vector::Vector vitals; // left end
    quadrel::vector::Vector tally;  // right end
    quadrel::vector::Vector dash_label;
    float pip_left = 0.0f; // the first pip's
    float pip_width = 0.0f;
    float pip_height = 0.0f;
    float pip_top = 0.0f;
    layout::Rect speed_bar;
    quadrel::vector::Vector speed_label;
    layout::Rect super_bar;
    quadrel::vector::Vector super_label;
    layout::Rect charge_bar;
};
Layout layout_of(const layout::Rect &rect);

// "50%" for 49.6: the damage rounded to a whole number.
std::string damage_text(float percent);
// "Score -3".
std::string score_text(std::int64_t score);
// The colour of the damage readout.
theme::Packed damage_ink(const Vitals &vitals);
// The alpha of the super label: 1 while charging, else pulsing 0.6 to 1 at 5 radians a second.
float super_label_alpha(SuperState state, float time);
// Rectangle of pip i.
layout::Rect pip_rect(const Layout &layout, std::size_t i);

void draw(pictor::Canvas &canvas, const Frame &frame, const layout::Rect &rect, const Card &card);

} // namespace zoomfray::ui::screens::card
