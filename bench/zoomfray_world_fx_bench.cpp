// The worst versus effect frame through Fx::draw_world_slots on High at 1280 × 720: four fighters
// dashing fast enough for speed lines, 24 bursts, 16 spell impacts, the vignette; the canvas work
// alone (CPU) with the draw commands and vertices it records.
#include <benchmark/benchmark.h>

#include <vector>

#include <pictor/canvas.hpp>
#include <pictor/renderer/discarding.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/fx.hpp>

namespace {

namespace fx = zoomfray::fx;
using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::state::PointState;

// Prepares one crowded effect state off the clock, then draws and flushes it over and over. The
// timed loop never calls update or track, so the effects do not age between frames. The renderer
// is a discarding one, which leaves the recording work on the canvas as the thing measured.
void BM_WorstVersusEffectFrame(benchmark::State &state) {
    using Discarding = pictor::renderer::discarding::DiscardingRenderer;
    pictor::CanvasWith<Discarding> canvas{Discarding{}};
    canvas.set_size(1280, 720, 1.0f);

    fx::Fx effects(fx::Quality::High);
    const std::vector<std::string> ids{"gummet", "pip", "darkelf", "blitz"};
    effects.set_casters(ids, true);
    std::vector<Character> fighters;
    for (std::size_t i = 0; i < 4; ++i) {
        // Spreads the fighters from (-450, 100) to (450, -80) in steps of (300, -60).
        const Vector at{-450.0f + 300.0f * static_cast<float>(i), 100.0f - 60.0f * static_cast<float>(i)};
        Character c(at, vellum::Shapes{});
        c.state.movement.movement.velocity = {1400.0f, -200.0f};
        c.state.points.at(0) = PointState::Ground{};
        fighters.push_back(std::move(c));
    }
    // Builds up motion history over 24 steps, moving each fighter before it is tracked. The dash
    // is off in the first pass only, so tracking sees it switch on in the second.
    for (int k = 0; k < 24; ++k) {
        effects.update(1.0f / 60.0f);
        std::vector<fx::CharacterRef> refs;
        for (Character &c : fighters) {
            c.state.movement.transform.position += Vector{8.0f, -1.0f};
            c.state.dash.active = k > 0;
            refs.emplace_back(c);
        }
        effects.track(refs);
    }
    // Drops bursts left from the warm-up, so exactly the 24 spawned below remain. They form six
    // columns from x = -500 to 500 and four rows from y = -240 to 240.
    effects.bursts.clear();
    for (std::uint32_t i = 0; i < 24; ++i) {
        effects.spawn(
            fx::bursts::BurstKind::FinalDefeat,
            {static_cast<float>(i % 6) * 200.0f - 500.0f, static_cast<float>(i / 6) * 160.0f - 240.0f},
            {0.0f, -1.0f}, 1.0f);
        // Relies on spawn appending its burst at the end of the list.
        effects.bursts.back().age = 0.6f;
    }
    // Two rows of eight, with the four casters' colours in turn. Ages run from 0.05 to 0.35, so
    // the impacts are caught at different stages.
    for (std::uint32_t i = 0; i < 16; ++i) {
        effects.magic.cast(
            {{static_cast<float>(i % 8) * 140.0f - 500.0f, static_cast<float>(i / 8) * 200.0f - 100.0f},
             fx::magic::roster_color(ids[i % 4]),
             1.2f});
        effects.magic.impacts.back().age = 0.05f + 0.02f * static_cast<float>(i);
    }
    effects.magic.charges = {1.0f, 0.6f, 0.0f, 0.3f};
    // The offset is half of 1280 by 720, which puts the world origin at the centre of the canvas.
    const kinema::transform::Transform view{{640.0f, 360.0f}, {1.0f, 0.0f}};
    // These pointers aim into fighters, which must not grow or be reallocated while they are in
    // use.
    std::vector<const Character *> slots;
    for (const Character &c : fighters) {
        slots.push_back(&c);
    }
    for (auto _ : state) {
        effects.draw_world_slots(canvas, view, slots);
        benchmark::DoNotOptimize(canvas.flush_to_output({}));
    }
    // Read once after the loop, so these describe a single frame and are not totals.
    state.counters["commands"] = double(canvas.renderer().last_commands);
    state.counters["vertices"] = double(canvas.renderer().last_vertices);
}
BENCHMARK(BM_WorstVersusEffectFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
