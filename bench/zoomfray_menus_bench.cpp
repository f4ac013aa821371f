// The arena select at 1280 × 720 with twelve cards, every thumbnail already in the preview cache (the
// six committed arenas, each listed twice), and the level select with a best time for every committed
// level, whose medals read each level file again: the canvas work of one frame, the frame then
// dropped. Run from the repository root (or with ZOOMFRAY_SOURCE_DIR set).
#include <benchmark/benchmark.h>

#include <pictor/canvas.hpp>
#include <pictor/renderer/discarding.hpp>
#include <testkit/paths.hpp>
#include <testkit/shell.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/arena_preview.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/screens/screens.hpp>

namespace {

void BM_ArenaSelectTwelveThumbnails(benchmark::State &state) {
    using Discarding = pictor::renderer::discarding::DiscardingRenderer;
    pictor::CanvasWith<Discarding> canvas{Discarding{}};
    canvas.set_size(1280, 720, 1.0f);
    zoomfray::ui::Ui ui;
    const auto fonts = ui.fonts(canvas);
    const auto listed = zoomfray::campaign::Campaign::load(testkit::source_dir() / "assets/arenas");
    // The check for an empty list also guards the filling loop below, which would never end
    // without an entry to add.
    if (!fonts || !listed || listed->empty()) {
        state.SkipWithError("no UI fonts or no arenas");
        return;
    }
    auto shell = testkit::recording_shell(testkit::roster_fighters(2)).shell;
    shell->screen = zoomfray::shell::Screen::StageSelect;
    shell->lobby.slots = {{0, zoomfray::versus::device::Device::arrow_keys(), true},
                          {1, zoomfray::versus::device::Device::letter_keys(), true}};
    // Whatever arenas the shell came with are dropped, so the cards are the committed ones alone.
    shell->arenas.levels.clear();
    // Goes through the list again until there are twelve cards. Six arenas take two full passes;
    // with five, the third pass would stop after two entries, which is why the size is checked
    // again inside.
    while (shell->arenas.size() < 12) {
        for (const auto &entry : listed->levels) {
            if (shell->arenas.size() < 12) {
                shell->arenas.levels.push_back(entry);
            }
        }
    }
    std::size_t thumbnails = 0;
    for (const auto &entry : shell->arenas) {
        // Asking for each preview before the timed loop keeps the making of thumbnails out of the
        // figures. Entries without a preview are not counted, so a counter below twelve shows that
        // some cards were drawn without one.
        thumbnails += zoomfray::ui::arena_preview::of_entry(entry) != nullptr ? 1 : 0;
    }
    zoomfray::ui::screens::Frame frame{{fonts->light, fonts->extra_bold}, 1280, 720, 3.0f, 5.0f};
    for (auto _ : state) {
        zoomfray::ui::screens::draw(canvas, frame, *shell);
        benchmark::DoNotOptimize(canvas.flush_to_output({}));
        // Each iteration draws the screen a sixtieth of a second later, as a game at 60 frames a
        // second would, instead of repeating one moment.
        frame.time += 1.0f / 60.0f;
    }
    state.counters["thumbnails"] = double(thumbnails);
    state.counters["commands"] = double(canvas.renderer().last_commands);
    state.counters["vertices"] = double(canvas.renderer().last_vertices);
}
BENCHMARK(BM_ArenaSelectTwelveThumbnails)->Unit(benchmark::kMillisecond);

void BM_LevelSelectEveryBestTime(benchmark::State &state) {
    using Discarding = pictor::renderer::discarding::DiscardingRenderer;
    pictor::CanvasWith<Discarding> canvas{Discarding{}};
    canvas.set_size(1280, 720, 1.0f);
    zoomfray::ui::Ui ui;
    const auto fonts = ui.fonts(canvas);
    auto levels = zoomfray::campaign::Campaign::load(testkit::source_dir() / "assets/levels");
    if (!fonts || !levels || levels->empty()) {
        state.SkipWithError("no UI fonts or no levels");
        return;
    }
    // Taken now because the next line moves the levels into the shell, after which this list can
    // no longer be relied on for its size.
    const std::size_t count = levels->size();
    auto shell = testkit::recording_shell(testkit::roster_fighters(1), std::move(*levels)).shell;
    shell->screen = zoomfray::shell::Screen::StageSelect;
    for (const auto &entry : shell->levels) {
        // Times are stored by the entry's key, and the same 42 is enough for every level: what
        // counts is that a time exists, so that the screen has a medal to work out.
        shell->save.best[entry.key] = 42.0f;
    }
    zoomfray::ui::screens::Frame frame{{fonts->light, fonts->extra_bold}, 1280, 720, 3.0f, 5.0f};
    for (auto _ : state) {
        zoomfray::ui::screens::draw(canvas, frame, *shell);
        benchmark::DoNotOptimize(canvas.flush_to_output({}));
        frame.time += 1.0f / 60.0f;
    }
    // Lets a reader relate the frame's cost to the number of levels, as the work grows with each
    // one that has a best time.
    state.counters["levels"] = double(count);
    state.counters["commands"] = double(canvas.renderer().last_commands);
}
BENCHMARK(BM_LevelSelectEveryBestTime)->Unit(benchmark::kMillisecond);

} // namespace
