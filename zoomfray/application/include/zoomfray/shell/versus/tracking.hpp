#pragma once
// What a versus session keeps up to date around its match each step: the shared follow camera over
// the fighters in play and the four charge flashes of the player slots.
#include <array>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::shell::versus {

// Per player slot, 0 to 1: set to 1 on a full charge, fading out in 0.35 s.
using Flashes = std::array<float, 4>;

inline constexpr float flash_fade = 0.35f;     // seconds
inline constexpr float fighter_height = 32.0f; // world units kept in view above a fighter

// Fighting or hovering on a respawn point: followed by the camera, the split view and the outro.
bool in_play(const zoomfray::versus::battle::Fighter &fighter);

// Every fighter's framing, in fighter order, or only the fighters in play.
std::vector<camera::Framed> framing_all(const zoomfray::versus::battle::Match &match);
std::vector<camera::Framed> framing_in_play(const zoomfray::versus::battle::Match &match);

// The view's height over its shorter side, the side raised to at least 1.1920929e-7.
float view_height(quadrel::vector::Vector view_size);
// The zoom limit of a match's cameras: 1.5 in a world with gravity sources, else none.
float zoom_limit_for(const world::World &world);

// The match camera as a match begins: framed at once on every fighter, with the gravity at their
// mean position, the first fighter's layer and perspective 0.5.
camera::Camera opening_camera(const zoomfray::versus::battle::Match &match,
                              quadrel::vector::Vector view_size);
// One step of h seconds: follows the fighters in play (the layer stays the first fighter's, whatever
// its standing), then keeps each of them and the point 32 above it inside the view.
void follow_match(camera::Camera &camera, const zoomfray::versus::battle::Match &match,
                  quadrel::vector::Vector view_size, float h);

// Fades every flash by h / 0.35 (a step that is not positive fades nothing), then lights the slot of
// every `Charged` event and every full `Release` of this step's events; fighters past the fourth light
// nothing.
void update_flashes(Flashes &flashes, std::span<const zoomfray::versus::battle::MatchEvent> events, float h);

} // namespace zoomfray::shell::versus
