#pragma once
// The look of a world: theme colours, backdrops, sources and decor shapes.
#include <binpack/stream.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <quadrel/vector.hpp>
#include <tincture/color.hpp>
#include <variant>
#include <vector>
#include <zoomfray/world/curve.hpp>
#include <zoomfray/world/tint.hpp>
#include <zoomfray/world/view.hpp>

namespace pictor {
class Canvas;
}
namespace pictor::path::prepared {
class PreparedPath;
}

namespace zoomfray::world::scenery {

// How the inside of a shape is painted. Stored as a tag byte (1, 2, 3) and the colours; a
// directed gradient's direction byte follows its two colours and is kept whole (drawing uses
// its two low bits).
struct Fill {
    struct Color {
        tincture::Color color;
        friend bool operator==(const Color &, const Color &) = default;
    };
    struct Gradient {
        tincture::Color first;
        tincture::Color second;
        friend bool operator==(const Gradient &, const Gradient &) = default;
    };
    struct DirectedGradient {
        tincture::Color first;
        tincture::Color second;
        std::uint8_t direction = 0;
        friend bool operator==(const DirectedGradient &, const DirectedGradient &) = default;
    };

    std::variant<Color, Gradient, DirectedGradient> kind;

    friend bool operator==(const Fill &, const Fill &) = default;
};

// A stroke colour and its width in shape units.
struct Outline {
    tincture::Color color;
    float width = 0.0f;

    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<Outline> from_stream(binpack::Source &source);

    friend bool operator==(const Outline &, const Outline &) = default;
};

// Smallest x and y, largest x and y; +∞, +∞, −∞, −∞ when there is nothing to bound.
struct Extent {
    float min_x;
    float min_y;
    float max_x;
    float max_y;

    friend bool operator==(const Extent &, const Extent &) = default;
};

// The smallest and largest projection of a shape's points onto its gradient axis.
struct Span {
    float min;
    float max;

    friend bool operator==(const Span &, const Span &) = default;
};

// The cache of a shape's prepared canvas path, filled by the first draw that needs it.
// A copy starts empty, so a copied shape builds its own path.
class Retained {
public:
    Retained() = default;
    Retained(const Retained &) {}
    Retained(Retained &&) noexcept = default;
    Retained &operator=(const Retained &) {
        path.reset();
        return *this;
    }
    Retained &operator=(Retained &&) noexcept = default;
    ~Retained() = default;

    bool empty() const { return path == nullptr; }

    std::shared_ptr<pictor::path::prepared::PreparedPath> path;
};

// A scenery shape: its stored curve, fill and outline, and what drawing derives from them once.
class Shape {
public:
    // Flattens the curve with tolerance 1 and computes the bounds and the gradient span.
    Shape(curve::Curve curve, std::optional<Fill> fill, std::optional<Outline> outline);

    const curve::Curve &curve() const { return curve_; }
    const std::optional<Fill> &fill() const { return fill_; }
    const std::optional<Outline> &outline() const { return outline_; }

    // The flattened curve: at least the start point.
    const std::vector<quadrel::vector::Vector> &points() const { return points_; }
    // NaN coordinates ignored.
    const Extent &bounds() const { return bounds_; }
    // Along y, or for a directed gradient by direction mod 4: y, −x, −y, x. NaN ignored.
    const Span &gradient_span() const { return gradient_span_; }
    // Drawing fills the cache; nothing else about a shape changes after it is made.
    Retained &retained() const { return retained_; }

    // The flattened points as a canvas path, closed when the curve is; empty without points.
    pictor::path::prepared::PreparedPath path() const;
    // Draws the shape in its own units under the view transform, when its bounds (widened by the
    // outline) reach the visible part of the canvas; builds the cached path at the first such draw.
    void draw(pictor::Canvas &canvas, const view::ViewTransform &view, const Tint &tint) const;

    // The curve, the fill tag and colours, the optional outline.
    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<Shape> from_stream(binpack::Source &source);

    // The stored fields decide; everything else follows from them.
    friend bool operator==(const Shape &a, const Shape &b) {
        return a.curve_ == b.curve_ && a.fill_ == b.fill_ && a.outline_ == b.outline_;
    }

private:
    curve::Curve curve_;
    std::optional<Fill> fill_;
    std::optional<Outline> outline_;
    std::vector<quadrel::vector::Vector> points_;
    Extent bounds_;
    Span gradient_span_;
    mutable Retained retained_;
};

struct Theme {
    tincture::Color sky_top{100, 160, 220, 255};
    tincture::Color sky_bottom{220, 200, 170, 255};
    tincture::Color surface{60, 40, 30, 255};
    tincture::Color ground_top{120, 100, 70, 255};
    tincture::Color ground_bottom{120, 100, 70, 255};
    tincture::Color outline{60, 40, 30, 255};

    // The six colours in this order, 24 bytes.
    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<Theme> from_stream(binpack::Source &source);

    friend bool operator==(const Theme &, const Theme &) = default;
};

// Shapes drawn behind or in front of every ground layer at one parallax depth.
struct Backdrop {
    float depth = 0.0f;
    std::vector<Shape> shapes;

    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<Backdrop> from_stream(binpack::Source &source);

    friend bool operator==(const Backdrop &, const Backdrop &) = default;
};

// Kept and written back unchanged; nothing reads or draws it.
struct Source {
    std::uint8_t kind = 0;
    std::uint32_t value = 0; // bit for bit
    curve::Curve curve;

    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<Source> from_stream(binpack::Source &source);

    friend bool operator==(const Source &, const Source &) = default;
};

// A shape on a ground layer (a whole layer position) or between two (a fraction).
struct Decor {
    float layer;
    Shape shape;

    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<Decor> from_stream(binpack::Source &source);

    friend bool operator==(const Decor &, const Decor &) = default;
};

// The decor of files of versions 3 to 8, with a byte layer index.
struct LayeredDecor {
    std::uint8_t layer;
    Shape shape;

    static binpack::ReadResult<LayeredDecor> from_stream(binpack::Source &source);
    // The same shape at the layer position of the byte's value.
    Decor to_decor() &&;
};

// The view transform of a fractional layer position.
using LayerTransform = std::function<view::ViewTransform(float)>;

struct Scenery {
    Theme theme;
    std::vector<Backdrop> back;
    std::vector<Backdrop> front;
    std::vector<Source> sources;
    std::vector<Decor> decor;

    // The sky gradient over (0, 0)–(w, h) in canvas pixels, whatever transform is set.
    void draw_sky(pictor::Canvas &canvas, float width, float height) const;
    // The backdrops with parallax: depth c moves by c·(c + 1)/2 and scales by (c + 1)/2 of the view.
    void draw_back(pictor::Canvas &canvas, const view::ViewTransform &view) const;
    void draw_front(pictor::Canvas &canvas, const view::ViewTransform &view) const;
    // The decor on layer i, under that layer's transform and the depth tint of d.
    void draw_decor(pictor::Canvas &canvas, const view::ViewTransform &view, std::size_t layer,
                    float depth) const;
    // The decor strictly between layer i and i + 1, farther positions first, each at its own
    // transform and depth relative to the view's layer position.
    void draw_gap(pictor::Canvas &canvas, float layer, const LayerTransform &transform_of,
                  float view_position) const;

    // With float decor layer positions.
    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    // Version 9: float decor layer positions.
    static binpack::ReadResult<Scenery> from_stream(binpack::Source &source);
    // Versions 3 to 8: byte decor layer indices, turned into positions.
    static binpack::ReadResult<Scenery> layered_from_stream(binpack::Source &source);

    friend bool operator==(const Scenery &, const Scenery &) = default;
};

} // namespace zoomfray::world::scenery
