// Drawing a character: its placement, the trail ghosts, the squashed figure and the body point dots.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <pictor/canvas.hpp>
#include <pictor/path/path.hpp>
#include <zoomfray/character/animation.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/world/cull.hpp>

namespace zoomfray::character {

namespace {

using quadrel::rotor::Rotor;

// Where the figure stands: the body's placement with the salto's extra turn about the figure's
// middle, and the facing sign of local x.
struct Placement {
    // The point of the body's placement that local (0, 0) maps to.
    Vector position;
    Rotor rotor;
    float mirror = 1.0f;

    // Local x → view(position + rotor·(mirror·x.x, x.y)).
    pictor::geometry::Transform2D through(const world::view::ViewTransform &view) const {
        // Mirroring negates just the image of local x, so the figure flips about its own vertical
        // axis whatever the rotation.
        const Rotor q = view.rotor * rotor;
        const Vector at = view.apply(position);
        return {mirror * q.s, mirror * q.b, -q.b, q.s, at.x, at.y};
    }
};

Vector turned(Vector v, Rotor r) {
    return {r.s * v.x - r.b * v.y, r.b * v.x + r.s * v.y};
}

// The salto turns about the middle of the body, while the placement refers to its origin, so the
// position has to be corrected along with the rotor.
Placement placement_of(const Character &c) {
    const kinema::transform::Transform &body = c.state.movement.transform;
    Placement place{body.position, body.rotor, c.facing_side() == side::Side::Left ? -1.0f : 1.0f};
    if (c.salto) {
        // The second argument rises from 0 to 1 over the first 0.125 seconds of the salto.
        const float lag =
            animation::salto_lag(c.salto->angle, std::clamp(8.0f * c.salto->elapsed, 0.0f, 1.0f));
        // Half the current stance height locates the middle, so a crouched figure turns about a
        // lower point.
        const float h = c.state.crouched ? c.settings.crouch.height : c.settings.stand.height;
        const Vector middle{0.0f, -h / 2.0f};
        const Vector pivot = place.position + turned(middle, place.rotor);
        place.rotor = place.rotor * Rotor{std::cos(lag), -std::sin(lag)};
        // Solves for the position that puts the middle back on the pivot under the new rotor;
        // without it the figure would swing about its origin.
        place.position = pivot - turned(middle, place.rotor);
    }
    return place;
}

// The horizontal squash of the main figure: 1 / rate, narrowed through a flip off a surface.
float squash_x(const Character &c) {
    // Paired with a vertical scale of anim_rate, this keeps the area: rate 1.25 gives 0.8 wide and
    // 1.25 high. The floor guards the division.
    float sx = 1.0f / std::max(c.anim_rate, state::tiny);
    if (c.surface_flip) {
        // Over 0.18 seconds the cosine goes from 1 to -1 and back. Near 0.045 seconds it passes
        // zero, where the width is held at 0.06 with its sign kept, so the figure never collapses
        // to a line.
        const float turn = std::cos(2.0f * std::numbers::pi_v<float> * c.surface_flip->age / 0.18f);
        sx *= std::copysign(std::max(std::fabs(turn), 0.06f), turn);
    }
    return sx;
}

// Whether ghost slot u (1 to 6) is one of the `ghosts` drawn: the slots spread evenly.
bool slot_drawn(std::uint8_t ghosts, std::uint8_t u) {
    if (ghosts > 5) {
        return true;
    }
    // A slot is drawn where the whole-number share steps up: 3 ghosts fill slots 2, 4 and 6, and 0
    // ghosts fill none.
    return static_cast<std::uint8_t>(ghosts * u / 6) != static_cast<std::uint8_t>(ghosts * (u - 1) / 6);
}

// The point of a ground contact on its layer; none when the layer, object or edge is not there.
std::optional<Vector> ground_point(const world::World &world, std::size_t layer,
                                   const state::PointState::Ground &g) {
    // A contact can refer to an object or edge its layer does not have, so the indices are checked
    // before use.
    if (layer >= world.layers.size() || g.object >= world.layers[layer].objects.size()) {
        return std::nullopt;
    }
    const std::vector<Vector> &points = world.layers[layer].objects[g.object].points;
    if (g.edge >= points.size()) {
        return std::nullopt;
    }
    const Vector a = points[g.edge];
    // The last edge runs back to the first point.
    const Vector b = g.edge + 1 < points.size() ? points[g.edge + 1] : points[0];
    return a + (b - a) * g.t;
}

} // namespace

// Tests a circle around the transform's origin instead of exact outlines. The radius is the
// farthest point, skipping ones that are not numbers, doubled and given 48 more so that stretched
// or thick shapes near the border are still drawn.
bool Character::on_canvas(std::span<const Vector> points, const pictor::Canvas &canvas) {
    float r = 0.0f;
    for (const Vector p : points) {
        const float d = std::hypot(p.x, p.y);
        if (!std::isnan(d)) {
            r = std::max(r, d);
        }
    }
    const pictor::geometry::Transform2D &m = canvas.state().transform;
    const float margin = 2.0f * r * std::fabs(m.average_scale()) + 48.0f;
    const cull::Rect visible = cull::reach(canvas);
    return !(m.e + margin < visible[0] || m.f + margin < visible[1] || visible[2] < m.e - margin ||
             visible[3] < m.f - margin);
}

void Character::render(const world::World &world, pictor::Canvas &canvas,
                       const world::view::ViewTransform &view, bool show_points) const {
    render_with_ghosts(world, canvas, view, show_points, 6);
}

// Draws the trail first, from slot 6 down to slot 1, and the figure last, so that it lies on top.
// The dots come after both.
void Character::render_with_ghosts(const world::World &world, pictor::Canvas &canvas,
                                   const world::view::ViewTransform &view, bool show_points,
                                   std::uint8_t ghosts) const {
    const animation::Pose &pose = animator.display_pose;
    // Creates the prepared shapes on first use and afterwards just updates them. Calling it after
    // the visibility test spares a character out of view this work.
    const auto ready = [&]() -> pictor_forms::prepared::Prepared & {
        if (!prepared) {
            prepared = pictor_forms::prepared::prepare(shapes, pose);
        } else {
            prepared->update(shapes, pose, {}, {});
        }
        return *prepared;
    };
    const Placement place = placement_of(*this);
    const Vector velocity = state.movement.movement.velocity;
    const float speed = std::hypot(velocity.x, velocity.y);

    for (std::uint8_t u = 6; u >= 1; --u) {
        const std::optional<animation::Ghost> ghost = animation::trail_ghost(u, speed);
        if (!ghost || ghost->opacity < 0.02f || !slot_drawn(ghosts, u)) {
            continue;
        }
        Placement past = place;
        // A ghost shares the current pose and rotation; only its position is shifted along the
        // velocity.
        past.position += velocity * ghost->time_offset;
        canvas.save();
        canvas.set_transform(past.through(view));
        if (on_canvas(pose, canvas)) {
            ready().draw_at(canvas, pictor::geometry::Transform2D::identity(), ghost->opacity);
        }
        canvas.restore();
    }

    canvas.save();
    canvas.set_transform(place.through(view));
    if (on_canvas(pose, canvas)) {
        // Scales after the visibility test and in local space, so the squash works about the
        // figure's origin. Ghosts are drawn without it.
        canvas.scale(squash_x(*this), anim_rate);
        ready().draw(canvas);
    }
    canvas.restore();

    if (show_points) {
        // One world unit, so the dots grow and shrink with the view.
        const float radius = view.scale();
        for (const state::PointState &point : state.points) {
            // Free points are red and grounded ones green; a point that resolves to no position is
            // skipped.
            std::optional<Vector> at;
            pictor::color::Color color = pictor::color::Color::rgb(1.0f, 0.0f, 0.0f);
            if (const auto *free = point.free()) {
                at = free->position;
            } else if (const auto *ground = point.ground()) {
                at = ground_point(world, state.layer, *ground);
                color = pictor::color::Color::rgb(0.0f, 1.0f, 0.0f);
            }
            if (!at) {
                continue;
            }
            pictor::path::Path dot;
            dot.ellipse(view.apply(*at), Vector{radius, radius});
            canvas.fill_path(dot, pictor::paint::Paint::color(color));
        }
    }
}

} // namespace zoomfray::character
