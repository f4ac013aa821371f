#pragma once
// Paints (colour, gradients, image patterns) and stroke settings.
#include <array>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include <pictor/color.hpp>
#include <pictor/image.hpp>
#include <pictor/render_target.hpp>

namespace pictor::paint {

using Point = std::array<float, 2>;

struct GradientStop {
    float offset = 0.0f;
    color::Color color;
};

// A stop list baked into a gradient texture, and the key of the gradient store.
struct MultiStopGradient {
    // Shared and never changed; in the order given.
    std::shared_ptr<const std::vector<GradientStop>> stops;
    // Applied to every stop's alpha when baking; alpha changes of the paint go here.
    float alpha = 1.0f;

    std::span<const GradientStop> stop_list() const;
    // (stop i, stop i + 1) with each alpha multiplied by `alpha`.
    std::vector<std::pair<GradientStop, GradientStop>> pairs() const;

    // Field by field under the IEEE total order: the stops (offset, r, g, b, a), their number, alpha.
    friend std::strong_ordering operator<=>(const MultiStopGradient &p, const MultiStopGradient &q);
    friend bool operator==(const MultiStopGradient &p, const MultiStopGradient &q) {
        return (p <=> q) == std::strong_ordering::equal;
    }
};

struct TwoColors {
    color::Color start;
    color::Color end;
};

struct GradientColors {
    std::variant<TwoColors, MultiStopGradient> colors;

    // None: opaque black twice; one: its colour twice; two spanning 0..1: two colours; else a stop list.
    static GradientColors from_stops(std::span<const GradientStop> stops);
    static GradientColors from_stops(std::initializer_list<GradientStop> stops) {
        return from_stops(std::span<const GradientStop>(stops.begin(), stops.size()));
    }
    const MultiStopGradient *multi_stop() const { return std::get_if<MultiStopGradient>(&colors); }
};

namespace flavor {
struct Color {
    color::Color color;
};
// The image's unit square maps onto origin + s·x_axis + t·y_axis in user space.
struct Image {
    image::ImageId image;
    Point origin{};
    Point x_axis{};
    Point y_axis{};
    color::Color tint;
};
struct LinearGradient {
    GradientColors colors;
    Point start{};
    Point end{};
};
struct RadialGradient {
    GradientColors colors;
    Point center{};
    float inner_radius = 0.0f;
    float outer_radius = 0.0f;
};
} // namespace flavor

struct PaintFlavor {
    std::variant<flavor::Color, flavor::Image, flavor::LinearGradient, flavor::RadialGradient> kind;

    // Alpha folding: a colour's alpha, an image's tint alpha, both colours of a two-colour gradient,
    // a stop list's alpha factor.
    void multiply_alpha(float k);
    const MultiStopGradient *multi_stop() const;
    const flavor::Image *image() const { return std::get_if<flavor::Image>(&kind); }
};

struct Paint {
    PaintFlavor kind;
    bool anti_alias = true;

    static Paint color(color::Color c);
    static Paint with_flavor(PaintFlavor kind);
    static Paint linear_gradient(Point start, Point end, color::Color start_color, color::Color end_color);
    static Paint radial_gradient(Point center, float inner_radius, float outer_radius,
                                 color::Color inner_color, color::Color outer_color);
    static Paint linear_gradient_stops(Point start, Point end, std::span<const GradientStop> stops);
    static Paint radial_gradient_stops(Point center, float inner_radius, float outer_radius,
                                       std::span<const GradientStop> stops);
    // x_axis = (cos·w, sin·w), y_axis = (−sin·h, cos·h).
    static Paint image_tint(image::ImageId image, Point origin, Point size, float angle, color::Color tint);
    static Paint image_grid_tint(image::ImageId image, Point origin, Point x_axis, Point y_axis,
                                 color::Color tint);

    // Becomes a colour paint; keeps anti_alias.
    void set_color(color::Color c);
};

struct StrokeSettings {
    std::vector<float> dashes;
    float miter_limit = 10.0f;
    float line_width = 1.0f;
    float dash_offset = 0.0f;
    bool stencil_strokes = true;
    LineCap start_cap = LineCap::Butt;
    LineCap end_cap = LineCap::Butt;
    LineJoin line_join = LineJoin::Miter;

    explicit StrokeSettings(float line_width) : line_width(line_width) {}
    // Replaces the dash lengths, reusing the list's storage.
    StrokeSettings &with_dash(std::span<const float> lengths);
};

} // namespace pictor::paint
