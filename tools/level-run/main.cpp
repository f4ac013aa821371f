// level-run --course WORLD: prints the course a level run derives from the world file.
// level-run WORLD FIGHTER SCRIPT: plays the level as the shell starts a run, under an input script,
// and prints the run's events, the timer, the falls and the medal.
#include <cstdio>
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <levelrun/course_report.hpp>
#include <levelrun/run_report.hpp>
#include <string>
#include <string_view>
#include <toolcli/toolcli.hpp>
#include <vector>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/combat/special.hpp>
#include <zoomfray/course/course.hpp>
#include <zoomfray/input/script.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/run/run.hpp>

namespace {

constexpr std::string_view usage = "Usage: level-run --course WORLD\n"
                                   "       level-run WORLD FIGHTER SCRIPT\n";

// The whole message escaped: it may repeat names from the command line.
int fail(std::string_view message) {
    return toolcli::fail(keepsake::printable(message));
}

int print_course(const char *world_path) {
    const auto world = toolcli::load_world(world_path);
    if (!world) {
        return toolcli::fail(world.error());
    }
    std::fputs(levelrun::course_report(zoomfray::course::Course::of(*world)).c_str(), stdout);
    return 0;
}

int play(const char *world_path, std::string_view fighter_id, const char *script_path) {
    auto world = toolcli::load_world(world_path);
    if (!world) {
        return toolcli::fail(world.error());
    }
    const zoomfray::roster::CharacterDef *def = zoomfray::roster::find(fighter_id);
    if (def == nullptr) {
        return fail(fmt::format("unknown fighter '{}'", fighter_id));
    }
    namespace script = zoomfray::input::script;
    const auto steps = script::read(script_path, script::Form::character());
    if (!steps) {
        return fail(steps.error().message);
    }
    auto shapes = vellum::Shapes::load(def->shapes_path(), zoomfray::assets::shapes_source);
    if (!shapes) {
        return fail(
            fmt::format("loading character {} failed: {}", def->shapes_path().string(), shapes.error()));
    }

    // As the shell begins a run: spawned at the origin, then placed by the run.
    zoomfray::run::Run run(std::move(*world),
                           zoomfray::character::Character::from_def({0.0f, 0.0f}, std::move(*shapes), *def));
    run.set_view_size({1280.0f, 720.0f});
    run.combat.special = zoomfray::combat::special::for_character(def->id);

    const float dt = script::step_seconds();
    script::Player player(*steps);
    std::vector<zoomfray::input::Input> inputs;
    std::string out;
    while (player.next(inputs)) {
        run.step(inputs[0], dt);
        for (const auto &event : run.events) {
            out += fmt::format("step {} {}\n", player.step(), levelrun::event_text(event));
        }
        if (out.size() > 1 << 16) {
            std::fputs(out.c_str(), stdout);
            out.clear();
        }
    }
    out += levelrun::end_text(player.step(), run) + "\n";
    if (run.finished) {
        out += levelrun::medal_text(run.course.medal_for(run.timer)) + "\n";
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (toolcli::answered_help(argc, argv, usage)) {
        return 0;
    }
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--course" && argc == 3) {
        return print_course(argv[2]);
    }
    if (argc == 4 && !first.starts_with("--")) {
        return play(argv[1], argv[2], argv[3]);
    }
    return toolcli::usage_error(usage);
}
