// fighter-settings [ID…]: the movement settings of roster fighters as spawned (form 0) and after
// switching to form 1; every loaded fighter without ids.
#include <cstdio>
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <string>
#include <vector>
#include <zoomfray/character/character.hpp>
#include <zoomfray/decimals.hpp>
#include <zoomfray/shell/load_fighters.hpp>

namespace {

using zoomfray::decimals::three;

// The form number comes from the character itself, while `replaced` merely picks the last word,
// look=form or look=base. An empty held_jump prints as "-", so every line keeps the same fields.
std::string line(const zoomfray::character::Character &c, const std::string &id, bool replaced) {
    const auto &s = c.settings;
    return fmt::format(
        "{} form={} stand.jump_speed={} crouch.jump_speed={} stand.run_speed={} crouch.run_speed={} "
        "air_speed={} gravity_scale={} air_jumps={} held_jump={} jump_limit={} "
        "attack_time_scale={} look={}\n",
        id, c.form, three(s.stand.jump_speed), three(s.crouch.jump_speed), three(s.stand.run_speed),
        three(s.crouch.run_speed), three(s.air_speed), three(s.gravity_scale), s.air_jumps,
        s.held_jump ? three(*s.held_jump) : std::string("-"), c.state.jump_limit,
        three(c.animator.attack_time_scale), replaced ? "form" : "base");
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> ids(argv + 1, argv + argc);
    const std::vector<zoomfray::shell::Fighter> fighters = zoomfray::load_fighters();
    // These point into `fighters`, which is const and outlives them, so no element moves while
    // they are in use.
    std::vector<const zoomfray::shell::Fighter *> chosen;
    if (ids.empty()) {
        for (const auto &fighter : fighters) {
            chosen.push_back(&fighter);
        }
    }
    // Ids keep the order of the command line, and an id given twice is printed twice.
    for (const std::string &id : ids) {
        const zoomfray::shell::Fighter *found = nullptr;
        for (const auto &fighter : fighters) {
            if (fighter.id == id) {
                found = &fighter;
                break;
            }
        }
        // One unknown id ends the run with code 1. Stdout stays empty then, since the lines are
        // gathered in `out` and written after every id has been found.
        if (found == nullptr) {
            fmt::print(stderr, "Error: unknown fighter '{}'\n", keepsake::printable(id));
            return 1;
        }
        chosen.push_back(found);
    }
    std::string out;
    for (const zoomfray::shell::Fighter *fighter : chosen) {
        zoomfray::character::Character c = fighter->spawn({0.0f, 0.0f});
        out += line(c, fighter->id, false);
        // The same character is switched instead of spawning a second one, so the next line shows
        // what set_form(1) changes on a live fighter. Whether the look changed is read from
        // spare_shapes, and therefore has to be asked after the switch.
        c.set_form(1);
        out += line(c, fighter->id, c.spare_shapes.has_value());
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}
