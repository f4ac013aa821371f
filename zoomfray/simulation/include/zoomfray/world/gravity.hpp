#pragma once
// The gravity field: a global base plus point sources pulling toward their centres.
#include <binpack/stream.hpp>
#include <optional>
#include <quadrel/vector.hpp>
#include <span>

namespace zoomfray::world::gravity {

struct GravitySource {
    quadrel::vector::Vector position; // the centre of the pull
    float core = 0.0f;                // core radius
    float strength = 0.0f;
    float reach = 0.0f; // no pull at and beyond this distance

    // Position x and y, core, strength, reach: 20 bytes.
    binpack::WriteResult to_stream(binpack::Sink &sink) const;
    static binpack::ReadResult<GravitySource> from_stream(binpack::Source &source);

    friend bool operator==(const GravitySource &, const GravitySource &) = default;
};

// The gravity at the point: the base plus every source's pull, and with a zero base a return pull
// toward the nearest source. Allocates nothing.
quadrel::vector::Vector gravity_from(quadrel::vector::Vector base, std::span<const GravitySource> sources,
                                     quadrel::vector::Vector point);

// The smallest (distance to centre − reach) over the sources; negative inside some reach, none
// without sources. NaN values never replace numbers.
std::optional<float> beyond_every_pull(std::span<const GravitySource> sources, quadrel::vector::Vector point);

} // namespace zoomfray::world::gravity
