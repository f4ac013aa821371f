// A four-pane split frame at 1280 × 720 on the GPU canvas: the layered arena, four fighters each in
// its own slanted pane with its trail ghosts and the world effects (High), then the pane arrows. The
// CPU figure times the drawing calls alone; the frame figure adds the flush, the submit and the
// read-back, which waits for the GPU (the software driver on machines without one).
// Run from the repository root (or with ZOOMFRAY_SOURCE_DIR set).
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include <pictor/canvas.hpp>
#include <testkit/canvas.hpp>
#include <testkit/gpu_frame.hpp>
#include <testkit/paths.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/render/arrows.hpp>
#include <zoomfray/render/match.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/scene/world_scene.hpp>
#include <zoomfray/shell/split.hpp>
#include <zoomfray/ui/intro/shot.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

namespace battle = zoomfray::versus::battle;
namespace shot = zoomfray::ui::intro::shot;
using quadrel::vector::Vector;

// The target made in run has the same measures written out as 1280 and 720, so a change here is
// needed there too.
constexpr Vector size{1280.0f, 720.0f};
// Equal to the height in size; the two are handed to the drawing calls side by side and have to
// agree.
constexpr float S = 720.0f;
constexpr float falloff = 0.5f;

// The match is never stepped once the shot is made from it, so the panes stay in keeping with the
// fighters they were framed on.
struct FourPanes {
    battle::Match match;
    shot::Shot frame;
};

std::optional<FourPanes> four_panes() {
    auto world =
        zoomfray::world::read_world_file(testkit::source_dir() / "assets/arenas/3-ruin-layers.world");
    if (!world) {
        return std::nullopt;
    }
    std::vector<std::pair<battle::Entrant, zoomfray::character::Character>> entrants;
    for (const char *id : {"gummet", "darkelf", "hoodwren", "pip"}) {
        const auto *def = zoomfray::roster::find(id);
        if (def == nullptr) {
            return std::nullopt;
        }
        auto shapes = vellum::Shapes::load(def->shapes_path(), zoomfray::assets::shapes_source);
        if (!shapes) {
            return std::nullopt;
        }
        // The second value is the number of entrants so far, read before this one is added: 0, 1,
        // 2 and 3.
        entrants.emplace_back(
            battle::Entrant{id, static_cast<std::uint8_t>(entrants.size()),
                            zoomfray::versus::device::Device::gamepad(0)},
            zoomfray::character::Character::from_def({0.0f, 0.0f}, std::move(*shapes), *def));
    }
    battle::Match match(std::move(*world), {}, std::move(entrants));
    match.skip_countdown();
    // Running, so every trail ghost is drawn.
    for (auto &f : match.fighters) {
        // Written straight into the state: with no step to follow, the speed of about 322 neither
        // decays nor moves the fighter.
        f.character.state.movement.movement.velocity = {320.0f, -40.0f};
    }
    zoomfray::camera::Camera main;
    zoomfray::shell::split::SplitView split(4, false);
    std::vector<zoomfray::camera::Framed> everyone;
    // Each pane's camera gets the height for a four-way split, then snaps to its own fighter with
    // the gravity and layer found there. Snapping matters because no later update would bring the
    // camera to its place.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto &c = match.fighters[i].character;
        const Vector at = c.state.movement.transform.position;
        split.cameras[i].height = zoomfray::shell::split::pane_height(4, size);
        split.cameras[i].snap(zoomfray::camera::framing(&c), match.world.gravity_at(at), c.state.layer,
                              falloff);
        everyone.push_back({at, {}});
    }
    main.snap(everyone, match.world.gravity_at(everyone[0].position), 0, falloff);
    // Set before the shot is asked for, since the shot is made from the split's state at that
    // moment.
    split.amount = 1.0f;
    auto panes = split.shot(match, main.shot(), size);
    if (!panes) {
        return std::nullopt;
    }
    return FourPanes{std::move(match), shot::Shot{std::move(*panes)}};
}

void draw_frame(pictor::Canvas &canvas, const FourPanes &f, const zoomfray::fx::Fx &effects) {
    zoomfray::scene::draw_sky(canvas, f.match.world, size);
    // The panes and arrows are laid out in whole-screen coordinates, so the transform is reset for
    // them; the restore at the end gives the caller's back, and the next frame starts from the
    // same state.
    canvas.save();
    canvas.reset_transform();
    shot::draw_shot(canvas, size, f.frame, 0.0f, falloff,
                    [&](pictor::Canvas &c, const zoomfray::camera::Camera &camera) {
                        zoomfray::render::draw_fighters(c, f.match, camera, S, false, &effects);
                    });
    // Holds because four_panes builds the frame from a split; std::get throws for another kind of
    // shot.
    const auto &split = std::get<shot::Split>(f.frame);
    const auto arrows = zoomfray::render::pane_arrows(split.panes, size, zoomfray::render::arrow_bound(size),
                                                      f.match, S, falloff);
    // Drawn after the shot so that the arrows lie on top of the panes.
    zoomfray::render::draw_pane_arrows(canvas, arrows);
    canvas.restore();
}

// Both figures run the same work for each frame; whole_frame only decides whether the part after
// the drawing calls is timed.
void run(benchmark::State &state, bool whole_frame) {
    auto panes = four_panes();
    const zoomfray::fx::Fx effects(zoomfray::fx::Quality::High);
    auto frame = testkit::make_gpu_frame(1280, 720);
    if (!panes || !frame) {
        state.SkipWithError(
            "the arena, the fighters or the headless GPU are missing (run from the repository root)");
        return;
    }
    // Without a buffer nothing is submitted, but the target is still read back.
    const auto finish = [&] {
        if (auto buffer = frame->canvas.flush_to_output(frame->target.texture)) {
            frame->headless.queue.submit(*buffer);
        }
        benchmark::DoNotOptimize(frame->headless.read_image(frame->target));
    };
    // Three untimed frames take up the one-off costs of first use, so that they do not weigh on
    // the measured ones.
    for (int warm = 0; warm < 3; ++warm) {
        draw_frame(frame->canvas, *panes, effects);
        finish();
    }
    for (auto _ : state) {
        draw_frame(frame->canvas, *panes, effects);
        if (!whole_frame) {
            // Stopping and starting the clock has a cost of its own, a small part of which falls
            // into the CPU figure.
            state.PauseTiming();
        }
        // Read before finish flushes the canvas; in the CPU run this already falls into the paused
        // part.
        state.counters["commands"] = static_cast<double>(frame->canvas.commands().size());
        finish();
        if (!whole_frame) {
            // The clock has to run again before the loop goes round, as the library stops it
            // itself after the last iteration.
            state.ResumeTiming();
        }
    }
}

void BM_FourPaneFrameCpu(benchmark::State &state) {
    run(state, false);
}
void BM_FourPaneFrameWithGpu(benchmark::State &state) {
    run(state, true);
}
// The paused flush and read-back do not count towards the two seconds, so this run lasts longer
// than that.
BENCHMARK(BM_FourPaneFrameCpu)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FourPaneFrameWithGpu)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
