#pragma once
// Plane vectors, bivectors and rotors over 32-bit floats.
#include <tallyn/traits.hpp>

namespace quadrel {

namespace rotor {
struct Rotor;
}

namespace bivector {

// The xy part of an oriented plane element: an angle or an angular rate in radians.
struct Bivector {
    float xy = 0.0f;

    friend constexpr Bivector operator*(Bivector b, float f) { return {b.xy * f}; }
    friend constexpr Bivector operator+(Bivector a, Bivector b) { return {a.xy + b.xy}; }
    friend constexpr Bivector operator-(Bivector a, Bivector b) { return {a.xy - b.xy}; }
    friend constexpr Bivector operator-(Bivector b) { return {-b.xy}; }
    friend constexpr bool operator==(Bivector, Bivector) = default;
};

} // namespace bivector

namespace rotor {

// Scalar part s, xy part b; multiplies like the complex number s + b·i.
struct Rotor {
    float s = 1.0f;
    float b = 0.0f;

    friend constexpr Rotor operator*(Rotor r, float f) { return {r.s * f, r.b * f}; }
    friend constexpr Rotor operator*(Rotor p, Rotor q) { return {p.s * q.s - p.b * q.b, p.b * q.s + p.s * q.b}; }
    Rotor& operator*=(Rotor other) { return *this = *this * other; }
    friend constexpr bool operator==(Rotor, Rotor) = default;
};

} // namespace rotor

namespace vector {

struct Vector {
    float x = 0.0f;
    float y = 0.0f;

    // The vector (v, 0) and the vector (0, v).
    static constexpr Vector of_x(float v) { return {v, 0.0f}; }
    static constexpr Vector of_y(float v) { return {0.0f, v}; }

    friend constexpr Vector operator+(Vector p, Vector q) { return {p.x + q.x, p.y + q.y}; }
    friend constexpr Vector operator-(Vector p, Vector q) { return {p.x - q.x, p.y - q.y}; }
    friend constexpr Vector operator-(Vector p) { return {-p.x, -p.y}; }
    friend constexpr Vector operator*(Vector p, float f) { return {p.x * f, p.y * f}; }
    // No check of f: a zero divisor gives infinities or NaN.
    friend constexpr Vector operator/(Vector p, float f) { return {p.x / f, p.y / f}; }
    // The geometric product.
    friend constexpr rotor::Rotor operator*(Vector p, Vector q) {
        return {p.x * q.x + p.y * q.y, p.x * q.y - p.y * q.x};
    }
    Vector& operator+=(Vector q) { return *this = *this + q; }
    Vector& operator-=(Vector q) { return *this = *this - q; }
    Vector& operator*=(float f) { return *this = *this * f; }
    Vector& operator/=(float f) { return *this = *this / f; }
    friend constexpr bool operator==(Vector, Vector) = default;
};

} // namespace vector
} // namespace quadrel

namespace tallyn {

template <> struct Zero<quadrel::vector::Vector> {
    static constexpr quadrel::vector::Vector zero() { return {0.0f, 0.0f}; }
    // -0 counts as zero; a NaN component does not.
    static constexpr bool is_zero(const quadrel::vector::Vector& v) { return v.x == 0.0f && v.y == 0.0f; }
};

template <> struct Zero<quadrel::bivector::Bivector> {
    static constexpr quadrel::bivector::Bivector zero() { return {0.0f}; }
    static constexpr bool is_zero(const quadrel::bivector::Bivector& b) { return b.xy == 0.0f; }
};

template <> struct Inv<quadrel::rotor::Rotor> {
    // (s, -b) / (s² + b²), unchecked: the zero rotor gives non-finite parts.
    static constexpr quadrel::rotor::Rotor inv(const quadrel::rotor::Rotor& r) {
        const float n = r.s * r.s + r.b * r.b;
        return {r.s / n, -r.b / n};
    }
};

} // namespace tallyn
