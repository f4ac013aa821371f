/*
 * Looks up how a character casts: its special moves, colour and time scale from the roster, the
 * kind of spell that an attack paints, and the points and directions it is painted from. These are
 * small functions without state of their own, used by the casting and painting code.
 */
#include <zoomfray/fx/magic.hpp>

#include <zoomfray/character/character.hpp>
#include <zoomfray/roster/roster.hpp>

namespace zoomfray::fx::magic {

Color roster_color(std::string_view roster_id) {
    const roster::CharacterDef *def = roster::find(roster_id);
    if (def == nullptr) {
        return DEFAULT_COLOR;
    }
    const auto channel = [&](std::size_t i) { return static_cast<float>(def->color[i]) / 255.0f; };
    return {channel(0), channel(1), channel(2), channel(3)};
}

// An id missing from the roster still makes a usable caster, with the default colour and a time
// scale of 1.
Caster Caster::of(std::string_view roster_id, bool in_match) {
    const roster::CharacterDef *def = roster::find(roster_id);
    return {combat::special::for_character(roster_id), roster_color(roster_id),
            def != nullptr ? def->attack_time_scale : 1.0f, in_match};
}

Caster player(std::string_view roster_id) {
    return Caster::of(roster_id, false);
}

SpellKind kind_of(std::uint8_t key, std::uint8_t move_tag) {
    // Also keeps move_tag within the five entries of the tables below.
    if (key < 8 || key > 11 || move_tag > 4) {
        return SpellKind::Plain;
    }
    // Move tags 0 to 4 of special, special_side and special_down; special_up paints a lunge as a spiral.
    constexpr SpellKind common[5]{SpellKind::Spiral, SpellKind::Streak, SpellKind::Comet, SpellKind::Plain,
                                  SpellKind::Nova};
    constexpr SpellKind up[5]{SpellKind::Spiral, SpellKind::Spiral, SpellKind::Comet, SpellKind::Plain,
                              SpellKind::Nova};
    return key == 10 ? up[move_tag] : common[move_tag];
}

Vector facing(const character::Character &character) {
    return character.facing_axes().first;
}

Vector forward(const character::Character &character, bool flip) {
    const Vector f = facing(character);
    return flip ? -f : f;
}

// With the body up at (0, -1) and d at (1, 0), the hand lies at p + (14.4, -19.84).
Vector hand(const character::Character &character, Vector d) {
    const Vector p = character.state.movement.transform.position;
    const Vector u = character.body_up();
    return p + u * 16.0f + (u * 0.12f + d * 0.45f) * 32.0f;
}

} // namespace zoomfray::fx::magic
