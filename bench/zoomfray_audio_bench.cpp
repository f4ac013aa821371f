// One audio step with four fighters heard: each cycles through falls, hard landings, jumps, dashes,
// wall slides and flips, offset from the others, so every update builds frames, compares them, passes
// cues through a busy limiter and eases the scrape level.
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>
#include <vellum/shapes.hpp>
#include <zoomfray/audio/audio.hpp>
#include <zoomfray/character/character.hpp>

namespace {

using zoomfray::character::Character;
using zoomfray::character::MovementMode;
using zoomfray::character::state::PointState;

constexpr float dt = 1.0f / 60.0f;
constexpr std::uint64_t phases = 12;

// The body's state in phase p of its cycle.
void pose(Character &c, std::uint64_t p) {
    auto &st = c.state;
    const bool ground = p < 3 || p == 8;
    st.points.assign(1, ground ? PointState(PointState::Ground{}) : PointState(PointState::Free{}));
    st.movement.movement.velocity = p < 3   ? quadrel::vector::Vector{120.0f, 0.0f}
                                    : p < 6 ? quadrel::vector::Vector{40.0f, -260.0f}
                                            : quadrel::vector::Vector{-30.0f, 320.0f};
    st.jumped = p == 3;
    c.jump_kind = 0;
    st.dash.active = p == 4 || p == 5;
    c.mode = p == 6 || p == 7 ? MovementMode::Slide : p < 3 ? MovementMode::Run : MovementMode::Fall;
    st.movement.transform.rotor =
        p == 9 ? quadrel::rotor::Rotor{0.9553365f, 0.2955202f} : quadrel::rotor::Rotor{1.0f, 0.0f};
    st.layer = p == 10 ? 1 : 0;
    st.jumps_used = p == 11 ? 1 : 0;
}

void BM_AudioUpdateFourListeners(benchmark::State &state) {
    zoomfray::audio::Audio audio = zoomfray::audio::Audio::recording();
    std::vector<Character> bodies;
    for (int i = 0; i < 4; ++i) {
        bodies.emplace_back(quadrel::vector::Vector{0.0f, 0.0f}, vellum::Shapes{});
    }
    std::vector<zoomfray::audio::Listener> listeners;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        listeners.push_back({bodies[i], i, i == 0 ? 1.0f : 0.7f});
    }
    std::uint64_t step = 0;
    std::uint64_t cues = 0;
    // The figure includes posing the four bodies and taking the recorded cues, both small beside the update.
    for (auto _ : state) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            pose(bodies[i], (step + i * 3) % phases);
        }
        audio.update(dt, listeners);
        cues += audio.take_recorded().size();
        ++step;
    }
    state.counters["cues_per_step"] =
        benchmark::Counter(static_cast<double>(cues) / static_cast<double>(step == 0 ? 1 : step));
    benchmark::DoNotOptimize(audio.scrape());
}
BENCHMARK(BM_AudioUpdateFourListeners)->Unit(benchmark::kMicrosecond);

} // namespace
