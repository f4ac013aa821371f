#pragma once
// Affine transforms and rectangles in canvas space.
#include <cstdint>

namespace pictor::geometry {

// Maps (x, y) to (a·x + c·y + e, b·x + d·y + f).
struct Transform2D {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float e = 0.0f;
    float f = 0.0f;

    static constexpr Transform2D identity() { return {}; }

    struct Mapped {
        float x;
        float y;
    };
    Mapped transform_point(float x, float y) const { return {a * x + c * y + e, b * x + d * y + f}; }

    // (√(a² + c²) + √(b² + d²)) / 2, the sum formed in double precision.
    float average_scale() const;
    // Skew applied after the existing mapping.
    void skew_x(float angle);
    // 64-bit FNV-1a over the six values' bit patterns, little-endian, in field order.
    std::uint64_t cache_key() const;

    friend bool operator==(const Transform2D &, const Transform2D &) = default;
};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    friend bool operator==(const Rect &, const Rect &) = default;
};

} // namespace pictor::geometry
