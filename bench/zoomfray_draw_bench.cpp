// The drawing calls of a busy frame at 1280x720 on the GPU canvas: four fighters running at 256 px/s
// with six trail ghosts each, and twelve enemies (two of each kind). Only the drawing is timed; the
// flush and submit of each frame are not. One variant keeps every pose, one changes them every frame
// (each figure's prepared form is rebuilt once per frame, as while animating).
// Run from the repository root (or with ZOOMFRAY_SOURCE_DIR set).
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include <pictor/canvas.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/character/animation.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/combat.hpp>
#include <zoomfray/combat/draw.hpp>
#include <zoomfray/roster/roster.hpp>

#include <testkit/gpu_frame.hpp>

namespace {

using zoomfray::character::Character;
namespace animation = zoomfray::character::animation;

constexpr std::uint32_t WIDTH = 1280;
constexpr std::uint32_t HEIGHT = 720;
// The view height as a float, passed as the scale to both the fighters' and the enemies' drawing;
// it has to agree with HEIGHT.
constexpr float S = 720.0f;

// Everything a frame draws. `fighters` and `poses` run in parallel: entry i of one belongs to
// entry i of the other.
struct Busy {
    zoomfray::world::World world;
    zoomfray::camera::Camera camera;
    std::vector<Character> fighters;
    std::vector<std::vector<animation::Pose>> poses; // two run poses per fighter
    zoomfray::combat::Combat combat;
};

// Builds the scene, or returns nothing as soon as one fighter is unknown or its shapes do not
// load, so a partly filled scene is never measured.
std::optional<Busy> busy_frame() {
    Busy busy;
    busy.camera.rotor = {2.0f / S, 0.0f};
    busy.camera.translation = {0.0f, 0.1f};
    float x = -240.0f;
    for (const char *id : {"gummet", "pip", "darkelf", "wisp"}) {
        const zoomfray::roster::CharacterDef *def = zoomfray::roster::find(id);
        if (def == nullptr) {
            return std::nullopt;
        }
        auto shapes = vellum::Shapes::load(def->shapes_path(), zoomfray::assets::shapes_source);
        if (!shapes) {
            return std::nullopt;
        }
        Character c = Character::from_def({x, 0.0f}, std::move(*shapes), *def);
        // The speed is set directly and no step runs, so the fighters count as running while
        // staying in place.
        c.state.movement.movement.velocity = {256.0f, 0.0f};
        std::vector<animation::Pose> run;
        const vellum::Animation *found =
            animation::find(c.shapes, c.animator.side, animation::AnimationKey::Run);
        // Two moments of the run are sampled ahead, so the timed loop only picks one. Without a
        // run animation the base points stand in for both, which keeps two poses per fighter for
        // the index in draw_busy.
        for (const float t : {0.1f, 0.2f}) {
            run.push_back(found != nullptr ? animation::sample(c.shapes, *found, t, false)
                                           : c.shapes.base_points());
        }
        busy.poses.push_back(std::move(run));
        busy.fighters.push_back(std::move(c));
        x += 120.0f;
    }
    for (std::uint8_t i = 0; i < 12; ++i) {
        // The remainder walks through kinds 0 to 5 twice, giving two of each; x goes from -280 to
        // 270 in steps of 50.
        const auto kind = static_cast<zoomfray::combat::enemy::EnemyKind>(i % 6);
        busy.combat.enemies.push_back(
            zoomfray::combat::enemy::Enemy::make(kind, {-280.0f + 50.0f * i, 0.0f}, i % 2, i));
    }
    return busy;
}

// Records one frame without flushing it. The origin moves to the middle of the canvas, (640, 360),
// and save and restore keep that shift from adding up over frames.
void draw_busy(pictor::Canvas &canvas, Busy &busy, std::size_t frame, bool animate) {
    canvas.save();
    canvas.translate(WIDTH / 2.0f, HEIGHT / 2.0f);
    const auto view = zoomfray::scene::layer_view(busy.camera, S, 0.0f);
    for (std::size_t i = 0; i < busy.fighters.size(); ++i) {
        Character &c = busy.fighters[i];
        // When animating, even frames take pose 0 and odd frames pose 1, so the pose differs from
        // the previous frame's each time. Otherwise it stays pose 0.
        c.animator.display_pose = busy.poses[i][animate ? frame % 2 : 0];
        c.render(busy.world, canvas, view, false);
    }
    zoomfray::combat::draw::draw(canvas, busy.combat, busy.camera, S, static_cast<float>(frame) / 60.0f);
    canvas.restore();
}

// Shared body of both variants; `animate` is their only difference.
void run(benchmark::State &state, bool animate) {
    auto busy = busy_frame();
    auto frame = testkit::make_gpu_frame(WIDTH, HEIGHT);
    if (!busy || !frame) {
        state.SkipWithError("the fighters or the headless GPU are missing (run from the repository root)");
        return;
    }
    std::size_t n = 0;
    // Submits only when the flush yields a command buffer.
    const auto flush = [&] {
        if (auto buffer = frame->canvas.flush_to_output(frame->target.texture)) {
            frame->headless.queue.submit(*buffer);
        }
    };
    // Three untimed frames take the first-use costs. `n` runs on into the timed loop, which starts
    // at frame 3, so the poses keep alternating.
    for (int warm = 0; warm < 3; ++warm) {
        draw_busy(frame->canvas, *busy, n++, animate);
        flush();
    }
    for (auto _ : state) {
        draw_busy(frame->canvas, *busy, n++, animate);
        state.PauseTiming();
        // Read before the flush, while the canvas still holds this frame's commands. Each frame
        // overwrites the value, so the last one is reported.
        state.counters["commands"] = static_cast<double>(frame->canvas.commands().size());
        flush();
        state.ResumeTiming();
    }
}

// The baseline: comparing it with the variant below shows what changing poses costs.
void BM_BusyFrameSamePoses(benchmark::State &state) {
    run(state, false);
}
void BM_BusyFramePosesChangeEveryFrame(benchmark::State &state) {
    run(state, true);
}
BENCHMARK(BM_BusyFrameSamePoses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFramePosesChangeEveryFrame)->Unit(benchmark::kMillisecond);

} // namespace
