#pragma once
// Layered point objects: the ground polygons and lines of a world, generic over per-object options.
// An object is stored as its points (a count, then x and y of each) followed by its options;
// a layer as a count of objects, then the objects.
#include <binpack/codec.hpp>
#include <binpack/stream.hpp>
#include <plotcraft/lists.hpp>
#include <quadrel/vector.hpp>
#include <utility>
#include <vector>

namespace plotcraft {

// The points of one object in order (a body's outline or a line's course) and its options.
template <class Options> struct PointObject {
    std::vector<quadrel::vector::Vector> points;
    Options options{};

    template <class S = binpack::default_settings::PortableSettings>
    binpack::WriteResult to_stream(binpack::Sink &sink) const requires binpack::ToStream<Options, S> {
        if (auto written = write_list<S>(points, sink); !written) {
            return written;
        }
        return binpack::to_stream<S>(options, sink);
    }

    template <class S = binpack::default_settings::PortableSettings>
    static binpack::ReadResult<PointObject>
    from_stream(binpack::Source &source) requires binpack::FromStream<Options, S> {
        auto points = binpack::from_stream<std::vector<quadrel::vector::Vector>, S>(source);
        if (!points) {
            return std::unexpected(std::move(points.error()));
        }
        auto options = binpack::from_stream<Options, S>(source);
        if (!options) {
            return std::unexpected(std::move(options.error()));
        }
        return PointObject{std::move(*points), std::move(*options)};
    }

    friend bool operator==(const PointObject &, const PointObject &) = default;
};

// The objects of one layer, in drawing order.
template <class Options> struct Layer {
    std::vector<PointObject<Options>> objects;

    template <class S = binpack::default_settings::PortableSettings>
    binpack::WriteResult to_stream(binpack::Sink &sink) const requires binpack::ToStream<Options, S> {
        return write_list<S>(objects, sink);
    }

    template <class S = binpack::default_settings::PortableSettings>
    static binpack::ReadResult<Layer>
    from_stream(binpack::Source &source) requires binpack::FromStream<Options, S> {
        auto objects = binpack::from_stream<std::vector<PointObject<Options>>, S>(source);
        if (!objects) {
            return std::unexpected(std::move(objects.error()));
        }
        return Layer{std::move(*objects)};
    }

    friend bool operator==(const Layer &, const Layer &) = default;
};

} // namespace plotcraft
