/*
 * Saves, loads and flattens curves made of a start point, a list of segments and a closed flag.
 * Each segment is converted to a Piece for storage, which writes a one-byte tag followed by the
 * floats of that shape, and is converted back on loading. The tag alone tells the reader how many
 * values follow, so the writer and the reader must agree on every shape.
 */
#include "records.hpp"
#include <fmt/format.h>
#include <zoomfray/world/curve.hpp>

namespace zoomfray::world::curve {

using namespace records;
using isobath::path::PathSegment;
using quadrel::vector::Vector;

namespace {

// These numbers are stored in the stream, so renumbering them would make existing data load as
// other shapes or fail.
enum PieceTag : std::uint8_t { line_tag = 0, quad_tag = 1, cubic_tag = 2, arc_tag = 3 };

WriteResult write_floats(std::initializer_list<float> values, Sink &sink) {
    for (const float value : values) {
        ZF_WRITE(write(value, sink));
    }
    return {};
}

} // namespace

Piece Piece::of(const PathSegment &segment) {
    return Piece{segment.kind()};
}

PathSegment Piece::to_segment() const {
    return std::visit([](const auto &kind) { return PathSegment(kind); }, segment);
}

WriteResult Piece::to_stream(Sink &sink) const {
    // The visitor picks the overload by the shape held: a line writes tag 0 and two floats, a quad
    // tag 1 and four, a cubic tag 2 and six, an arc tag 3 and five. A new shape needs an overload
    // here and a case in from_stream.
    struct Writer {
        Sink &sink;
        WriteResult operator()(const PathSegment::Line &line) const {
            ZF_WRITE(write(static_cast<std::uint8_t>(line_tag), sink));
            return write_floats({line.end.x, line.end.y}, sink);
        }
        WriteResult operator()(const PathSegment::Quad &quad) const {
            ZF_WRITE(write(static_cast<std::uint8_t>(quad_tag), sink));
            return write_floats({quad.control.x, quad.control.y, quad.end.x, quad.end.y}, sink);
        }
        WriteResult operator()(const PathSegment::Cubic &cubic) const {
            ZF_WRITE(write(static_cast<std::uint8_t>(cubic_tag), sink));
            return write_floats({cubic.control1.x, cubic.control1.y, cubic.control2.x, cubic.control2.y,
                                 cubic.end.x, cubic.end.y},
                                sink);
        }
        WriteResult operator()(const PathSegment::Arc &arc) const {
            ZF_WRITE(write(static_cast<std::uint8_t>(arc_tag), sink));
            return write_floats({arc.centre.x, arc.centre.y, arc.radius, arc.start_angle, arc.sweep}, sink);
        }
    };
    return std::visit(Writer{sink}, segment);
}

ReadResult<Piece> Piece::from_stream(Source &source) {
    ZF_READ(tag, std::uint8_t, source);
    switch (tag) {
    case line_tag: {
        // The writer emitted x and y as separate floats, so this relies on a Vector being stored
        // as exactly those two in that order.
        ZF_READ(end, Vector, source);
        return Piece{PathSegment::Line{end}};
    }
    case quad_tag: {
        ZF_READ(control, Vector, source);
        ZF_READ(end, Vector, source);
        return Piece{PathSegment::Quad{control, end}};
    }
    case cubic_tag: {
        ZF_READ(control1, Vector, source);
        ZF_READ(control2, Vector, source);
        ZF_READ(end, Vector, source);
        return Piece{PathSegment::Cubic{control1, control2, end}};
    }
    case arc_tag: {
        ZF_READ(centre, Vector, source);
        ZF_READ(radius, float, source);
        ZF_READ(start_angle, float, source);
        ZF_READ(sweep, float, source);
        return Piece{PathSegment::Arc{centre, radius, start_angle, sweep}};
    }
    default:
        // Without a known tag the length of the piece is unknown, so reading cannot skip it and go
        // on.
        return std::unexpected(binpack::Error::invalid_data(fmt::format("unknown curve piece {}", tag)));
    }
}

std::vector<Vector> Curve::flatten(float tolerance) const {
    return path.flatten(tolerance);
}

WriteResult Curve::to_stream(Sink &sink) const {
    ZF_WRITE(write(path.start, sink));
    // The loop below uses the same capped count, so the stored size always matches the number of
    // pieces written.
    const std::size_t count = std::min<std::size_t>(path.segments.size(), UINT32_MAX);
    // The size is written by hand because the segments are converted one at a time, yet
    // from_stream reads a plain vector of Piece, so this must stay the encoding that a vector
    // uses.
    ZF_WRITE(binpack::default_settings::PortableSettings::size_to_stream(count, sink));
    for (std::size_t i = 0; i < count; ++i) {
        ZF_WRITE(Piece::of(path.segments[i]).to_stream(sink));
    }
    return write(path.closed, sink);
}

ReadResult<Curve> Curve::from_stream(Source &source) {
    ZF_READ(start, Vector, source);
    ZF_READ(pieces, std::vector<Piece>, source);
    ZF_READ(closed, bool, source);
    Curve curve;
    curve.path.start = start;
    curve.path.closed = closed;
    for (const Piece &piece : pieces) {
        curve.path.segments.push_back(piece.to_segment());
    }
    return curve;
}

} // namespace zoomfray::world::curve
