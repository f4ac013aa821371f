/*
 * Builds one fighter for a match; its shapes are loaded first, so a failure returns an error with
 * the path before an entrant or a character is made.
 */
#include "entrant.hpp"

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>

namespace matchrun {

std::expected<std::pair<zoomfray::versus::battle::Entrant, zoomfray::character::Character>, std::string>
entrant(const zoomfray::roster::CharacterDef &def, std::uint8_t team,
        zoomfray::versus::device::Device control) {
    auto shapes = vellum::Shapes::load(def.shapes_path(), zoomfray::assets::shapes_source);
    if (!shapes) {
        return std::unexpected(fmt::format("loading character {} failed: {}",
                                           keepsake::printable(def.shapes_path().string()), shapes.error()));
    }
    // The shapes are moved into the character, which starts at the origin; the entrant carries
    // only the id, team and control.
    return std::pair{zoomfray::versus::battle::Entrant{std::string(def.id), team, control},
                     zoomfray::character::Character::from_def({0.0f, 0.0f}, std::move(*shapes), def)};
}

} // namespace matchrun
