// Two frames of the versus intro's overlay at 1280 × 720: the versus card of four entrants with their
// portraits at 0.6 s ("VS" landed, its ring spreading) and the first frame of "FIGHT!" (ring, 28 rays,
// the text at 3.4 times its size, the flash). Each built on the canvas alone (CPU) and drawn through
// the GPU renderer on the headless device until idle.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <pictor/renderer/discarding.hpp>
#include <testkit/gpu_frame.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/intro/draw.hpp>

namespace {

namespace intro = zoomfray::ui::intro;

constexpr std::uint32_t WIDTH = 1280;
constexpr std::uint32_t HEIGHT = 720;

// The portraits point at the elements of shapes in the same object. Moving a Setup keeps them
// valid, since the vector's storage moves with it, but a copy would still point into the original,
// and adding to shapes later could leave them dangling.
struct Setup {
    intro::MatchIntro match;
    std::vector<vellum::Shapes> shapes;
    std::vector<const vellum::Shapes *> portraits;
};

// Gives none as soon as one entrant's shapes do not load, so both benchmarks skip instead of
// timing a smaller card.
std::optional<Setup> four_entrants(float clock) {
    Setup setup;
    std::vector<intro::Entrant> entrants;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const auto &def = zoomfray::roster::ROSTER[i];
        auto shapes = vellum::Shapes::load(def.shapes_path(), zoomfray::assets::shapes_source);
        if (!shapes) {
            return std::nullopt;
        }
        setup.shapes.push_back(std::move(*shapes));
        // The first entrant is "P1"; the others count from their place in the row, so i = 1 gives
        // "CPU 2" and i = 3 gives "CPU 4".
        entrants.push_back({i == 0 ? "P1" : fmt::format("CPU {}", i + 1), std::string(def.id),
                            zoomfray::ui::theme::player_color(i), std::nullopt});
    }
    // A second loop, because push_back in the first may reallocate shapes and would invalidate
    // pointers taken there.
    for (const vellum::Shapes &s : setup.shapes) {
        setup.portraits.push_back(&s);
    }
    setup.match = intro::MatchIntro::versus(std::move(entrants), {{{0, 0}, {100, 0}, {200, 0}, {300, 0}}, {}, 32});
    // The clock is set outright and nothing advances it afterwards, so each iteration draws the
    // same moment of the intro.
    setup.match.clock = clock;
    return setup;
}

void draw(pictor::Canvas &canvas, const zoomfray::ui::Fonts &fonts, const Setup &setup) {
    intro::draw::draw_overlay(canvas, fonts, {float(WIDTH), float(HEIGHT)}, setup.match, setup.portraits,
                              setup.match.overlay(), setup.match.clock);
}

void canvas_frame(benchmark::State &state, float clock) {
    using Discarding = pictor::renderer::discarding::DiscardingRenderer;
    pictor::CanvasWith<Discarding> canvas{Discarding{}};
    canvas.set_size(WIDTH, HEIGHT, 1.0f);
    zoomfray::ui::Ui ui;
    const auto fonts = ui.fonts(canvas);
    const auto setup = four_entrants(clock);
    if (!fonts || !setup) {
        state.SkipWithError("no UI fonts or fighters");
        return;
    }
    for (auto _ : state) {
        draw(canvas, *fonts, *setup);
        // The flush belongs to the timed work here; the discarding renderer lets it run without a
        // GPU.
        benchmark::DoNotOptimize(canvas.flush_to_output({}));
    }
    state.counters["commands"] = double(canvas.renderer().last_commands);
    state.counters["vertices"] = double(canvas.renderer().last_vertices);
}

void gpu_frame(benchmark::State &state, float clock) {
    std::optional<testkit::GpuFrame> frame = testkit::make_gpu_frame(WIDTH, HEIGHT);
    const auto setup = four_entrants(clock);
    if (!frame || !setup) {
        state.SkipWithError("no headless GPU or fighters");
        return;
    }
    zoomfray::ui::Ui ui;
    // The fonts come from the canvas that will draw with them, so this has to wait until the frame
    // is known to exist.
    const auto fonts = ui.fonts(frame->canvas);
    if (!fonts) {
        state.SkipWithError("no UI fonts");
        return;
    }
    std::size_t commands = 0;
    for (auto _ : state) {
        draw(frame->canvas, *fonts, *setup);
        // Counted between drawing and flushing, while the canvas still holds this frame's
        // commands.
        commands = frame->canvas.commands().size();
        if (auto buffer = frame->canvas.flush_to_output(frame->target.texture)) {
            frame->headless.queue.submit(*buffer);
        }
        // Waiting for the device here puts the GPU's work inside the iteration that caused it;
        // otherwise submitted frames could queue up and only the submission would be timed.
        if (!frame->headless.device.poll(true)) {
            state.SkipWithError("poll failed");
            return;
        }
    }
    state.counters["commands"] = double(commands);
}

void BM_IntroCardFourCanvas(benchmark::State &state) {
    canvas_frame(state, 0.6f);
}
void BM_IntroCardFourGpu(benchmark::State &state) {
    gpu_frame(state, 0.6f);
}
void BM_IntroFightCanvas(benchmark::State &state) {
    canvas_frame(state, intro::MatchIntro::fight_at);
}
void BM_IntroFightGpu(benchmark::State &state) {
    gpu_frame(state, intro::MatchIntro::fight_at);
}
BENCHMARK(BM_IntroCardFourCanvas)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// Wall time steers the GPU runs, since a thread waiting for the device uses little CPU time.
BENCHMARK(BM_IntroCardFourGpu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_IntroFightCanvas)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_IntroFightGpu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
