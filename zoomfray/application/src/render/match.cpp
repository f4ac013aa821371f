/*
 * Draws a versus match through one camera, and lists the fighters and their shapes for other
 * drawing code. The draw calls end in the last draw_fighters, which paints the world, the
 * fighters, their dosage, the syringes and then the effects, so that later things cover earlier
 * ones. Both lists keep one entry per fighter in match order, with null for a gap, so an index
 * means the same fighter in each.
 */
#include <zoomfray/render/match.hpp>

#include <algorithm>
#include <array>

#include <pictor/canvas.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/draw.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/render/effects.hpp>
#include <zoomfray/scene/world_scene.hpp>
#include <zoomfray/versus/battle/match.hpp>
#include <zoomfray/versus/battle/status_drawing.hpp>

namespace zoomfray::render {

namespace {

using zoomfray::versus::battle::Fighter;
using zoomfray::versus::battle::Match;

constexpr std::uint8_t all_ghosts = 6;
// Bounds the dosage loop: a fighter at index 4 or above gets no dosage drawn.
constexpr std::size_t dosed_slots = 4;

} // namespace

bool is_out(const Fighter &fighter) {
    return fighter.standing.away();
}

void draw_match(pictor::Canvas &canvas, const camera::Camera &camera, const shell::Shell &shell,
                const shell::versus::VersusSession &session, float s) {
    draw_fighters(canvas, shell, session.match, camera, s);
}

void draw_fighters(pictor::Canvas &canvas, const shell::Shell &shell, const Match &match,
                   const camera::Camera &camera, float s) {
    draw_fighters(canvas, match, camera, s, shell.save.debug, effect_state(shell));
}

void draw_fighters(pictor::Canvas &canvas, const Match &match, const camera::Camera &camera, float s,
                   bool debug, const fx::Fx *effects) {
    // The empty braces stand where the level world passes its characters: here the loop below
    // draws them, so that those who are out can be skipped. The returned view is kept for the
    // effects at the end.
    const kinema::transform::Transform view = scene::draw_world(canvas, match.world, camera, s, {}, debug);
    for (const Fighter &f : match.fighters) {
        if (!is_out(f)) {
            const character::Character &c = f.character;
            c.render_with_ghosts(match.world, canvas, scene::layer_view(camera, s, c.depth()), debug,
                                 all_ghosts);
        }
    }
    // The index is the fighter's place in the match, which dosage_ratio is asked by, so skipped
    // fighters must not shift it.
    for (std::size_t i = 0; i < std::min(match.fighters.size(), dosed_slots); ++i) {
        const Fighter &f = match.fighters[i];
        const float level = match.status.dosage_ratio(i);
        if (!is_out(f) && level > 0.0f) {
            combat::draw::draw_dosage(canvas, camera, s, f.character.state.layer,
                                      f.character.state.movement.transform.position, level);
        }
    }
    for (const auto &syringe : match.status.syringes) {
        combat::draw::draw_syringe(canvas, camera, s, syringe);
    }
    if (effects != nullptr) {
        effects->draw_world_slots(canvas, view, fighter_slots(match));
    }
}

std::vector<const character::Character *> fighter_slots(const Match &match) {
    std::vector<const character::Character *> slots;
    slots.reserve(match.fighters.size());
    for (const Fighter &f : match.fighters) {
        // With the second of three fighters out, the list is first, null, third. The pointers
        // reach into match.fighters and last only as long as that vector is left unchanged.
        slots.push_back(is_out(f) ? nullptr : &f.character);
    }
    return slots;
}

std::vector<const vellum::Shapes *> fighter_shapes(std::span<const shell::Fighter> roster,
                                                   const Match &match) {
    std::vector<const vellum::Shapes *> shapes;
    shapes.reserve(match.fighters.size());
    for (const Fighter &f : match.fighters) {
        // Matched by entrant id, since the roster may be in another order or lack the fighter.
        const auto found = std::find_if(roster.begin(), roster.end(),
                                        [&](const shell::Fighter &r) { return r.entrant_id() == f.id; });
        shapes.push_back(found != roster.end() ? &found->shapes : nullptr);
    }
    return shapes;
}

} // namespace zoomfray::render
