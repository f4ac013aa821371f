// The specials table, one row per fighter of the "AI Creators" group.
#include <zoomfray/combat/special.hpp>

#include <algorithm>

namespace zoomfray::combat::special {

namespace {

// The order of moves is the key order: Special::move_of maps first_key to entry 0 and the next
// three keys to entries 1 to 3.
struct Row {
    std::string_view id;
    std::array<SpecialMove, 4> moves;
    float power;
};

// The moves every row starts from.
constexpr Bolt default_bolt{320.0f, 0.0f, 0.0f, 5.0f, 0.5f};
constexpr Lunge default_side{1.0f, 360.0f, 0.0f};
constexpr Lunge default_up{1.0f, 40.0f, -380.0f};
constexpr Lunge default_down{1.0f, 0.0f, 480.0f};

// The row count is written out, so a new fighter needs it raised as well. Lookup takes the first
// row with a matching id.
constexpr std::array<Row, 9> rows{{
    {"quillo", {default_bolt, Lunge{1.2f, 300.0f, -220.0f}, default_up, default_down}, 1.0f},
    {"hoodwren", {Bolt{360.0f, 0.0f, 0.0f, 4.0f, 0.45f}, default_side, default_up, default_down}, 1.0f},
    {"numbrix", {Pulse{1.4f}, default_side, default_up, Lunge{1.4f, 0.0f, 640.0f}}, 1.2f},
    {"sylvane", {Bolt{180.0f, 0.0f, 0.0f, 10.0f, 1.2f}, default_side, default_up, Pulse{1.5f}}, 1.0f},
    {"gummet",
     {Bolt{220.0f, -160.0f, 480.0f, 6.0f, 0.9f}, Strike{1.6f}, Lunge{1.3f, 0.0f, -340.0f}, Pulse{1.2f}},
     1.0f},
    {"gearkin", {Bolt{380.0f, 0.0f, 0.0f, 5.0f, 0.5f}, Strike{2.0f}, default_up, Pulse{1.5f}}, 1.1f},
    {"dorianvale",
     {Syringe{{150.0f, -50.0f, 160.0f, 6.0f, 1.2f}}, Strike{1.8f}, default_up, Pulse{1.3f}},
     1.0f},
    {"zephrine",
     {Bolt{420.0f, 0.0f, 0.0f, 4.0f, 0.45f}, Lunge{1.1f, 460.0f, -20.0f}, Lunge{1.0f, 0.0f, -420.0f},
      Lunge{1.1f, 160.0f, 560.0f}},
     1.0f},
    {"darkelf",
     {Bolt{520.0f, 0.0f, 0.0f, 3.0f, 0.5f}, Lunge{0.9f, 600.0f, 0.0f}, default_up,
      Lunge{0.9f, 200.0f, 520.0f}},
     1.0f},
}};

} // namespace

// The number is the alternative's position in the variant, so reordering the alternatives of
// SpecialMove changes the tag of existing moves.
std::uint8_t tag(const SpecialMove &move) {
    return static_cast<std::uint8_t>(move.index());
}

std::optional<Bolt> shot(const SpecialMove &move) {
    if (const auto *bolt = std::get_if<Bolt>(&move)) {
        return *bolt;
    }
    // get_if matches the exact alternative, so a Syringe is not caught by the Bolt test above. The
    // cast copies only its Bolt part; the remaining kinds of move give no shot.
    if (const auto *syringe = std::get_if<Syringe>(&move)) {
        return static_cast<const Bolt &>(*syringe);
    }
    return std::nullopt;
}

const SpecialMove *Special::move_of(std::uint8_t key) const {
    // The lower bound is tested first, so the subtraction below cannot go negative. The pointer
    // returned leads into this Special and is good only as long as it lives.
    if (key < first_key || key >= first_key + moves.size()) {
        return nullptr;
    }
    return &moves[key - first_key];
}

// Uses the same key window as move_of, but sized by charge_styles, and returns a copy instead of a
// pointer.
std::optional<std::uint8_t> Special::style_of(std::uint8_t key) const {
    if (key < first_key || key >= first_key + charge_styles.size()) {
        return std::nullopt;
    }
    return charge_styles[key - first_key];
}

Special default_special() {
    return Special{{default_bolt, default_side, default_up, default_down}};
}

// An unknown id gets the default special. A known one starts from the same default and replaces
// just moves and power, so the other members, such as charge_styles, keep their default values.
Special for_character(std::string_view id) {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row &r) { return r.id == id; });
    if (row == rows.end()) {
        return default_special();
    }
    Special special = default_special();
    special.moves = row->moves;
    special.power = row->power;
    return special;
}

} // namespace zoomfray::combat::special
