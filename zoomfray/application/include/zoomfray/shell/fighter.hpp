#pragma once
// One roster fighter that loaded: its identity, its shape document and its built-in definition.
#include <quadrel/vector.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <zoomfray/roster/roster.hpp>

namespace zoomfray::character {
class Character;
} // namespace zoomfray::character

namespace zoomfray::shell {

// `Shapes` is the loaded shape document type, cloned into every character spawned.
template <class Shapes> struct FighterOf {
    std::string id;   // the roster id, copied from the definition
    std::string name; // the display name, copied from the definition
    Shapes shapes;
    const roster::CharacterDef *def = nullptr; // none for a fighter built without one

    // The fighter of a roster row and its loaded document.
    static FighterOf create(const roster::CharacterDef &definition, Shapes shapes) {
        return FighterOf{std::string(definition.id), std::string(definition.name), std::move(shapes),
                         &definition};
    }

    // A character at the position from a copy of the document: with the definition's settings, attack
    // time scale and a copy of the definition, else the defaults. Defined for the loaded document type
    // (include <zoomfray/character/character.hpp> to use the result).
    character::Character spawn(quadrel::vector::Vector position) const;

    // The definition's id; the default fighter's id without one.
    std::string entrant_id() const {
        return std::string(def != nullptr ? def->id : roster::default_fighter_id);
    }
};

} // namespace zoomfray::shell
