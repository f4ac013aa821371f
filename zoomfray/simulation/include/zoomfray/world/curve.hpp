#pragma once
// The curves of scenery shapes and sources: one curve path each.
#include <binpack/stream.hpp>
#include <isobath/path.hpp>
#include <quadrel/vector.hpp>
#include <vector>

namespace zoomfray::world::curve {

// The stored form of one path segment: a tag byte (0 Line, 1 Quad, 2 Cubic, 3 Arc), then its
// floats in file order. A tag above 3 is "unknown curve piece {}".
struct Piece {
    isobath::path::PathSegment::Kind segment;

    static Piece of(const isobath::path::PathSegment &segment);
    isobath::path::PathSegment to_segment() const;

    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<Piece> from_stream(binpack::Source &source);
};

struct Curve {
    isobath::path::Path path;

    // The flattened points of the path; at least its start point.
    std::vector<quadrel::vector::Vector> flatten(float tolerance) const;

    // Start point, the list of pieces, the closed flag.
    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<Curve> from_stream(binpack::Source &source);

    friend bool operator==(const Curve &, const Curve &) = default;
};

} // namespace zoomfray::world::curve
