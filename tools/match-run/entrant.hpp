#pragma once
// A match entrant of a roster fighter with its figure loaded, shared by the match tools.
#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <zoomfray/character/character.hpp>
#include <zoomfray/input/device.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/rules.hpp>

namespace matchrun {

// The fighter's entrant on the team with the control, and its character built from its figure; an
// error line ("loading character PATH failed: …") when the figure does not load.
std::expected<std::pair<zoomfray::versus::battle::Entrant, zoomfray::character::Character>, std::string>
entrant(const zoomfray::roster::CharacterDef &def, std::uint8_t team,
        zoomfray::versus::device::Device control);

} // namespace matchrun
