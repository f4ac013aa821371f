/*
 * Sets up and plays matches whose inputs come from bots. The entrants are built in list order, and
 * the first fighter that fails ends the work with its message. Each step asks the bots for masks
 * on the match as it stands, advances the match with them, and then looks for the end among its
 * events.
 */
#include "cpu.hpp"

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <zoomfray/input/script.hpp>
#include <zoomfray/roster/roster.hpp>

#include "entrant.hpp"

namespace matchrun {

namespace battle = zoomfray::versus::battle;
using zoomfray::versus::device::Level;

std::expected<CpuEntrants, std::string> cpu_entrants(std::span<const FighterEntry> fighters) {
    CpuEntrants out;
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        const FighterEntry &e = fighters[i];
        const auto *def = zoomfray::roster::find(e.id);
        if (def == nullptr) {
            return std::unexpected(fmt::format("unknown fighter \"{}\"", keepsake::printable(e.id)));
        }
        auto made = entrant(*def, static_cast<std::uint8_t>(i),
                            zoomfray::versus::device::Device::computer(e.level.value_or(Level::Normal)));
        if (!made) {
            return std::unexpected(made.error());
        }
        out.push_back(std::move(*made));
    }
    return out;
}

// The bots are made from the finished match, so match must stay declared before bots in the
// struct: members are initialised in the order of their declaration, not of this list.
CpuMatch::CpuMatch(zoomfray::world::World world, CpuEntrants entrants, std::uint32_t seed)
    : match(std::move(world), battle::Rules{std::nullopt, battle::Mode::Stock{3}, false, false},
            std::move(entrants)),
      bots(zoomfray::versus::bot::Bots::for_match(match, seed)) {}

bool CpuMatch::step() {
    const auto masks = bots.inputs(match, {});
    std::vector<zoomfray::versus::device::PlayerInput> inputs;
    inputs.reserve(masks.size());
    for (const auto mask : masks) {
        inputs.push_back({mask});
    }
    match.step(inputs, zoomfray::input::script::step_seconds());
    for (const auto &event : match.events) {
        if (event.get<battle::MatchEvent::End>() != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace matchrun
