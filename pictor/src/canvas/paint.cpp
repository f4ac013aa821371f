/*
 * Builds paints from colours, gradients and images, and gives multi-stop gradients an order by
 * value. Every gradient made from stops goes through from_stops, which picks the plain two-colour
 * form where that is enough and a shared stop list otherwise. A fade applied later through
 * multiply_alpha changes a factor next to that list, not the list itself. pairs applies the factor
 * to copies of the stops, and the comparison takes it in last.
 */
#include <pictor/paint.hpp>

#include <bit>
#include <cmath>

namespace pictor::paint {

namespace {

// IEEE total order of f32 as a signed integer key.
std::int32_t total_order_key(float v) {
    std::int32_t bits = std::bit_cast<std::int32_t>(v);
    // For a negative value the mask is 0x7fffffff, which flips all bits but the sign, so larger
    // magnitudes sort lower; for others it is 0. Thus -2.0 comes before -1.0, and -0.0 becomes -1,
    // just below the 0 of +0.0.
    bits ^= static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 31) >> 1);
    return bits;
}

std::strong_ordering total_cmp(float p, float q) {
    return total_order_key(p) <=> total_order_key(q);
}

// Static, so that a span over it stays valid after stop_list returns.
const std::vector<GradientStop> &no_stops() {
    static const std::vector<GradientStop> empty;
    return empty;
}

} // namespace

std::span<const GradientStop> MultiStopGradient::stop_list() const {
    return stops ? *stops : no_stops();
}

// Neighbouring stops, each with the gradient's alpha multiplied in: three stops give two pairs,
// fewer than two give none.
std::vector<std::pair<GradientStop, GradientStop>> MultiStopGradient::pairs() const {
    std::vector<std::pair<GradientStop, GradientStop>> out;
    const auto list = stop_list();
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        GradientStop from = list[i];
        GradientStop to = list[i + 1];
        from.color.a *= alpha;
        to.color.a *= alpha;
        out.emplace_back(from, to);
    }
    return out;
}

// Compares the contents of the stop lists, not their pointers, so gradients built separately from
// equal stops are equal. The first differing float decides, then the shorter list, then alpha. The
// total order keeps this consistent even with NaN, which plain < would not.
std::strong_ordering operator<=>(const MultiStopGradient &p, const MultiStopGradient &q) {
    const auto ps = p.stop_list();
    const auto qs = q.stop_list();
    const std::size_t common = ps.size() < qs.size() ? ps.size() : qs.size();
    for (std::size_t i = 0; i < common; ++i) {
        const GradientStop &a = ps[i];
        const GradientStop &b = qs[i];
        for (const auto &[x, y] :
             {std::pair{a.offset, b.offset}, std::pair{a.color.r, b.color.r}, std::pair{a.color.g, b.color.g},
              std::pair{a.color.b, b.color.b}, std::pair{a.color.a, b.color.a}}) {
            if (const auto c = total_cmp(x, y); c != std::strong_ordering::equal) {
                return c;
            }
        }
    }
    if (const auto c = ps.size() <=> qs.size(); c != std::strong_ordering::equal) {
        return c;
    }
    return total_cmp(p.alpha, q.alpha);
}

GradientColors GradientColors::from_stops(std::span<const GradientStop> stops) {
    if (stops.empty()) {
        return {TwoColors{color::Color::black(), color::Color::black()}};
    }
    if (stops.size() == 1) {
        return {TwoColors{stops[0].color, stops[0].color}};
    }
    // Two stops become plain colours only if they span 0 to 1. Offsets 0.2 and 1 keep the list,
    // since the lead-in before 0.2 would otherwise be lost.
    if (stops.size() == 2 && stops[0].offset <= 0.0f && stops[1].offset >= 1.0f) {
        return {TwoColors{stops[0].color, stops[1].color}};
    }
    return {MultiStopGradient{std::make_shared<const std::vector<GradientStop>>(stops.begin(), stops.end()),
                              1.0f}};
}

void PaintFlavor::multiply_alpha(float k) {
    auto fold = [k](GradientColors &colors) {
        if (auto *two = std::get_if<TwoColors>(&colors.colors)) {
            two->start.a *= k;
            two->end.a *= k;
        } else if (auto *multi = std::get_if<MultiStopGradient>(&colors.colors)) {
            // The stop list may be shared with other paints, so only this gradient's factor
            // changes; two calls with 0.5 take it from 1 to 0.25.
            multi->alpha *= k;
        }
    };
    if (auto *c = std::get_if<flavor::Color>(&kind)) {
        c->color.a *= k;
    } else if (auto *image = std::get_if<flavor::Image>(&kind)) {
        image->tint.a *= k;
    } else if (auto *linear = std::get_if<flavor::LinearGradient>(&kind)) {
        fold(linear->colors);
    } else if (auto *radial = std::get_if<flavor::RadialGradient>(&kind)) {
        fold(radial->colors);
    }
}

const MultiStopGradient *PaintFlavor::multi_stop() const {
    if (const auto *linear = std::get_if<flavor::LinearGradient>(&kind)) {
        return linear->colors.multi_stop();
    }
    if (const auto *radial = std::get_if<flavor::RadialGradient>(&kind)) {
        return radial->colors.multi_stop();
    }
    return nullptr;
}

Paint Paint::color(color::Color c) {
    return {PaintFlavor{flavor::Color{c}}, true};
}

Paint Paint::with_flavor(PaintFlavor kind) {
    return {std::move(kind), true};
}

Paint Paint::linear_gradient(Point start, Point end, color::Color start_color, color::Color end_color) {
    return {PaintFlavor{flavor::LinearGradient{{TwoColors{start_color, end_color}}, start, end}}, true};
}

Paint Paint::radial_gradient(Point center, float inner_radius, float outer_radius, color::Color inner_color,
                             color::Color outer_color) {
    return {PaintFlavor{flavor::RadialGradient{
                {TwoColors{inner_color, outer_color}}, center, inner_radius, outer_radius}},
            true};
}

Paint Paint::linear_gradient_stops(Point start, Point end, std::span<const GradientStop> stops) {
    return {PaintFlavor{flavor::LinearGradient{GradientColors::from_stops(stops), start, end}}, true};
}

Paint Paint::radial_gradient_stops(Point center, float inner_radius, float outer_radius,
                                   std::span<const GradientStop> stops) {
    return {PaintFlavor{flavor::RadialGradient{GradientColors::from_stops(stops), center, inner_radius,
                                               outer_radius}},
            true};
}

// Turns the image's two edges by angle about origin. A size of 4 by 2 and a quarter turn give the
// axes (0, 4) and (-2, 0), up to rounding.
Paint Paint::image_tint(image::ImageId image, Point origin, Point size, float angle, color::Color tint) {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    return {PaintFlavor{
                flavor::Image{image, origin, {c * size[0], s * size[0]}, {-s * size[1], c * size[1]}, tint}},
            true};
}

Paint Paint::image_grid_tint(image::ImageId image, Point origin, Point x_axis, Point y_axis,
                             color::Color tint) {
    return {PaintFlavor{flavor::Image{image, origin, x_axis, y_axis, tint}}, true};
}

// Replaces whatever the paint held, so a gradient or image is dropped.
void Paint::set_color(color::Color c) {
    kind.kind = flavor::Color{c};
}

StrokeSettings &StrokeSettings::with_dash(std::span<const float> lengths) {
    dashes.assign(lengths.begin(), lengths.end());
    return *this;
}

} // namespace pictor::paint
