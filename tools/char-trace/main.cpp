// char-trace WORLD FIGHTER SCRIPT: steps one character through an input script on a world and prints
// its motion after every step, then the hash of that motion.
#include <cstdio>
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <string>
#include <string_view>
#include <vector>
#include <zoomfray/character/trace.hpp>
#include <zoomfray/input/script.hpp>
#include <zoomfray/shell/load_fighters.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

constexpr std::string_view usage = "Usage: char-trace WORLD FIGHTER SCRIPT\n"
                                   "  FIGHTER is a roster id, or - for a character with no document\n";

// The message is printable already: the script reader escapes what it quotes.
int fail(std::string_view message) {
    fmt::print(stderr, "Error: {}\n", message);
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    // Without arguments argv[1] is a null pointer, from which a string_view must not be built.
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "-h" || first == "--help") {
        std::fputs(usage.data(), stdout);
        return 0;
    }
    if (argc != 4) {
        std::fputs(usage.data(), stderr);
        return 1;
    }
    const auto world = zoomfray::world::read_world_file(argv[1]);
    if (!world) {
        // fail prints its text as it is, so the path and the reader's error are escaped here.
        return fail(keepsake::printable(fmt::format("Loading {} failed: {}", argv[1], world.error())));
    }
    namespace script = zoomfray::input::script;
    const auto steps = script::read(argv[3], script::Form::character());
    if (!steps) {
        return fail(steps.error().message);
    }
    // A world without a spawn marker starts the character at the origin on layer 0.
    quadrel::vector::Vector start{0.0f, 0.0f};
    std::uint8_t layer = 0;
    if (world->markers.spawn) {
        start = world->markers.spawn->position;
        layer = world->markers.spawn->layer;
    }
    const std::string_view fighter_id = argv[2];
    // Left empty until one of the two branches below builds the character; still empty after the
    // search means that the id matched no fighter.
    std::optional<zoomfray::character::Character> character;
    if (fighter_id == "-") {
        character.emplace(start, vellum::Shapes{});
    } else {
        for (const auto &fighter : zoomfray::load_fighters()) {
            if (fighter.id == fighter_id) {
                character.emplace(fighter.spawn(start));
                break;
            }
        }
        if (!character) {
            return fail(fmt::format("unknown fighter '{}'", keepsake::printable(fighter_id)));
        }
    }
    // Neither way of building the character is given the layer, so it is set here for both, before
    // the first update.
    character->state.layer = layer;

    const float dt = script::step_seconds();
    pictor::text::hash::Fnv1a hash;
    script::Player player(*steps);
    std::vector<zoomfray::input::Input> inputs;
    std::string out;
    // next refills inputs for each step and returns false when the script is over.
    while (player.next(inputs)) {
        // Only the first input of the step drives the character. The hash and the printed line
        // must follow the update, since both describe the motion after it.
        character->update(*world, inputs[0], dt);
        zoomfray::character::trace::hash_motion(hash, *character);
        out += zoomfray::character::trace::step_line(player.step(), *character);
        out += '\n';
        // Output is gathered and written whenever it passes 65536 bytes, which keeps memory flat
        // on long scripts without a write per step.
        if (out.size() > 1 << 16) {
            std::fputs(out.c_str(), stdout);
            out.clear();
        }
    }
    // The hash is finished once, after the last step, so it covers the whole run and two runs can
    // be compared by this line alone.
    out += fmt::format("hash {}\n", zoomfray::character::trace::hex(hash.finish()));
    std::fputs(out.c_str(), stdout);
    return 0;
}
