#pragma once
// The arcade ladder: six rungs of CPU matches of rising difficulty, the run through them and how a
// finished rung is booked into the run and the save data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <zoomfray/input/device.hpp>
#include <zoomfray/save/save_data.hpp>
#include <zoomfray/versus/battle/match.hpp>
#include <zoomfray/versus/battle/rules.hpp>
#include <zoomfray/versus/challenge.hpp>

namespace zoomfray::shell {

// The result of an arcade run's last match.
enum class RungResult : std::uint8_t { Won = 0, Lost = 1, Complete = 2 };

struct ArcadeRun {
    std::size_t fighter = 0;                 // the player's roster fighter (index into the shell's fighters)
    std::size_t rung = 0;                    // rungs won so far, 0 to 6
    float total_time = 0.0f;                 // seconds, the won matches' times summed
    std::uint32_t losses = 0;                // matches lost
    zoomfray::versus::device::Device device; // the device of the human slot that started the ladder
    std::optional<RungResult> last;          // none before the first match

    friend bool operator==(const ArcadeRun &, const ArcadeRun &) = default;
};

namespace arcade {

inline constexpr std::size_t rung_count = 6;

// The ladder as (kind, value) pairs: duels, a free-for-all and two team battles.
inline constexpr std::array<zoomfray::versus::challenge::Challenge, rung_count> ladder{
    {{0, 0}, {0, 1}, {1, 1}, {0, 2}, {2, 2}, {2, 4}}};

// Rungs 4 and 5 are team battles of one stock each.
constexpr bool teams_on(std::size_t rung) {
    return (rung & ~std::size_t{1}) == 4;
}

// The rules of a rung: no time limit, one stock on the team rungs and three otherwise, no impact
// knock-outs.
zoomfray::versus::battle::Rules rules_of(std::size_t rung);

// What booking a finished rung did.
struct Booked {
    RungResult result = RungResult::Lost;
    bool new_best = false; // a completed ladder set a new best total time
};

// Books a finished match into the run: a win of team 0 without a draw adds its time and climbs a
// rung (Complete on the sixth), anything else is a loss. The save's best rung follows the run, and a
// completed ladder offers its total time as the best arcade time.
Booked book(ArcadeRun &run, const zoomfray::versus::battle::Stage::Finished &finished, save::SaveData &save);

} // namespace arcade
} // namespace zoomfray::shell
