// The versus heads-up overlay of four fighter cards with damage, stocks, super meters and a charge, and
// the match clock, at 1280 × 720: the canvas work of one frame (paths, text layout, recording), the
// frame then dropped.
#include <benchmark/benchmark.h>

#include <pictor/canvas.hpp>
#include <pictor/renderer/discarding.hpp>
#include <testkit/services.hpp>
#include <testkit/shell.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/screens/select/versus.hpp>

namespace {

namespace battle = zoomfray::versus::battle;

// Puts a shell into the middle of a four-player match without stepping it: the match gets its
// values by hand, then moves into the session the shell owns. The characters carry empty shapes,
// since the overlay is what gets measured.
std::unique_ptr<zoomfray::shell::Shell> versus_shell() {
    auto shell = testkit::recording_shell(testkit::roster_fighters(4)).shell;
    std::vector<std::pair<battle::Entrant, zoomfray::character::Character>> entrants;
    // `i` picks the roster entry and is also the entrant's number, so the four cards show four
    // different fighters.
    for (std::uint8_t i = 0; i < 4; ++i) {
        entrants.emplace_back(battle::Entrant{std::string(zoomfray::roster::ROSTER[i].id), i,
                                              zoomfray::versus::device::Device::arrow_keys()},
                              zoomfray::character::Character({0, 0}, vellum::Shapes{}));
    }
    battle::Rules rules;
    rules.time_limit = 180.0f;
    battle::Match match(zoomfray::world::World{}, rules, std::move(entrants));
    // Of the 180 s limit, 137.5 s are left at this point.
    match.elapsed = 42.5f;
    // Every card gets its own figures: damage 37, 74, 111 and 148, and meter charge 30, 60, 90 and
    // 120.
    for (std::size_t i = 0; i < 4; ++i) {
        match.fighters[i].damage = 37.0f * float(i + 1);
        match.fighters[i].meter.charge = 30.0f * float(i + 1);
    }
    match.fighters[1].hold = 0.8f;
    zoomfray::shell::split::SplitView split(4, false);
    // `match` and `split` are moved from here, so any change to the fighters has to come before
    // this statement.
    shell->versus.emplace(zoomfray::shell::versus::VersusSession{std::move(match),
                                                                 {},
                                                                 std::move(split),
                                                                 std::nullopt,
                                                                 std::nullopt,
                                                                 zoomfray::camera::Camera{},
                                                                 {0, 0.5f, 0, 0}});
    shell->gauges = {0.4f, 1.3f, 0.9f, 2.2f};
    return shell;
}

// Draws the same match over and over through a canvas whose renderer discards its output, so no
// GPU is needed. Fonts and shell are prepared before the loop and are not timed.
void BM_VersusHudCanvas(benchmark::State &state) {
    using Discarding = pictor::renderer::discarding::DiscardingRenderer;
    pictor::CanvasWith<Discarding> canvas{Discarding{}};
    canvas.set_size(1280, 720, 1.0f);
    zoomfray::ui::Ui ui;
    const auto fonts = ui.fonts(canvas);
    if (!fonts) {
        state.SkipWithError("no UI fonts");
        return;
    }
    const auto shell = versus_shell();
    zoomfray::ui::screens::Frame frame{{fonts->light, fonts->extra_bold}, 1280, 720, 3.0f, 5.0f};
    for (auto _ : state) {
        zoomfray::ui::screens::select::draw_versus(canvas, frame, *shell);
        // Flushing inside the loop ends each frame, so its recording does not pile up into the
        // next one.
        benchmark::DoNotOptimize(canvas.flush_to_output({}));
        // Time moves on by a sixtieth of a second per frame, as it would on screen, while the
        // match itself stands still.
        frame.time += 1.0f / 60.0f;
    }
    // Both counters describe the last frame flushed, not a sum over the run.
    state.counters["commands"] = double(canvas.renderer().last_commands);
    state.counters["vertices"] = double(canvas.renderer().last_vertices);
}
BENCHMARK(BM_VersusHudCanvas)->Unit(benchmark::kMillisecond);

} // namespace
