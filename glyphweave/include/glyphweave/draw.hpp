#pragma once
// The magic batch: effect operations append their shapes to fifteen layer paths (and halos to a list);
// one flush paints each layer once in a fixed order from a single colour. Also the colour helpers and
// path appenders that effect drawing shares.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glyphweave/arc.hpp>
#include <glyphweave/emblem.hpp>
#include <glyphweave/mana.hpp>
#include <glyphweave/shape.hpp>
#include <pictor/canvas.hpp>
#include <pictor/color.hpp>
#include <pictor/paint.hpp>
#include <pictor/path/path.hpp>
#include <quadrel/vector.hpp>

namespace glyphweave::draw {

using pictor::color::Color;
using quadrel::vector::Vector;

// Where and when one operation draws: unit-space geometry is placed at centre + p × size.
struct Place {
    Vector centre;     // canvas coordinates (a bolt's start point)
    float size = 1.0f; // canvas units per unit (a bolt's line width)
    float time = 0.0f; // seconds
    std::uint32_t seed = 0;
};

// The fifteen layers, in storage order; the flush order is another (see Batch::flush).
enum class Layer : std::uint8_t {
    Base,
    Core,
    Lines,
    Light,
    Soft,
    Pale,
    Spark0,
    Spark1,
    Spark2,
    Spark3,
    Emblems,
    Level0,
    Level1,
    Level2,
    Level3,
};
inline constexpr std::size_t LAYER_COUNT = 15;

struct Halo {
    Vector centre;
    float radius = 0.0f;
    float alpha = 0.0f;
};

// The level layer of an intensity x > 0 (0..3); saturating, so a NaN or negative product gives 0.
std::size_t slot(float x);
// The spark layer of an age fraction (0..3).
std::size_t spark_slot(float age_fraction);
// The size factor of a spark at age fraction u: a third at birth, full at 0.15, 0 at 1 and outside.
float spark_envelope(float u);

class Batch {
public:
    Batch() = default;

    // Empties the layers (new paths) and the halo list (keeping its storage); stroke width back to 0.
    void clear();
    // Paints the batch; it is left as it was.
    void flush(pictor::Canvas &canvas, Color colour);

    void halo(Vector centre, float radius, float strength);
    void ring(const Place &place, const arc::Arc &arc, float level);
    void ripples(const Place &place, const arc::Arc &arc, std::uint32_t count, float period, bool inward);
    void shockwave(const Place &place, const arc::Arc &arc, float age, float life);
    void rays(const Place &place, std::uint32_t count, float age, float life);
    void bolt(const Place &place, Vector to, float jitter, float rate);
    void wind(std::span<const Vector> points, float amplitude, float waves, std::uint32_t count, float time,
              float width);
    void swirl(const Place &place, std::uint32_t count, float inner, float twist, float speed, float width);
    void burst(const Place &place, std::uint32_t count, float age);
    void sparks(const Place &place, std::uint32_t count);
    void motes(const Place &place, std::uint32_t count);
    void orbit(const Place &place, const shape::Mark &mark, std::uint32_t count, float speed);
    void spiral(const Place &place, const shape::Mark &mark, std::uint32_t count, float period, float turns,
                bool inward);
    void scatter(const Place &place, const shape::Mark &mark, std::uint32_t count);
    void emblem(Vector centre, float size, const emblem::Emblem &emblem, float progress);

    // The layer paths, for callers that add their own shapes (spell tails go to the levels).
    pictor::path::Path &path(Layer layer) { return layers_[static_cast<std::size_t>(layer)]; }
    const pictor::path::Path &path(Layer layer) const { return layers_[static_cast<std::size_t>(layer)]; }
    pictor::path::Path &level(std::size_t index) { return path(static_cast<Layer>(11 + index)); }
    const std::vector<Halo> &halos() const { return halos_; }
    std::size_t halo_capacity() const { return halos_.capacity(); }
    float stroke_width = 0.0f; // line width of the `lines` layer (the flush strokes at least 1)

private:
    void append_stroked(std::span<const Vector> line, shape::HalfWidth half_width, std::size_t level_slot);
    template <class Motion>
    void marks(const Place &place, const shape::Mark &mark, std::uint32_t count, Motion motion);
    void spark_dot(const Place &place, Vector offset, float age_fraction);

    std::array<pictor::path::Path, LAYER_COUNT> layers_;
    std::vector<Halo> halos_;
    std::vector<Vector> outline_; // scratch for stroked and mark outlines
};

// Colours.
Color with_alpha(Color colour, float a);
Color brighten(Color colour, float k);
Color spark_color(Color colour, float t);

// Paints.
pictor::paint::Paint glow_paint(Vector centre, float radius, Color colour);
// A disc solid to just past half its radius, fading out at 1.05 × radius.
pictor::paint::Paint faded(Vector centre, float radius, Color colour);

// Path appenders.
void append_polygon(pictor::path::Path &path, std::span<const Vector> points);
// The unit-space form: each point placed at centre + p × size.
void append_polygon(pictor::path::Path &path, std::span<const Vector> points, Vector centre, float size);
// A closed smooth curve through the midpoints of the polygon's edges.
void append_smooth(pictor::path::Path &path, std::span<const Vector> points);
void append_arc(pictor::path::Path &path, Vector centre, float size, const arc::Arc &arc);
// Nothing for a size of 0 or less or NaN; a circle mark is a path ellipse.
void append_mark(pictor::path::Path &path, const shape::Mark &mark, Vector centre, float size, float angle,
                 std::vector<Vector> &outline);
void append_motes(pictor::path::Path &dim, pictor::path::Path &bright, const Place &place,
                  std::uint32_t count);
void append_emblem(pictor::path::Path &path, Vector centre, float size, const emblem::Emblem &emblem,
                   float progress);

// The mana field's three layer presets, drawn in this order.
inline constexpr std::array<mana::StreakLayer, 3> MANA_LAYERS{{
    {7,
     0.4f,
     0.22f,
     0.22f,
     0,
     0.0f,
     {0.4f, 0.8f},
     {0.022f, 0.038f},
     {0.006f, 0.014f},
     {0.035f, 0.06f},
     {0.4f, 0.6f}},
    {12,
     1.3f,
     0.5f,
     1.0f,
     3,
     0.1f,
     {0.25f, 0.6f},
     {0.035f, 0.06f},
     {0.003f, 0.01f},
     {0.01f, 0.02f},
     {0.17f, 0.45f}},
    {7,
     2.2f,
     0.85f,
     1.0f,
     3,
     0.35f,
     {0.35f, 0.65f},
     {0.05f, 0.072f},
     {0.005f, 0.011f},
     {0.005f, 0.01f},
     {0.11f, 0.39f}},
}};

// Appends one layer's streak outlines to `body` and its beads to `core`; nothing for a layer above 2.
void append_mana_layer(pictor::path::Path &body, pictor::path::Path &core, const Place &place,
                       mana::Mana mana, std::uint32_t layer_index);
// Draws the three layers, each with a body fill and an additive bead fill, faded toward the disc's rim.
void mana_field(pictor::Canvas &canvas, const Place &place, Color colour, mana::Mana mana);

} // namespace glyphweave::draw
