#pragma once
// The settings of a roster fighter: the defaults with its definition's tuning laid over them.
#include <zoomfray/character/settings.hpp>
#include <zoomfray/roster/roster.hpp>

namespace zoomfray::character::tuning {

// Both stances (each jump speed times 1.4142135), the air acceleration rate, the air speed, the wall
// slide speed and the gravity scale from the definition; everything else the defaults.
settings::CharacterSettings settings_for(const roster::CharacterDef &def);

} // namespace zoomfray::character::tuning
