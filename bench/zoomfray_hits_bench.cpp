// The hit pass of a frame with four fighters whose attacks are all active and overlapping.
#include <benchmark/benchmark.h>
#include <utility>
#include <vector>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/attack_table.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace {

using zoomfray::character::Character;
using zoomfray::side::Side;
using zoomfray::versus::battle::AttackTrack;
using zoomfray::versus::battle::Entrant;
using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::Rules;
namespace battle = zoomfray::versus::battle;
namespace attacks = zoomfray::versus::battle::attacks;

// Two pairs facing each other, each fighter within reach of its neighbours.
Match crowded_match() {
    // The fighters have empty shapes, and the world is empty too: the match is only a carrier for
    // positions, sides and attacks.
    std::vector<std::pair<Entrant, Character>> pairs;
    for (const char *id : {"gummet", "darkelf", "blitz", "pip"}) {
        pairs.emplace_back(Entrant{id, 0, zoomfray::versus::device::Device::computer({})},
                           Character({0.0f, 0.0f}, vellum::Shapes{}));
    }
    Match match(zoomfray::world::World{}, Rules{}, std::move(pairs));
    // The three arrays are read by fighter index. All four stand at the same height within 30
    // units of each other, from -10 to 20, each with a different attack.
    const float xs[] = {20.0f, 0.0f, 10.0f, -10.0f};
    const Side sides[] = {Side::Right, Side::Left, Side::Right, Side::Left};
    const std::uint8_t keys[] = {attacks::punch, attacks::kick, attacks::rush, attacks::special_side};
    for (std::size_t i = 0; i < 4; ++i) {
        battle::place(match.fighters[i].character, {{xs[i], 64.0f}, 0});
        match.fighters[i].character.air_side = sides[i];
        // The attack is written straight into the fighter, so no input or earlier step is needed
        // to start it.
        match.fighters[i].attack = AttackTrack{keys[i], false, 1, 0.0f, {}};
    }
    return match;
}

// Calls the hit pass directly, without the rest of a match step. `start` stays untouched as the
// pattern from which `match` is put back before each pass.
void BM_HitPassOfFourActiveAttacks(benchmark::State &state) {
    const Match start = crowded_match();
    Match match = start;
    std::size_t hits = 0;
    for (auto _ : state) {
        // Every pass starts from the same frame: attacks unstruck, victims unhurt.
        for (std::size_t i = 0; i < 4; ++i) {
            // Only these fields are put back, which costs less than copying the whole match, as
            // this part is timed too. If the hit pass comes to depend on another field it changes,
            // that field must be reset here as well.
            auto &f = match.fighters[i];
            const auto &s = start.fighters[i];
            f.attack = s.attack;
            f.character.state.movement = s.character.state.movement;
            f.damage = 0.0f;
            f.combo = 0;
        }
        // Without this the event list would grow, and each pass would count the earlier ones'
        // events again.
        match.events.clear();
        match.hit_pass();
        hits += match.events.size();
        benchmark::DoNotOptimize(match.fighters.data());
    }
    // The sum over all passes is divided by the number of iterations, giving events per pass. A
    // sudden change means the hits themselves changed, not just their speed.
    state.counters["events/pass"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HitPassOfFourActiveAttacks)->Unit(benchmark::kMicrosecond);

} // namespace
