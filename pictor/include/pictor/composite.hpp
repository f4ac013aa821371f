/*
 * Describes blending as four factors, with colour and alpha kept apart for source and destination;
 * a state comes from a named operation or from one caller-chosen pair.
 */
#pragma once
// Blend factors and Porter-Duff composite operations on premultiplied colour.
#include <cstdint>

namespace pictor {

enum class BlendFactor : std::uint8_t {
    Zero = 0,
    One = 1,
    SrcColor = 2,
    OneMinusSrcColor = 3,
    DstColor = 4,
    OneMinusDstColor = 5,
    SrcAlpha = 6,
    OneMinusSrcAlpha = 7,
    DstAlpha = 8,
    OneMinusDstAlpha = 9,
    SrcAlphaSaturate = 10,
};

enum class CompositeOperation : std::uint8_t {
    SourceOver = 0,
    SourceIn = 1,
    SourceOut = 2,
    SourceAtop = 3,
    DestinationOver = 4,
    DestinationIn = 5,
    DestinationOut = 6,
    DestinationAtop = 7,
    Lighter = 8,
    Copy = 9,
    Xor = 10,
};

struct CompositeOperationState {
    // The defaults give source-over: source + destination · (1 − source alpha), so a source of
    // alpha 0.25 keeps 0.75 of the destination.
    BlendFactor src_rgb = BlendFactor::One;
    BlendFactor src_alpha = BlendFactor::One;
    BlendFactor dst_rgb = BlendFactor::OneMinusSrcAlpha;
    BlendFactor dst_alpha = BlendFactor::OneMinusSrcAlpha;

    // (source, source, destination, destination) of the operation.
    static CompositeOperationState of(CompositeOperation operation);
    static constexpr CompositeOperationState of_factors(BlendFactor source, BlendFactor destination) {
        // Both source factors come first, matching the field order: (One, Zero) becomes {One, One,
        // Zero, Zero}, which replaces the destination.
        return {source, source, destination, destination};
    }

    friend constexpr bool operator==(const CompositeOperationState &,
                                     const CompositeOperationState &) = default;
};

} // namespace pictor
