/*
 * Reads and writes the scenery of a world: theme colours, back and front backdrops, sources and
 * decor. Writers put fields in a fixed order that the readers follow. A shape's reader takes the
 * curve, fill and outline, charges the curve to a PointBudget, and only then builds the Shape,
 * whose constructor flattens the curve and measures it for drawing. Each of Scenery's two readers
 * passes one budget through all its backdrops and decor; they differ in whether a decor's layer is
 * stored as a float or a byte. A failed read ends the whole read with its error.
 */
#include "records.hpp"
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <zoomfray/world/scenery.hpp>

namespace zoomfray::world::scenery {

using binpack::ReadResult;
using binpack::Sink;
using binpack::WriteResult;
using quadrel::vector::Vector;
using records::read_color;
using records::write;
using records::write_color;
using records::write_list;
using Stream = binpack::Source;

namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

// These numbers are part of the stream format, so changing one breaks data already written.
// read_fill refuses anything above directed_tag, which must therefore stay the highest.
enum FillTag : std::uint8_t { no_fill = 0, color_tag = 1, gradient_tag = 2, directed_tag = 3 };

// The coordinate a gradient runs along.
float project(Vector p, const std::optional<Fill> &fill) {
    // Each direction is projected so that values grow from the first colour to the second: with
    // direction 1, points at x 10 and 30 give -10 and -30, so the span starts at the larger x.
    // Directions wrap at 4, so 5 acts as 1. Without a directed gradient the axis is y.
    if (fill) {
        if (const auto *directed = std::get_if<Fill::DirectedGradient>(&fill->kind)) {
            switch (directed->direction % 4) {
            case 1:
                return -p.x;
            case 2:
                return -p.y;
            case 3:
                return p.x;
            default:
                return p.y;
            }
        }
    }
    return p.y;
}

void fold(float value, float &min, float &max) {
    // A NaN coordinate is left out of the range, while the point's other coordinate still counts.
    if (std::isnan(value)) {
        return;
    }
    min = std::fmin(min, value);
    max = std::fmax(max, value);
}

WriteResult write_fill(const std::optional<Fill> &fill, Sink &sink) {
    if (!fill) {
        return write(static_cast<std::uint8_t>(no_fill), sink);
    }
    if (const auto *color = std::get_if<Fill::Color>(&fill->kind)) {
        ZF_WRITE(write(static_cast<std::uint8_t>(color_tag), sink));
        return write_color(color->color, sink);
    }
    if (const auto *gradient = std::get_if<Fill::Gradient>(&fill->kind)) {
        ZF_WRITE(write(static_cast<std::uint8_t>(gradient_tag), sink));
        ZF_WRITE(write_color(gradient->first, sink));
        return write_color(gradient->second, sink);
    }
    // The last alternative is taken without a test; a new kind of fill added to the variant would
    // throw here until it gets its own branch.
    const auto &directed = std::get<Fill::DirectedGradient>(fill->kind);
    ZF_WRITE(write(static_cast<std::uint8_t>(directed_tag), sink));
    ZF_WRITE(write_color(directed.first, sink));
    ZF_WRITE(write_color(directed.second, sink));
    return write(directed.direction, sink);
}

ReadResult<std::optional<Fill>> read_fill(Stream &source) {
    ZF_READ(tag, std::uint8_t, source);
    if (tag > directed_tag) {
        return std::unexpected(binpack::Error::invalid_data(fmt::format("unknown fill {}", tag)));
    }
    if (tag == no_fill) {
        return std::optional<Fill>{};
    }
    // The tags left here, 1 to 3, all start with one colour; 2 and 3 add a second, and 3 adds a
    // direction. A solid fill must return before the second read, or it would consume bytes of the
    // outline that follows.
    auto first = read_color(source);
    if (!first) {
        return std::unexpected(std::move(first.error()));
    }
    if (tag == color_tag) {
        return Fill{Fill::Color{*first}};
    }
    auto second = read_color(source);
    if (!second) {
        return std::unexpected(std::move(second.error()));
    }
    if (tag == gradient_tag) {
        return Fill{Fill::Gradient{*first, *second}};
    }
    ZF_READ(direction, std::uint8_t, source);
    return Fill{Fill::DirectedGradient{*first, *second, direction}};
}

// Shapes are flattened as they are read. No level comes near this many points (32 MB of them);
// refusing more keeps a small hostile file of huge arcs from demanding gigabytes.
constexpr std::size_t max_scenery_points = std::size_t{1} << 22;

// The points the shapes read so far may still add.
class PointBudget {
public:
    bool take(const curve::Curve &curve) {
        const std::size_t wanted = curve.path.point_bound(1.0f);
        // Comparing before subtracting keeps the unsigned left_ from wrapping. With 100 left, a
        // curve wanting 150 is refused and the 100 stay available.
        if (wanted > left_) {
            return false;
        }
        left_ -= wanted;
        return true;
    }

private:
    std::size_t left_ = max_scenery_points;
};

binpack::Error too_many_points() {
    return binpack::Error::invalid_data(
        fmt::format("scenery curves flatten to more than {} points", max_scenery_points));
}

ReadResult<Shape> read_shape(Stream &source, PointBudget &budget) {
    ZF_READ(curve, curve::Curve, source);
    auto fill = read_fill(source);
    if (!fill) {
        return std::unexpected(std::move(fill.error()));
    }
    ZF_READ(outline, std::optional<Outline>, source);
    // This has to come before the Shape is built, since its constructor does the flattening that
    // the budget limits.
    if (!budget.take(curve)) {
        return std::unexpected(too_many_points());
    }
    return Shape(std::move(curve), std::move(*fill), outline);
}

// A count, then that many elements read by read_one; storage grows only with what was read.
template <class T, class ReadOne> ReadResult<std::vector<T>> read_list(Stream &source, ReadOne read_one) {
    auto count = binpack::default_settings::PortableSettings::size_from_stream(source);
    if (!count) {
        return std::unexpected(std::move(count.error()));
    }
    std::vector<T> items;
    for (std::size_t i = 0; i < *count; ++i) {
        auto item = read_one(source);
        if (!item) {
            return std::unexpected(std::move(item.error()));
        }
        items.push_back(std::move(*item));
    }
    return items;
}

ReadResult<Backdrop> read_backdrop(Stream &source, PointBudget &budget) {
    ZF_READ(depth, float, source);
    // The budget is captured by reference, so each shape lowers what is left for the next one and
    // for later backdrops.
    auto shapes = read_list<Shape>(source, [&](Stream &s) { return read_shape(s, budget); });
    if (!shapes) {
        return std::unexpected(std::move(shapes.error()));
    }
    return Backdrop{depth, std::move(*shapes)};
}

ReadResult<Decor> read_decor(Stream &source, PointBudget &budget) {
    ZF_READ(layer, float, source);
    auto shape = read_shape(source, budget);
    if (!shape) {
        return std::unexpected(std::move(shape.error()));
    }
    return Decor{layer, std::move(*shape)};
}

ReadResult<LayeredDecor> read_layered_decor(Stream &source, PointBudget &budget) {
    ZF_READ(layer, std::uint8_t, source);
    auto shape = read_shape(source, budget);
    if (!shape) {
        return std::unexpected(std::move(shape.error()));
    }
    return LayeredDecor{layer, std::move(*shape)};
}

} // namespace

// points_ is built from curve_ because the parameter has been moved from, so the class must
// declare curve_ before points_. The ranges start inverted so that the first point sets both ends:
// (3, 5) makes min_x and max_x both 3. With no points they stay inverted.
Shape::Shape(curve::Curve curve, std::optional<Fill> fill, std::optional<Outline> outline)
    : curve_(std::move(curve)), fill_(std::move(fill)), outline_(std::move(outline)),
      points_(curve_.flatten(1.0f)), bounds_{infinity, infinity, -infinity, -infinity}, gradient_span_{
                                                                                            infinity,
                                                                                            -infinity} {
    for (const Vector p : points_) {
        fold(project(p, fill_), gradient_span_.min, gradient_span_.max);
        fold(p.x, bounds_.min_x, bounds_.max_x);
        fold(p.y, bounds_.min_y, bounds_.max_y);
    }
}

// The points, bounds and gradient span are not written, as the constructor works them out again
// from the curve and fill.
WriteResult Shape::to_stream(Sink &sink) const {
    ZF_WRITE(write(curve_, sink));
    ZF_WRITE(write_fill(fill_, sink));
    return write(outline_, sink);
}

ReadResult<Shape> Shape::from_stream(Stream &source) {
    // A shape read on its own gets a full budget. Scenery's readers go through read_shape instead,
    // so the count is not reset for each shape.
    PointBudget budget;
    return read_shape(source, budget);
}

WriteResult Outline::to_stream(Sink &sink) const {
    ZF_WRITE(write_color(color, sink));
    return write(width, sink);
}

ReadResult<Outline> Outline::from_stream(Stream &source) {
    auto color = read_color(source);
    if (!color) {
        return std::unexpected(std::move(color.error()));
    }
    ZF_READ(width, float, source);
    return Outline{*color, width};
}

WriteResult Theme::to_stream(Sink &sink) const {
    // This order is the stream layout and must match the pointer list in from_stream; swapping two
    // entries in just one of them would exchange those colours without an error.
    for (const tincture::Color color : {sky_top, sky_bottom, surface, ground_top, ground_bottom, outline}) {
        ZF_WRITE(write_color(color, sink));
    }
    return {};
}

ReadResult<Theme> Theme::from_stream(Stream &source) {
    Theme theme;
    for (tincture::Color *color : {&theme.sky_top, &theme.sky_bottom, &theme.surface, &theme.ground_top,
                                   &theme.ground_bottom, &theme.outline}) {
        auto read = read_color(source);
        if (!read) {
            return std::unexpected(std::move(read.error()));
        }
        *color = *read;
    }
    return theme;
}

WriteResult Backdrop::to_stream(Sink &sink) const {
    ZF_WRITE(write(depth, sink));
    return write_list(shapes, sink);
}

ReadResult<Backdrop> Backdrop::from_stream(Stream &source) {
    PointBudget budget;
    return read_backdrop(source, budget);
}

WriteResult Source::to_stream(Sink &sink) const {
    ZF_WRITE(write(kind, sink));
    ZF_WRITE(write(value, sink));
    return write(curve, sink);
}

// The curve is kept as a curve and not flattened here, so no budget is charged for it.
ReadResult<Source> Source::from_stream(Stream &source) {
    ZF_READ(kind, std::uint8_t, source);
    ZF_READ(value, std::uint32_t, source);
    ZF_READ(curve, curve::Curve, source);
    return Source{kind, value, std::move(curve)};
}

WriteResult Decor::to_stream(Sink &sink) const {
    ZF_WRITE(write(layer, sink));
    return write(shape, sink);
}

ReadResult<Decor> Decor::from_stream(Stream &source) {
    PointBudget budget;
    return read_decor(source, budget);
}

ReadResult<LayeredDecor> LayeredDecor::from_stream(Stream &source) {
    PointBudget budget;
    return read_layered_decor(source, budget);
}

// Callable only on an rvalue, because it moves the shape out of the item. A layer byte converts to
// float exactly, so 3 becomes 3.0, which draw_decor matches for layer 3.
Decor LayeredDecor::to_decor() && {
    return Decor{static_cast<float>(layer), std::move(shape)};
}

// Decor is written with float layers, so scenery read by layered_from_stream is written back in
// the form that from_stream reads.
WriteResult Scenery::to_stream(Sink &sink) const {
    ZF_WRITE(write(theme, sink));
    ZF_WRITE(write_list(back, sink));
    ZF_WRITE(write_list(front, sink));
    ZF_WRITE(write_list(sources, sink));
    return write_list(decor, sink);
}

namespace {

// Everything before the decor, which the two forms share; every shape counts against one budget.
ReadResult<Scenery> read_without_decor(Stream &source, PointBudget &budget) {
    ZF_READ(theme, Theme, source);
    auto back = read_list<Backdrop>(source, [&](Stream &s) { return read_backdrop(s, budget); });
    if (!back) {
        return std::unexpected(std::move(back.error()));
    }
    auto front = read_list<Backdrop>(source, [&](Stream &s) { return read_backdrop(s, budget); });
    if (!front) {
        return std::unexpected(std::move(front.error()));
    }
    ZF_READ(sources, std::vector<Source>, source);
    return Scenery{theme, std::move(*back), std::move(*front), std::move(sources), {}};
}

} // namespace

ReadResult<Scenery> Scenery::from_stream(Stream &source) {
    PointBudget budget;
    auto scenery = read_without_decor(source, budget);
    if (!scenery) {
        return scenery;
    }
    auto decor = read_list<Decor>(source, [&](Stream &s) { return read_decor(s, budget); });
    if (!decor) {
        return std::unexpected(std::move(decor.error()));
    }
    scenery->decor = std::move(*decor);
    return scenery;
}

ReadResult<Scenery> Scenery::layered_from_stream(Stream &source) {
    PointBudget budget;
    auto scenery = read_without_decor(source, budget);
    if (!scenery) {
        return scenery;
    }
    auto layered = read_list<LayeredDecor>(source, [&](Stream &s) { return read_layered_decor(s, budget); });
    if (!layered) {
        return std::unexpected(std::move(layered.error()));
    }
    // Items keep their stream order, which is also the order in which draw_decor paints decor of
    // the same layer.
    for (LayeredDecor &item : *layered) {
        scenery->decor.push_back(std::move(item).to_decor());
    }
    return scenery;
}

} // namespace zoomfray::world::scenery
