// The fixture match view of the `combat` scene.
#include <ui_gallery/combat_view.hpp>

#include <algorithm>
#include <numbers>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/character/animation.hpp>
#include <zoomfray/combat/draw.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/status_drawing.hpp>
#include <zoomfray/world/ground_drawing.hpp>

namespace ui_gallery {

namespace {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::combat::enemy::Enemy;
using zoomfray::combat::enemy::EnemyKind;
using zoomfray::combat::enemy::EnemyState;
namespace animation = zoomfray::character::animation;

// The shorter side of the canvas, in pixels. The camera's scale is stored as a fraction of it, so
// the same value must go to each drawing call that takes the camera.
constexpr float view_scale = static_cast<float>(std::min(COMBAT_WIDTH, COMBAT_HEIGHT));
constexpr float pixels_per_unit = 2.4f;
// The world point that ends up in the middle of the canvas. Negative y is up, so this lies 75
// units above the ground of layer 0.
constexpr Vector view_centre{0.0f, -75.0f};

// The corners run from (x0, y0) along the top, down the right side and back along the bottom. y
// grows downward, so y0 must be the smaller value: it is the height the figures stand on.
zoomfray::world::GroundObject block(float x0, float y0, float x1, float y1) {
    return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {zoomfray::world::ground::GroundKind::Solid}};
}

std::expected<Character, std::string> fighter(std::string_view id, Vector at, std::uint8_t layer) {
    const zoomfray::roster::CharacterDef *def = zoomfray::roster::find(id);
    if (def == nullptr) {
        return std::unexpected(fmt::format("no fighter {}", id));
    }
    auto shapes = vellum::Shapes::load(def->shapes_path(), zoomfray::assets::shapes_source);
    if (!shapes) {
        return std::unexpected(
            fmt::format("loading {} failed: {}", def->shapes_path().string(), shapes.error()));
    }
    Character c = Character::from_def(at, std::move(*shapes), *def);
    c.state.layer = layer;
    // Starts with the base points, so a fighter whose animation is never set, or not found by
    // pose, still has a shape to draw.
    c.animator.display_pose = c.shapes.base_points();
    return c;
}

// The pose of a key's animation at a time, the rest pose without one.
void pose(Character &c, animation::AnimationKey key, float time) {
    // Without a matching animation the pose is left untouched rather than cleared.
    if (const vellum::Animation *found = animation::find(c.shapes, c.animator.side, key)) {
        c.animator.display_pose = animation::sample(c.shapes, *found, time, false);
    }
}

Enemy enemy(EnemyKind kind, Vector at, std::uint8_t layer, EnemyState state = EnemyState::Idle,
            float timer = 0.0f) {
    Enemy e = Enemy::make(kind, at, layer, 0);
    e.state = state;
    e.timer = timer;
    // The start age follows from the place: an enemy at x -130 gets 0.04, one at x 160 gets 0.62.
    e.age = 0.3f + at.x / 500.0f; // the bobs out of step
    return e;
}

// The part of the combat on one layer.
zoomfray::combat::Combat on_layer(const zoomfray::combat::Combat &all, std::uint8_t layer) {
    // Only enemies and shots are carried over; whatever else a Combat holds keeps its default in
    // the copy. A further kind of object that should show up per layer has to be copied here too.
    zoomfray::combat::Combat part;
    std::copy_if(all.enemies.begin(), all.enemies.end(), std::back_inserter(part.enemies),
                 [&](const Enemy &e) { return e.layer == layer; });
    std::copy_if(all.shots.begin(), all.shots.end(), std::back_inserter(part.shots),
                 [&](const zoomfray::combat::Projectile &p) { return p.layer == layer; });
    return part;
}

} // namespace

std::expected<CombatView, std::string> combat_view() {
    CombatView view;
    view.world.layers.assign(2, {});
    // The ground of layer 0 has its top at y 0, that of layer 1 at y -40. Figures placed at those
    // heights stand on their layer; pip, at -40 on layer 0, is in the air.
    view.world.layers[0].objects = {block(-900, 0, 900, 300)};
    view.world.layers[1].objects = {block(-330, -40, 330, 400)};

    view.camera.rotor = {pixels_per_unit / view_scale, 0.0f};
    // Moves the centre point to the origin after scaling. For y that is 75 x 2.4 = 180 pixels,
    // stored as 180 / view_scale.
    view.camera.translation = {-view_centre.x * view.camera.rotor.s, -view_centre.y * view.camera.rotor.s};
    view.camera.layer = 0.0f;
    view.camera.perspective = 0.5f;

    struct Cast {
        std::string_view id;
        Vector at;
        std::uint8_t layer;
    };
    // The order matters: the characters are picked out below by index, 0 to 2, and the fourth
    // keeps its base pose.
    for (const Cast &cast : {Cast{"gummet", {-20, 0}, 0}, Cast{"pip", {60, -40}, 0},
                             Cast{"darkelf", {-170, -40}, 1}, Cast{"wisp", {-70, -40}, 1}}) {
        auto c = fighter(cast.id, cast.at, cast.layer);
        if (!c) {
            return std::unexpected(c.error());
        }
        view.characters.push_back(std::move(*c));
    }
    // The references point into the vector, so no character may be added after this line; gummet
    // is used again for the dose at the end.
    Character &gummet = view.characters[0];
    pose(gummet, animation::AnimationKey::Run, 0.15f);
    gummet.state.movement.movement.velocity = {256.0f, 0.0f};
    Character &pip = view.characters[1];
    pose(pip, animation::AnimationKey::Salto, 0.05f);
    pip.salto = zoomfray::character::Salto{2.0f * std::numbers::pi_v<float>, 0.04375f};
    pip.state.movement.movement.velocity = {60.0f, -120.0f};
    Character &darkelf = view.characters[2];
    pose(darkelf, animation::AnimationKey::Hurt, 0.1f);
    darkelf.air_side = zoomfray::side::Side::Left;

    auto &enemies = view.combat.enemies;
    enemies.push_back(enemy(EnemyKind::Walker, {-130, 0}, 0));
    enemies.push_back(enemy(EnemyKind::Hopper, {-85, 0}, 0, EnemyState::Windup, 0.3f));
    enemies.push_back(enemy(EnemyKind::Turret, {-235, 0}, 0, EnemyState::Windup, 0.1f));
    enemies.push_back(enemy(EnemyKind::Flyer, {160, -100}, 0));
    enemies.push_back(enemy(EnemyKind::Shield, {215, 0}, 0, EnemyState::Hurt, 0.2f));
    enemies.push_back(enemy(EnemyKind::Boss, {130, -40}, 1));
    // These indexes follow the order of the calls above: 2 is the Turret, 4 the Shield. Putting an
    // enemy in between would change which ones are altered.
    enemies[2].facing = false; // the turret aims at the fighters
    enemies[4].flash = 0.05f;
    view.combat.shots.push_back({1, {-205, -17}, {160, 0}, 0.0f, 3.0f, 1.0f, 0});
    view.combat.shots.push_back({2, {-175, -21}, {160, 0}, 0.0f, 3.0f, 1.0f, 0});

    zoomfray::versus::battle::status::Syringe first;
    first.position = {20, -75};
    first.velocity = {300, -80};
    first.radius = 4.0f;
    // Copied from the first so that both share the radius; only position and velocity are
    // replaced.
    zoomfray::versus::battle::status::Syringe second = first;
    second.position = {110, -50};
    second.velocity = {-250, 60};
    view.syringes = {first, second};
    view.dose = {0, gummet.state.movement.transform.position, 0.6f};
    return view;
}

void draw_combat_view(pictor::Canvas &canvas, const CombatView &view) {
    constexpr float w = static_cast<float>(COMBAT_WIDTH);
    constexpr float h = static_cast<float>(COMBAT_HEIGHT);
    canvas.clear_rect(0.0f, 0.0f, w, h, pictor::color::Color::rgb(0.67f, 0.8f, 0.93f));
    canvas.save();
    // The origin moves to the middle of the canvas, where the camera puts the view's centre. The
    // background is cleared before this, while 0, 0 is still the corner.
    canvas.translate(w / 2.0f, h / 2.0f);
    const auto up = zoomfray::world::ground::world_up(view.world);
    // Counts down, so the highest layer is drawn first and layer 0 covers it. The test before the
    // decrement keeps the unsigned index from wrapping: two layers give 1, then 0, and none gives
    // no pass.
    for (std::size_t i = view.world.layers.size(); i-- > 0;) {
        const auto layer = static_cast<std::uint8_t>(i);
        const float position = static_cast<float>(i);
        const auto layer_view = zoomfray::scene::layer_view(view.camera, view_scale, position);
        zoomfray::world::layer::render(view.world.layers[i], canvas, layer_view, position - view.camera.layer,
                                       view.world.scenery.theme, up);
        for (const Character &c : view.characters) {
            if (c.state.layer == layer) {
                c.render(view.world, canvas, layer_view, false);
            }
        }
        // Comes after the ground and the characters, so the enemies and shots of a layer lie over
        // both but are still covered by the next layer drawn.
        zoomfray::combat::draw::draw(canvas, on_layer(view.combat, layer), view.camera, view_scale, 0.0f);
    }
    // Syringes and the dosage are drawn once the layers are done, so no ground or figure hides
    // them.
    for (const auto &syringe : view.syringes) {
        zoomfray::combat::draw::draw_syringe(canvas, view.camera, view_scale, syringe);
    }
    zoomfray::combat::draw::draw_dosage(canvas, view.camera, view_scale, view.dose.layer, view.dose.position,
                                        view.dose.ratio);
    canvas.restore();
}

} // namespace ui_gallery
