// combat-run WORLD FIGHTER STEPS: campaign combat alone against a fighter standing at the world's
// spawn, one line per combat event, then the tally.
#include <charconv>
#include <cstdio>
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/combat.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/world/world_file.hpp>

#include "report.hpp"

namespace {

constexpr std::string_view usage = "Usage: combat-run WORLD FIGHTER STEPS\n";
constexpr float dt = 1.0f / 60.0f;

// Escapes the whole message, so callers pass arguments and paths in as they are.
int fail(std::string_view message) {
    fmt::print(stderr, "Error: {}\n", keepsake::printable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help")) {
        std::fputs(usage.data(), stdout);
        return 0;
    }
    if (argc != 4) {
        return fail("expected WORLD FIGHTER STEPS");
    }
    const std::string_view steps_text = argv[3];
    std::uint64_t steps = 0;
    const auto [end, error] =
        std::from_chars(steps_text.data(), steps_text.data() + steps_text.size(), steps);
    // Both tests are needed: "5x" parses as 5 but stops at the x, while a number too large for 64
    // bits consumes all its digits and sets the error. A minus sign is refused because the type is
    // unsigned.
    if (error != std::errc{} || end != steps_text.data() + steps_text.size()) {
        return fail(fmt::format("STEPS must be a whole number of steps, not '{}'", steps_text));
    }
    // The step count and the fighter are checked before any file is read, so with several bad
    // arguments the world is the last to be reported.
    const zoomfray::roster::CharacterDef *def = zoomfray::roster::find(argv[2]);
    if (def == nullptr) {
        return fail(fmt::format("unknown fighter '{}'", argv[2]));
    }
    const auto world = zoomfray::world::read_world_file(argv[1]);
    if (!world) {
        return fail(fmt::format("Loading {} failed: {}", argv[1], world.error()));
    }
    auto shapes = vellum::Shapes::load(def->shapes_path(), zoomfray::assets::shapes_source);
    if (!shapes) {
        return fail(
            fmt::format("loading character {} failed: {}", def->shapes_path().string(), shapes.error()));
    }

    // A world without a spawn marker falls back to a default Marker.
    const zoomfray::world::markers::Marker spawn =
        world->markers.spawn.value_or(zoomfray::world::markers::Marker{});
    zoomfray::character::Character player =
        zoomfray::character::Character::from_def(spawn.position, std::move(*shapes), *def);
    // from_def gets only the position, so the layer has to be set before the first combat step.
    player.state.layer = spawn.layer;

    zoomfray::combat::Combat combat =
        zoomfray::combat::Combat::for_world(*world, 4, std::numeric_limits<float>::infinity());
    std::string out;
    for (std::uint64_t step = 1; step <= steps; ++step) {
        // Only combat advances here; the character's own update is never called, so no input moves
        // the fighter.
        combat.step(*world, player, dt);
        // The list is not cleared in this loop. It must hold just the events of the step that has
        // run, or older ones would print again under a new number.
        for (const auto &event : combat.events) {
            out += fmt::format("step {} {}\n", step, combatrun::event_text(event));
        }
        // Writes in blocks of a little over 65536 bytes, so a long run neither holds all its text
        // nor writes for every event.
        if (out.size() > 1 << 16) {
            std::fputs(out.c_str(), stdout);
            out.clear();
        }
    }
    // Printed even for 0 steps, where it is the only line.
    out += combatrun::end_text(combat) + "\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
