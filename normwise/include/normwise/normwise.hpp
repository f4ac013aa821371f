#pragma once
// Dot products and Euclidean distances.
#include <cmath>
#include <quadrel/vector.hpp>

namespace normwise {

using quadrel::rotor::Rotor;
using quadrel::vector::Vector;

// DotProduct<Self, Other>: dot() has its own result type, scalar() always yields a float.
template <class Self, class Other = Vector> struct DotProduct;

template <> struct DotProduct<Vector, Vector> {
    static constexpr float dot(Vector p, Vector q) { return p.x * q.x + p.y * q.y; }
    static constexpr float scalar(Vector p, Vector q) { return dot(p, q); }
};

template <> struct DotProduct<Rotor, Rotor> {
    static constexpr float scalar(Rotor p, Rotor q) { return p.s * q.s + p.b * q.b; }
};

template <> struct DotProduct<Vector, Rotor> {
    // The vector turned by the rotor.
    static constexpr Vector dot(Vector v, Rotor r) { return {v.x * r.s - v.y * r.b, v.x * r.b + v.y * r.s}; }
};

constexpr float dot(Vector p, Vector q) { return DotProduct<Vector, Vector>::dot(p, q); }
constexpr Vector dot(Vector v, Rotor r) { return DotProduct<Vector, Rotor>::dot(v, r); }
constexpr float scalar(Vector p, Vector q) { return DotProduct<Vector, Vector>::scalar(p, q); }
constexpr float scalar(Rotor p, Rotor q) { return DotProduct<Rotor, Rotor>::scalar(p, q); }

inline float distance(Vector p, Vector q) {
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace normwise
