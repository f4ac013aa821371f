// The batch's operations and its flush.
#include <glyphweave/draw.hpp>

#include <algorithm>
#include <cmath>

#include <glyphweave/constants.hpp>
#include <glyphweave/motion.hpp>
#include <glyphweave/particles.hpp>
#include <glyphweave/rays.hpp>

#include <tallyn/saturate.hpp>

namespace glyphweave::draw {

namespace {

using pictor::paint::Paint;

Vector placed(Vector p, const Place &place) {
    return {std::fma(p.x, place.size, place.centre.x), std::fma(p.y, place.size, place.centre.y)};
}

float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// fmod keeps the sign, so -0.25 gives -0.25 and the added 1 makes it 0.75.
float frac(float x) {
    const float f = std::fmod(x, 1.0f);
    return f < 0.0f ? f + 1.0f : f;
}

// Width profile that is 0 at both ends and 1 in the middle; the floor keeps pow away from a sine
// rounded below 0.
float ends(float t) {
    return std::pow(std::fmax(std::sin(PI * t), 0.0f), 0.75f);
}

constexpr std::size_t index_of(Layer layer) {
    return static_cast<std::size_t>(layer);
}
// The spark and level layers are reached by adding 0 to 3 to these indices, so each group of four
// must stay consecutive in the Layer enum.
constexpr std::size_t FIRST_SPARK = index_of(Layer::Spark0);
constexpr std::size_t FIRST_LEVEL = index_of(Layer::Level0);

} // namespace

std::size_t slot(float x) {
    // NaN stays NaN here (std::fmin would turn it into 1), so it lands in slot 0.
    const float capped = x < 1.0f ? x : (x >= 1.0f ? 1.0f : x);
    // Sorts a level into quarters: 0.3 gives floor(1.2) = 1, while 1 gives 4 and is held to the
    // last slot, 3.
    return std::min<std::size_t>(tallyn::saturating_cast<std::uint32_t>(std::floor(capped * 4.0f)), 3);
}

std::size_t spark_slot(float age_fraction) {
    return std::min<std::size_t>(
        tallyn::saturating_cast<std::uint32_t>(std::floor(clamp01(age_fraction) * 4.0f)), 3);
}

// Dot size over a spark's life: from 0.33 up to 1 at u = 0.15, down to 0.58 at 0.6, then to 0 at
// the end. The pieces meet at those values, so changing one constant means changing its neighbour
// too. For example, u = 0.8 gives 0.2 * 0.58 / 0.4 = 0.29.
float spark_envelope(float u) {
    if (!(u > 0.0f && u < 1.0f)) {
        return 0.0f;
    }
    if (u < 0.15f) {
        return u * 0.67f / 0.15f + 0.33f;
    }
    if (u < 0.6f) {
        return (u - 0.15f) * -0.42f / 0.45f + 1.0f;
    }
    return (1.0f - u) * 0.58f / 0.4f;
}

// Flushing does not empty the batch, so this must run between frames or the old shapes are drawn
// again. It resets the stroke width as well, which has to be set anew before lines are drawn.
void Batch::clear() {
    for (auto &layer : layers_) {
        layer = pictor::path::Path();
    }
    halos_.clear();
    stroke_width = 0.0f;
}

// Paints the collected layers in a fixed order, later fills over earlier ones: first the normally
// blended layers, then the glowing ones with additive blending. Shapes of a layer share one fill
// and one colour, whatever order they were added in.
void Batch::flush(pictor::Canvas &canvas, Color colour) {
    auto fill = [&](Layer layer, Color c) {
        auto &p = path(layer);
        if (!p.is_empty()) {
            canvas.fill_path(p, Paint::color(c));
        }
    };
    fill(Layer::Base, colour);
    if (auto &lines = path(Layer::Lines); !lines.is_empty()) {
        // After a clear the width is 0, so the lines then come out 1 wide.
        pictor::paint::StrokeSettings settings(std::max(stroke_width, 1.0f));
        settings.miter_limit = 10.0f;
        settings.start_cap = pictor::LineCap::Round;
        settings.end_cap = pictor::LineCap::Round;
        settings.line_join = pictor::LineJoin::Round;
        canvas.stroke_path(lines, Paint::color(with_alpha(colour, 0.9f)), settings);
    }
    fill(Layer::Light, brighten(colour, 0.35f));
    fill(Layer::Emblems, with_alpha(colour, 0.9f));
    fill(Layer::Soft, with_alpha(colour, 0.45f));
    fill(Layer::Pale, with_alpha(brighten(colour, 0.4f), 0.8f));
    canvas.save();
    // One, One adds the source to what is already there, so light brightens where layers overlap.
    // The save and restore around it keep this blending from leaking into the caller's later
    // drawing.
    canvas.set_composite_blend_factors(pictor::BlendFactor::One, pictor::BlendFactor::One);
    // Halos cannot share a fill as the other layers do, since each gradient is centred on its own
    // circle.
    for (const Halo &h : halos_) {
        pictor::path::Path circle;
        circle.ellipse(h.centre, Vector{h.radius, h.radius});
        canvas.fill_path(circle, glow_paint(h.centre, h.radius, with_alpha(colour, h.alpha)));
    }
    fill(Layer::Core, with_alpha(brighten(colour, 0.5f), 0.95f));
    for (std::size_t i = 0; i < 4; ++i) {
        // A slot is painted with the colour at the middle of its quarter, 0.125, 0.375, 0.625 or
        // 0.875, so four fills serve any number of sparks.
        fill(static_cast<Layer>(FIRST_SPARK + i),
             spark_color(colour, 0.125f + 0.25f * static_cast<float>(i)));
    }
    const Color level_colour = brighten(colour, 0.25f);
    for (std::size_t i = 0; i < 4; ++i) {
        // The exact level is lost here: a shape of level 0.3 went to slot 1 and is drawn at 0.375
        // of the colour's alpha.
        fill(static_cast<Layer>(FIRST_LEVEL + i),
             with_alpha(level_colour, 0.125f + 0.25f * static_cast<float>(i)));
    }
    canvas.restore();
}

void Batch::halo(Vector centre, float radius, float strength) {
    if (strength > 0.0f) {
        halos_.push_back({centre, radius, std::min(strength, 1.0f)});
    }
}

void Batch::ring(const Place &place, const arc::Arc &arc, float level) {
    if (level > 0.0f) {
        // The parameter `level` hides the member function of that name, hence `this->`.
        append_arc(this->level(slot(level)), place.centre, place.size, arc);
    }
}

void Batch::ripples(const Place &place, const arc::Arc &arc, std::uint32_t count, float period, bool inward) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto factors = arc::ripple(i, count, place.time, period, inward);
        if (!(factors.level > 0.0f)) {
            continue;
        }
        // Works on a copy, so that the factor of one ripple does not multiply into the next. The
        // width stays that of the given arc.
        arc::Arc ring = arc;
        ring.radius *= factors.radius;
        append_arc(level(slot(factors.level)), place.centre, place.size, ring);
    }
}

void Batch::shockwave(const Place &place, const arc::Arc &arc, float age, float life) {
    const auto factors = arc::shockwave(age, life);
    if (!factors || !(factors->level > 0.0f)) {
        return;
    }
    // Unlike a ripple, the wave also thins as it spreads, so radius and width are both scaled.
    arc::Arc ring = arc;
    ring.radius *= factors->radius;
    ring.width *= factors->width;
    append_arc(level(slot(factors->level)), place.centre, place.size, ring);
}

void Batch::rays(const Place &place, std::uint32_t count, float age, float life) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto ray = rays::ray(place.seed, i, count, age, life);
        if (!ray || !(ray->level > 0.0f)) {
            continue;
        }
        const auto kite = ray->outline();
        append_polygon(level(slot(ray->level)), kite, place.centre, place.size);
    }
}

// Widens an open line and adds it to one level layer. `outline_` is scratch storage that the
// stroke clears, so its content lasts just until the next call that uses it.
void Batch::append_stroked(std::span<const Vector> line, shape::HalfWidth half_width,
                           std::size_t level_slot) {
    shape::stroke(line, false, half_width, outline_);
    append_polygon(level(level_slot), outline_);
}

void Batch::bolt(const Place &place, Vector to, float jitter, float rate) {
    std::vector<Vector> line;
    // The bolt runs from the place's centre straight to `to`, which is therefore a canvas point
    // and not an offset in unit space.
    rays::bolt(place.seed, place.time, rate, place.centre, to, jitter, line);
    // Brightness drops from 1 to 0.4 over 1 / rate seconds and then jumps back. With rate 10 at
    // 0.05 s the fraction is 0.5, the intensity 0.7 and the slot 2.
    const float intensity = 1.0f - 0.6f * frac(rate * place.time);
    if (line.size() < 2 || !(intensity > 0.0f)) {
        return;
    }
    // The place's size serves as the bolt's full width here, not as a radius.
    const float w = place.size * 0.5f;
    // The floor of 0.3 keeps the tips from shrinking to points.
    append_stroked(
        line, [w](float t) { return w * std::fmax(ends(t), 0.3f); }, slot(intensity));
}

void Batch::wind(std::span<const Vector> points, float amplitude, float waves, std::uint32_t count,
                 float time, float width) {
    std::vector<Vector> line;
    const float w = width * 0.5f;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Spreads the ribbons evenly over one wave cycle, a quarter turn apart for four of them,
        // and shifts them all by 4 radians a second.
        const float phase = time * -4.0f + static_cast<float>(i) * TAU / static_cast<float>(count);
        motion::wind(points, amplitude, waves, phase, line);
        // Slot 3 is the strongest level layer.
        append_stroked(
            line, [w](float t) { return w * ends(t); }, 3);
    }
}

// The arms come in unit space and are placed, but `width` is not multiplied by the place's size:
// it is in canvas units.
void Batch::swirl(const Place &place, std::uint32_t count, float inner, float twist, float speed,
                  float width) {
    const float w = width * 0.5f;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto arm = motion::swirl(i, count, place.time, inner, twist, speed);
        for (Vector &p : arm) {
            p = placed(p, place);
        }
        append_stroked(
            arm, [w](float t) { return w * ends(t); }, 3);
    }
}

void Batch::spark_dot(const Place &place, Vector offset, float age_fraction) {
    // The peak radius is 0.06 of the place's size: at size 100 and age fraction 0.15 the dot has
    // radius 6.
    const float radius = spark_envelope(age_fraction) * place.size * 0.06f;
    if (radius > 0.0f) {
        path(static_cast<Layer>(FIRST_SPARK + spark_slot(age_fraction)))
            .ellipse(placed(offset, place), Vector{radius, radius});
    }
}

// Runs on the `age` passed in, not on the place's time, and adds nothing once the burst is over.
// The flash becomes a halo, which is painted before the sparks whatever the order here.
void Batch::burst(const Place &place, std::uint32_t count, float age) {
    if (!particles::burst_alive(age)) {
        return;
    }
    const float flash = particles::burst_flash(age);
    if (flash > 0.0f) {
        halo(place.centre, place.size * 0.6f, flash);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto spark = particles::burst_spark(place.seed, i, age);
        spark_dot(place, spark.offset, spark.progress);
    }
}

void Batch::sparks(const Place &place, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto spark = particles::spark(place.seed, i, place.time);
        spark_dot(place, spark.offset, spark.progress);
    }
}

void Batch::motes(const Place &place, std::uint32_t count) {
    append_motes(path(Layer::Soft), path(Layer::Pale), place, count);
}

// Shared loop of orbit, spiral and scatter: `motion` maps an index to a placement in unit space,
// which is scaled to the canvas and sorted by level. Marks without a positive level and size are
// skipped, NaN included.
template <class Motion>
void Batch::marks(const Place &place, const shape::Mark &mark, std::uint32_t count, Motion motion) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const motion::Placement p = motion(i);
        const float size = p.size * place.size;
        if (p.level > 0.0f && size > 0.0f) {
            append_mark(level(slot(p.level)), mark, placed(p.position, place), size, p.angle, outline_);
        }
    }
}

void Batch::orbit(const Place &place, const shape::Mark &mark, std::uint32_t count, float speed) {
    marks(place, mark, count,
          [&](std::uint32_t i) { return motion::orbit(place.seed, i, count, place.time, speed); });
}

void Batch::spiral(const Place &place, const shape::Mark &mark, std::uint32_t count, float period,
                   float turns, bool inward) {
    // Capturing by reference is fine because the loop calls the lambda before this function
    // returns.
    marks(place, mark, count, [&](std::uint32_t i) {
        return motion::spiral(place.seed, i, count, place.time, period, turns, inward);
    });
}

void Batch::scatter(const Place &place, const shape::Mark &mark, std::uint32_t count) {
    marks(place, mark, count, [&](std::uint32_t i) { return motion::scatter(place.seed, i, place.time); });
}

// Takes centre and size in canvas units directly, without a Place.
void Batch::emblem(Vector centre, float size, const emblem::Emblem &emblem, float progress) {
    append_emblem(path(Layer::Emblems), centre, size, emblem, progress);
}

} // namespace glyphweave::draw
