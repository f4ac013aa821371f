/*
 * Holds the groundwork for the painting steps. cast_of reads a character's attack and works out
 * the spell kind, phase and progress. The painter keeps one batch per colour, hands it to the
 * steps on request and flushes the ones used in this frame. tail and the rune outlines are shared
 * shapes, and world points become screen points through at.
 */
#include <zoomfray/fx/magic/paint.hpp>

#include <algorithm>

#include <glyphweave/motion.hpp>
#include <glyphweave/shape.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/shape.hpp>

namespace zoomfray::fx::magic::paint {

namespace {

// Keeps the divisions in cast_of finite when a phase has length 0.
float at_least_epsilon(float v) {
    return std::max(v, 1.1920929e-7f);
}

// NaN fails the comparison and gives 0.
float clamp01(float v) {
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

// Appends the outline to the level layer of `level` when it is lit and has more than `minimum` points.
void append_lit(glyphweave::draw::Batch &batch, const std::vector<Vector> &outline, float level,
                std::size_t minimum) {
    if (level > 0.0f && outline.size() > minimum) {
        glyphweave::draw::append_polygon(batch.level(glyphweave::draw::slot(level)), outline);
    }
}

// Six glyphs, each a list of polylines with coordinates from -1 to 1 and y pointing down. The
// fifth repeats its first point to close the triangle.
const std::array<std::vector<std::vector<Vector>>, 6> RUNES{{
    {{{0, 1}, {0, -1}}, {{0, -0.2f}, {0.6f, -0.8f}}, {{0, 0.3f}, {0.6f, -0.3f}}},
    {{{-0.5f, 1}, {0, -1}, {0.5f, 1}}, {{-0.3f, 0.2f}, {0.3f, 0.2f}}},
    {{{0, 1}, {0, -1}}, {{-0.6f, -0.4f}, {0, 0.1f}, {0.6f, -0.4f}}},
    {{{-0.5f, -1}, {0.5f, 0}, {-0.5f, 1}}, {{0, -0.8f}, {0, 0.8f}}},
    {{{-0.6f, 0.8f}, {0, -1}, {0.6f, 0.8f}, {-0.6f, 0.8f}}},
    {{{-0.5f, -1}, {-0.5f, 1}}, {{0.5f, -1}, {0.5f, 1}}, {{-0.5f, -0.4f}, {0.5f, 0.4f}}},
}};

} // namespace

std::optional<Cast> cast_of(const character::Character &character, const Caster &caster) {
    const std::optional<character::animator::AttackState> attack = character.attack_state();
    if (!attack) {
        return std::nullopt;
    }
    const auto key = static_cast<std::uint8_t>(attack->key);
    const combat::special::SpecialMove *move = caster.special.move_of(key);
    // The range test must pass before key - 8 is used as an index into PHASES.
    if (key < 8 || key > 11 || move == nullptr) {
        return std::nullopt;
    }
    const float e = attack->time;
    const float t0 = character.animator.windup;
    const float t1 = character.animator.active;
    const Phases &lengths = PHASES[key - 8];
    // The animator's windup and active times choose the phase, while these scaled lengths measure
    // progress within it. With a 0.2 and b 0.1, an active attack at time 0.25 is at progress 0.5.
    // Where the two timings differ, clamp01 holds progress between 0 and 1.
    const float a = lengths.windup * caster.scale;
    const float b = lengths.active * caster.scale;
    const float c = lengths.recovery * caster.scale;
    Cast cast;
    cast.kind = kind_of(key, combat::special::tag(*move));
    cast.reverse = attack->side != character.facing_side();
    if (e < t0) {
        cast.phase = CastPhase::Windup;
        cast.progress = clamp01(e / at_least_epsilon(a));
    } else if (e < t0 + t1) {
        cast.phase = CastPhase::Active;
        cast.progress = clamp01((e - a) / at_least_epsilon(b));
    } else {
        cast.phase = CastPhase::Recovery;
        cast.progress = clamp01((e - a - b) / at_least_epsilon(c));
    }
    return cast;
}

Color spell_color(Color colour) {
    // Moves a channel 18 percent of the way to 1: 0.5 becomes 0.59 and 1 stays 1. The alpha given
    // is dropped for 1.
    const auto toward = [](float x) { return std::fma(1.0f - x, 0.18f, x); };
    return {toward(colour.r), toward(colour.g), toward(colour.b), 1.0f};
}

std::span<const std::vector<Vector>> rune(std::size_t glyph) {
    return RUNES[glyph % RUNES.size()];
}

void tail(glyphweave::draw::Batch &batch, std::span<const Vector> points, float width, float level,
          std::vector<Vector> &outline) {
    // Two strokes along the same points: a wide dim one, then a core of 0.38 the width at full
    // level. The outline buffer is overwritten by each stroke, so it must be appended before the
    // next.
    for (const auto &[k, lit] : {std::pair{1.0f, 0.35f * level}, std::pair{0.38f, level}}) {
        const float w = width * k;
        const auto half = [w](float t) { return glyphweave::motion::trail_half(t, w); };
        glyphweave::shape::stroke(points, false, half, outline);
        append_lit(batch, outline, lit, 2);
    }
}

Painter::Painter(std::vector<PaintBatch> &batches, const kinema::transform::Transform &view, float time,
                 Quality quality)
    : batches(batches), view(view), zoom(shape::view_scale(view)), time(time), quality(quality) {}

// Colours must match exactly to share a batch. Adding a new colour may move the list in memory, so
// a reference returned earlier must not be used after asking for another colour.
glyphweave::draw::Batch &Painter::batch(Color colour) {
    for (PaintBatch &entry : batches) {
        const Color &c = entry.color;
        if (c.r == colour.r && c.g == colour.g && c.b == colour.b && c.a == colour.a) {
            entry.used = true;
            return entry.batch;
        }
    }
    batches.push_back({colour, glyphweave::draw::Batch{}, true});
    return batches.back().batch;
}

// Colours are drawn in the order in which they entered the list, not in the order used this frame.
void Painter::flush(pictor::Canvas &canvas) {
    for (PaintBatch &entry : batches) {
        if (entry.used) {
            entry.batch.flush(canvas, entry.color);
        }
    }
}

Vector Painter::at(Vector world) const {
    return shape::screen(view, world);
}

void Painter::halo(glyphweave::draw::Batch &batch, Vector centre, float radius, float strength) const {
    shape::halo(batch, quality, centre, radius, strength);
}

} // namespace zoomfray::fx::magic::paint
