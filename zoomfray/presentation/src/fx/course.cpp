// The course effects: planned from the run, then painted in order with the batch borrowed once.
#include <zoomfray/fx/course.hpp>

#include <algorithm>
#include <cmath>

#include <glyphweave/constants.hpp>
#include <glyphweave/mana.hpp>
#include <pictor/canvas.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/fx/pad_preview.hpp>
#include <zoomfray/fx/portal.hpp>
#include <zoomfray/run/run.hpp>

namespace zoomfray::fx::course {

namespace {

using glyphweave::TAU;
using glyphweave::arc::Arc;
using glyphweave::arc::Taper;
using glyphweave::shape::Mark;

// Ring openings at or below this angle count as closed and produce no ring.
constexpr float epsilon = 1.1920929e-7f;
constexpr Color beam_gold{1.0f, 0.8156863f, 0.2509804f, 1.0f};
constexpr Color mana_orange{1.0f, 0.5411765f, 0.11764706f, 0.8f};
constexpr Color strand_gold{1.0f, 0.8617647f, 0.4382353f, 0.7f};
constexpr Color portal_flush{1.0f, 0.8156863f, 0.2509804f, 0.9f};

std::uint32_t level_of(Quality q) {
    return static_cast<std::uint32_t>(q);
}

std::uint32_t strand_count(Quality q) {
    // Indexed directly by quality, so a new level needs a further entry here and in spiral_count.
    constexpr std::uint32_t counts[3] = {2, 5, 7};
    return counts[level_of(q)];
}

std::uint32_t spiral_count(Quality q) {
    constexpr std::uint32_t counts[3] = {5, 9, 14};
    return counts[level_of(q)];
}

float fraction(float x) {
    // The floor also wraps negative input upward: -0.25 gives 0.75.
    return x - std::floor(x);
}

kinema::transform::Transform transform_of(const world::view::ViewTransform &view) {
    return {view.translation, view.rotor};
}

bool has_layer(const world::World &world, std::uint8_t layer) {
    return layer < world.layers.size();
}

void plan_previews(std::vector<Op> &ops, const run::Run &run, float s, float t) {
    // The first character is taken as the player, and front() on an empty list would be undefined.
    if (run.characters.empty()) {
        return;
    }
    const character::Character &player = run.characters.front();
    for (const world::markers::Pad &pad : run.world.markers.pads) {
        const std::uint8_t target = pad_preview::target(pad);
        // Only pads on the player's own layer get a preview. The target check must come before the
        // index into layers below.
        if (!has_layer(run.world, target) || pad.marker.layer != player.state.layer) {
            continue;
        }
        // The op keeps a pointer into run.world.layers, so the planned list must be painted before
        // the run or that container changes.
        ops.push_back(Preview{&run.world.layers[target], pad,
                              transform_of(scene::layer_view(run.camera, s, static_cast<float>(target))),
                              pad_preview::nearness(player, pad), t});
    }
}

// Beam, mana and strands paint on the canvas directly and therefore lie under everything between
// Clear and Flush, which is collected in the batch and appears only at the Flush. Nothing is
// planned when the goal's layer does not exist.
void plan_portal(std::vector<Op> &ops, const run::Run &run, float s, float t, float course_time, Quality q) {
    if (!has_layer(run.world, run.course.goal.layer)) {
        return;
    }
    const scene::ScreenPoint at = scene::screen_position(run.camera, s, run.course.goal);
    const Vector g = at.position;
    const float z = at.zoom;
    // Sizes follow the zoom at the goal, so the portal scales with the camera.
    const float m = 36.0f * z;
    const float k = std::clamp(course_time / OPENING_TIME, 0.0f, 1.0f);
    const std::uint32_t n = level_of(q);
    // Low quality skips both costly backdrops. At k = 0 the beam is absent, while the mana field
    // already shows at level 0.35, so a closed portal can still be seen.
    if (q != Quality::Low) {
        if (k > 0.0f) {
            ops.push_back(Beam{g, m, t, k, beam_gold});
        }
        ops.push_back(Mana{{g, 1.6f * m, 0.6f * t, 24737}, mana_orange, 0.35f + 0.65f * k});
    }
    ops.push_back(Strands{g, 1.25f * m, 1.6f * z, t, strand_count(q), strand_gold});
    // Drops whatever an earlier user left in the borrowed batch; otherwise it would come out in
    // the portal's colour.
    ops.push_back(Clear{});
    // The radius pulses between 0.7 and 1.0 of 1.5 m, and the strength stays zero until the portal
    // starts to open.
    ops.push_back(Halo{g, 1.5f * m * (0.85f + 0.15f * std::sin(2.4f * t)), 0.5f * k});
    for (const Ring &ring : portal_rings(g, m, t, k)) {
        ops.push_back(ring);
    }
    ops.push_back(
        Ripples{{g, 1.3f * m, t, 0}, Arc{1.0f, 0.03f, 0.0f, TAU, 1, 1.0f, Taper::Flat}, n + 1, 1.6f, true});
    ops.push_back(Spiral{{g, 1.45f * m, t, 24739}, Mark::diamond(), spiral_count(q), 1.8f, 0.75f, true});
    ops.push_back(Motes{{g, 2.2f * m, t, 24739}, 8 * (n + 1)});
    ops.push_back(Sparks{{g, 1.2f * m, t, 24740}, 3 * n + 4});
    ops.push_back(Flush{portal_flush});
}

// Each checkpoint has its own Clear and Flush, because a flush applies a single colour and the
// alpha depends on whether that checkpoint was reached.
void plan_checkpoints(std::vector<Op> &ops, const run::Run &run, float s, float t) {
    const auto &checkpoints = run.course.checkpoints;
    for (std::size_t j = 0; j < checkpoints.size(); ++j) {
        if (!has_layer(run.world, checkpoints[j].layer)) {
            continue;
        }
        const scene::ScreenPoint at = scene::screen_position(run.camera, s, checkpoints[j]);
        const float r = 24.0f * at.zoom;
        const Vector c{at.position.x, at.position.y - 0.9f * r};
        const auto index = static_cast<std::uint32_t>(j);
        const float jf = static_cast<float>(j);
        const Place place{c, 0.8f * r, t, 50400 + index};
        // Reaching a checkpoint also marks all earlier ones as reached; with no last checkpoint
        // set, none are.
        const bool reached = run.last_checkpoint && j <= *run.last_checkpoint;
        ops.push_back(Clear{});
        // These are the values for a checkpoint not yet reached; the branch below raises them.
        std::uint32_t motes = 5;
        float halo = 0.4f;
        float alpha = 0.5f;
        if (reached) {
            // The sweep of 4 radians leaves a gap, which makes the turning visible. The offset of
            // 0.9 per index keeps neighbouring checkpoints out of step.
            ops.push_back(
                Ring{place, Arc{1.0f, 0.09f, 1.8f * t + 0.9f * jf, 4.0f, 1, 1.0f, Taper::Ends}, 0.85f});
            ops.push_back(Ring{place, Arc{0.62f, 0.05f, 0.0f, TAU, 1, 1.0f, Taper::Flat}, 0.55f});
            ops.push_back(Orbit{place, Mark::star(4, 0.4f), 6, 0.3f});
            ops.push_back(Sparks{place, 6});
            motes = 10;
            halo = 0.8f;
            alpha = 0.9f;
        } else {
            ops.push_back(
                Ring{place, Arc{1.0f, 0.04f, 0.4f * t + 0.9f * jf, TAU, 8, 0.4f, Taper::Flat}, 0.35f});
        }
        ops.push_back(Motes{{c, 1.4f * r, 0.7f * t, 50416 + index}, motes});
        // A repeating pulse, shifted by 0.37 per checkpoint. For j = 1 and t = 0.5 the sum is
        // 1.12, so f is 0.12, the radius 0.72 r and the strength 0.88 of halo. It fades out as f
        // nears 1, which hides the jump back.
        const float f = fraction(0.37f * jf + 1.5f * t);
        ops.push_back(Halo{c, r * (f + 0.6f), (1.0f - f) * halo});
        ops.push_back(Flush{{0.17254902f, 0.70980394f, 0.6666667f, alpha}});
    }
}

} // namespace

// Turns progress into an angle that opens fast and settles slowly: 0.5 gives 0.875 of a full turn.
// It expects k between 0 and 1.
float opening(float k) {
    const float rest = 1.0f - k;
    return (1.0f - rest * rest * rest) * TAU;
}

// Opens three rings one after another: the outer from k = 0, the middle from 0.2 and the inner
// from 0.4, all complete at k = 1. A ring that has not started is left out, so the result may be
// empty.
std::vector<Ring> portal_rings(Vector centre, float radius, float time, float k) {
    std::vector<Ring> rings;
    const Place place{centre, radius, time, 24738};
    const auto dashes = [](float open, float count) {
        // Rounds up to whole dashes, and the sweep is then built from that number, so dashes
        // appear one by one at constant length. At k = 0.1 the opening is 0.271 of a turn, 3.25 of
        // 12 dashes, hence 4.
        return static_cast<std::uint32_t>(std::clamp(std::ceil(open * count / TAU), 1.0f, count));
    };
    const float outer = opening(k);
    if (outer > epsilon) {
        const std::uint32_t n = dashes(outer, 12.0f);
        rings.push_back(
            {place, Arc{1.0f, 0.06f, 0.8f * time, float(n) * TAU / 12.0f, n, 0.55f, Taper::Flat}, 0.85f});
    }
    const float middle = opening(std::clamp((k - 0.2f) / 0.8f, 0.0f, 1.0f));
    if (middle > epsilon) {
        // This ring is solid, so it can use the exact angle, and it turns against the other two.
        rings.push_back({place, Arc{0.78f, 0.035f, 2.1f - 1.3f * time, middle, 1, 1.0f, Taper::Flat}, 0.85f});
    }
    const float inner = opening(std::clamp((k - 0.4f) / 0.6f, 0.0f, 1.0f));
    if (inner > epsilon) {
        const std::uint32_t n = dashes(inner, 6.0f);
        rings.push_back({place,
                         Arc{0.58f, 0.05f, 4.2f + 1.9f * time, float(n) * TAU / 6.0f, n, 0.4f, Taper::Ends},
                         0.85f});
    }
    return rings;
}

// The order of these calls is the painting order: previews lie under the portal, and the portal
// under the checkpoints.
std::vector<Op> plan(const run::Run &run, float s, float time, float course_time, Quality quality) {
    std::vector<Op> ops;
    plan_previews(ops, run, s, time);
    plan_portal(ops, run, s, time, course_time, quality);
    plan_checkpoints(ops, run, s, time);
    return ops;
}

void paint(pictor::Canvas &canvas, glyphweave::draw::Batch &batch, std::span<const Op> ops, Quality quality) {
    // Visiting requires a matching overload for each alternative of Op, so a new kind of op will
    // not compile until it is handled here. Most batch overloads only collect marks; Flush is the
    // one that puts them on the canvas.
    struct Painter {
        pictor::Canvas &canvas;
        glyphweave::draw::Batch &batch;
        Quality quality;

        void operator()(const Preview &o) const {
            pad_preview::draw(canvas, o.view, *o.layer, o.pad, o.nearness, o.time, quality);
        }
        void operator()(const Beam &o) const {
            portal::draw_beam(canvas, o.base, o.width, o.time, o.strength, o.colour);
        }
        void operator()(const Mana &o) const {
            glyphweave::draw::mana_field(canvas, o.place, o.colour, glyphweave::mana::Mana::spiral(o.level));
        }
        void operator()(const Strands &o) const {
            portal::draw_strands(canvas, o.centre, o.radius, o.width, o.time, o.count, o.colour);
        }
        void operator()(const Clear &) const { batch.clear(); }
        void operator()(const Halo &o) const { batch.halo(o.centre, o.radius, o.strength); }
        void operator()(const Ring &o) const { batch.ring(o.place, o.arc, o.level); }
        void operator()(const Ripples &o) const {
            batch.ripples(o.place, o.arc, o.count, o.period, o.inward);
        }
        void operator()(const Spiral &o) const {
            batch.spiral(o.place, o.mark, o.count, o.period, o.turns, o.inward);
        }
        void operator()(const Orbit &o) const { batch.orbit(o.place, o.mark, o.count, o.speed); }
        void operator()(const Motes &o) const { batch.motes(o.place, o.count); }
        void operator()(const Sparks &o) const { batch.sparks(o.place, o.count); }
        void operator()(const Flush &o) const { batch.flush(canvas, o.colour); }
    };
    const Painter painter{canvas, batch, quality};
    for (const Op &op : ops) {
        std::visit(painter, op);
    }
}

} // namespace zoomfray::fx::course

namespace zoomfray::fx {

void Fx::draw_course(pictor::Canvas &canvas, const run::Run &run, float s) const {
    // The borrowed batch is held until this function returns, so it covers the whole paint pass.
    // The ops point into run and are used up before that.
    const auto borrowed = batch.borrow();
    const std::vector<course::Op> ops = course::plan(run, s, time, course_time, effect_quality);
    course::paint(canvas, *borrowed, ops, effect_quality);
}

} // namespace zoomfray::fx
