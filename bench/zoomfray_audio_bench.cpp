// One audio step with four fighters heard: each cycles through falls, hard landings, jumps, dashes,
// wall slides and flips, offset from the others, so every update builds frames, compares them, passes
// cues through a busy limiter and eases the scrape level. And the output callback of the game's audio:
// one 1024-frame device buffer with 32 one-shot voices, the scrape voice and two songs playing.
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <tunesmith/system/sound_system.hpp>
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

void BM_OutputCallbackVoicesScrapeAndTwoSongs(benchmark::State &state) {
    using zoomfray::audio::Cue;
    using zoomfray::audio::CueKind;
    zoomfray::audio::Audio audio(tunesmith::system::SoundSystem::pulled_by_hand());
    Character body(quadrel::vector::Vector{0.0f, 0.0f}, vellum::Shapes{});
    pose(body, 6); // sliding down a wall
    const std::vector<zoomfray::audio::Listener> heard = {{body, 0, 1.0f}};
    audio.set_music(zoomfray::audio::music::Title{});
    for (int i = 0; i < 30; ++i) {
        audio.update(dt, heard);
    }
    // The title fades out under the level's music; no more updates, so both keep playing.
    audio.set_music(zoomfray::audio::music::Level{0});
    audio.update(dt, heard);
    const auto &system = audio.device()->system;
    const auto &mixer = system.backend()->mixer();
    // One-blip cues, so that the voices on the mixer are counted exactly.
    constexpr std::array<CueKind, 5> one_blip{CueKind::Countdown, CueKind::Tick, CueKind::Swing,
                                              CueKind::Slide, CueKind::HeavySwing};
    // The scrape voice's sink and the two songs' sinks play besides the one-shot voices.
    constexpr std::size_t sinks = 3;
    constexpr std::size_t voices = 32;
    std::vector<float> buffer(2 * 1024);
    std::size_t next_cue = 0;
    const auto top_up = [&] {
        // The mixer sees voices added since the last pull at its next frame; count those as playing.
        for (std::size_t added = 0; mixer.playing() + added < sinks + voices; ++added) {
            audio.play(Cue{one_blip[next_cue++ % one_blip.size()], 0});
        }
    };
    top_up();
    system.pull(std::span(buffer).first(2));
    for (auto _ : state) {
        state.PauseTiming();
        top_up();
        state.ResumeTiming();
        system.pull(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["sources"] = static_cast<double>(mixer.playing());
    // Device seconds filled per second of work; its inverse is the share of one core.
    state.counters["realtime_x"] =
        benchmark::Counter(1024.0 / 44100.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OutputCallbackVoicesScrapeAndTwoSongs)->Unit(benchmark::kMicrosecond);

} // namespace
