#pragma once
// The fixture match view: two ground layers (a floor and a platform behind it), fighters in motion
// and at rest on both, one enemy of each kind, shots, two flying syringes and a dosage glow, seen
// through one camera on a plain sky. Nothing in it is stepped.
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include <zoomfray/camera/camera.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/combat.hpp>
#include <zoomfray/versus/battle/status.hpp>
#include <zoomfray/world/world.hpp>

namespace pictor {
class Canvas;
}

namespace ui_gallery {

struct CombatView {
    zoomfray::world::World world;
    zoomfray::camera::Camera camera;
    // Gummet running at 256 px/s and Pip in a salto on layer 0, Quorrin (darkelf) hurt and Wisp at
    // rest on layer 1.
    std::vector<zoomfray::character::Character> characters;
    zoomfray::combat::Combat combat; // the enemies on both layers and the shots
    std::vector<zoomfray::versus::battle::status::Syringe> syringes;
    struct Dose {
        std::uint8_t layer = 0;
        quadrel::vector::Vector position;
        float ratio = 0.0f;
    } dose;
};

inline constexpr std::uint32_t COMBAT_WIDTH = 1280;
inline constexpr std::uint32_t COMBAT_HEIGHT = 720;

// The fixture with the fighters' documents read from the character directory.
std::expected<CombatView, std::string> combat_view();

// Draws the view into a COMBAT_WIDTH × COMBAT_HEIGHT canvas: sky, then each layer from the back
// (ground, characters, enemies), then the shots, syringes and the dosage glow.
void draw_combat_view(pictor::Canvas &canvas, const CombatView &view);

} // namespace ui_gallery
