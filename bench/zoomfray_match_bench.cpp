// One match frame with four roster fighters mid-fight on a committed arena: running, jumping, dashing,
// attacking and charging specials at each other, so the frame runs the whole simulation, the hit pass,
// body collision, syringes and judging. A timed match with no end keeps them fighting.
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <initializer_list>
#include <testkit/paths.hpp>
#include <utility>
#include <vector>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/match.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

namespace battle = zoomfray::versus::battle;
using zoomfray::input::Action;
using zoomfray::versus::device::PlayerInput;

constexpr float dt = 1.0f / 60.0f;

std::uint16_t mask(std::initializer_list<Action> actions) {
    std::uint16_t m = 0;
    for (const Action a : actions) {
        m = static_cast<std::uint16_t>(m | zoomfray::versus::device::mask_of(a));
    }
    return m;
}

// Each fighter walks towards the others and cycles through these, a tenth of a second each, starting
// at its own offset: a brawl.
const std::array<std::uint16_t, 10> moves{
    mask({Action::Punch}),
    0,
    mask({Action::Kick}),
    mask({Action::Jump}),
    0,
    mask({Action::Punch, Action::Kick}),
    mask({Action::Special}),
    mask({Action::Special}),
    0,
    mask({Action::Down, Action::Punch}),
};

void inputs_of(const battle::Match &match, std::uint64_t step, std::vector<PlayerInput> &inputs) {
    inputs.resize(match.fighters.size());
    for (std::size_t i = 0; i < match.fighters.size(); ++i) {
        float others = 0.0f;
        for (std::size_t j = 0; j < match.fighters.size(); ++j) {
            if (j != i) {
                others += match.fighters[j].character.state.movement.transform.position.x;
            }
        }
        const float x = match.fighters[i].character.state.movement.transform.position.x;
        const float toward = others / static_cast<float>(match.fighters.size() - 1) - x;
        const std::uint16_t walk = toward > 8.0f    ? mask({Action::Right})
                                   : toward < -8.0f ? mask({Action::Left})
                                                    : 0;
        inputs[i].mask = static_cast<std::uint16_t>(walk | moves[(step / 6 + i * 3) % moves.size()]);
    }
}

void BM_MatchStepFourFightersMidFight(benchmark::State &state) {
    auto world =
        zoomfray::world::read_world_file(testkit::source_dir() / "assets/arenas/1-meadow-stage.world");
    if (!world) {
        state.SkipWithError("the arena is missing (run from the repository root)");
        return;
    }
    std::vector<std::pair<battle::Entrant, zoomfray::character::Character>> entrants;
    for (const char *id : {"gummet", "darkelf", "hoodwren", "pip"}) {
        const auto *def = zoomfray::roster::find(id);
        if (def == nullptr) {
            state.SkipWithError("a fighter is not in the roster");
            return;
        }
        auto shapes = vellum::Shapes::load(def->shapes_path(), zoomfray::assets::shapes_source);
        if (!shapes) {
            state.SkipWithError("a fighter's document does not load");
            return;
        }
        entrants.emplace_back(
            battle::Entrant{id, 0, zoomfray::versus::device::Device::gamepad(0)},
            zoomfray::character::Character::from_def({0.0f, 0.0f}, std::move(*shapes), *def));
    }
    battle::Rules rules;
    rules.mode = battle::Mode::Time{1e9f};
    battle::Match match(std::move(*world), rules, std::move(entrants));
    match.skip_countdown();
    // All four within reach of each other around the first spawn.
    const auto spawn = match.arena.spawn(0);
    const float offsets[] = {-30.0f, -10.0f, 10.0f, 30.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        battle::place(match.fighters[i].character,
                      {spawn.position + quadrel::vector::Vector{offsets[i], 0.0f}, spawn.layer});
    }
    std::vector<PlayerInput> inputs;
    std::uint64_t step = 0;
    for (; step < 300; ++step) { // five seconds of warming up into the fight
        inputs_of(match, step, inputs);
        match.step(inputs, dt);
    }
    std::size_t events = 0;
    for (auto _ : state) {
        inputs_of(match, step++, inputs);
        match.step(inputs, dt);
        events += match.events.size();
        benchmark::DoNotOptimize(match.fighters.data());
    }
    std::uint32_t hits = 0;
    for (const auto &f : match.fighters) {
        hits += f.stats.hits;
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["events/step"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_MatchStepFourFightersMidFight)->Unit(benchmark::kMicrosecond);
