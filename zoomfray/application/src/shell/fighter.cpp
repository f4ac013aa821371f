/*
 * Spawns a Character at a position, from the fighter's definition if it has one, otherwise from
 * its shapes alone.
 */
#include <zoomfray/character/character.hpp>
#include <zoomfray/shell/load_fighters.hpp>

namespace zoomfray::shell {

template <> character::Character Fighter::spawn(quadrel::vector::Vector position) const {
    if (def != nullptr) {
        return character::Character::from_def(position, shapes, *def);
    }
    return character::Character(position, shapes);
}

} // namespace zoomfray::shell
