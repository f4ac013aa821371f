// The boost puppet: a CPU player of the slot's level that, once its meter is full and its target is
// close, lets go of everything for a step and then presses punch and kick together, once.
#include <zoomfray/demo/runner.hpp>

#include <cmath>

#include <zoomfray/shell/versus/tracking.hpp>
#include <zoomfray/versus/meter.hpp>

namespace zoomfray::demo::runner {

namespace {

namespace battle = zoomfray::versus::battle;

constexpr std::uint32_t boost_seed_mix = 0x5BD1E995u;
constexpr Mask punch_and_kick = 0x180;   // both pressed with a full meter is the boost input
constexpr float boost_reach = 96.0f;     // the target is this close both ways
constexpr std::uint32_t boost_wait = 64; // steps before the boost may start

} // namespace

Puppet Puppet::boost(std::uint32_t bot_seed, zoomfray::versus::device::Level level) {
    return Puppet{Boost{zoomfray::versus::bot::Bot((bot_seed & ~1u) ^ boost_seed_mix, level), 0, 0}};
}

Mask Boost::think(const battle::Match &match, std::size_t index) {
    ++steps;
    const Mask own = bot.think(match, index);
    if (index >= match.fighters.size() || !shell::versus::in_play(match.fighters[index])) {
        return own;
    }
    const battle::Fighter &f = match.fighters[index];
    const auto target = nearest(match, index);
    const auto at = f.character.state.movement.transform.position;
    const auto to = target ? match.fighters[*target].character.state.movement.transform.position : at;
    const bool close = target && std::fabs(to.x - at.x) <= boost_reach;
    switch (stage) {
    case 0:
        if (close && steps > boost_wait && std::fabs(to.y - at.y) <= boost_reach && !f.meter.transformed &&
            f.meter.charge >= zoomfray::versus::meter::full_charge) {
            stage = 1;
            return 0;
        }
        return own;
    case 1:
        stage = 2;
        return punch_and_kick;
    case 2:
        stage = 3;
        return own;
    default:
        return own;
    }
}

} // namespace zoomfray::demo::runner
