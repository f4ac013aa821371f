#pragma once
// The records of modifier lines: the parsed lines of one path, its commands before any modifier, and
// the rule of a point a modifier added.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <quadrel/vector.hpp>

#include <vellum/command.hpp>
#include <vellum/values.hpp>

namespace vellum::modifiers {

enum class Axis { X, Y };

// One parsed modifier line; point operands are point indices.
struct Modifier {
    struct Mirror {
        Axis axis;
        std::optional<std::size_t> about;
        bool operator==(const Mirror &) const = default;
    };
    struct Array {
        values::Value count;
        values::Value step_x;
        values::Value step_y;
        bool operator==(const Array &) const = default;
    };
    struct ArrayAround {
        values::Value count;
        std::size_t center;
        std::optional<values::Value> angle; // degrees
        bool operator==(const ArrayAround &) const = default;
    };
    struct Subdivide {
        values::Value count;
        bool operator==(const Subdivide &) const = default;
    };
    struct Smooth {
        bool operator==(const Smooth &) const = default;
    };
    struct Scatter {
        values::Value count;
        values::Value seed;
        std::string region; // a path name
        values::Value spacing;
        bool operator==(const Scatter &) const = default;
    };
    struct Jitter {
        values::Value amount;
        values::Value seed;
        bool operator==(const Jitter &) const = default;
    };
    using Kind = std::variant<Mirror, Array, ArrayAround, Subdivide, Smooth, Scatter, Jitter>;

    Kind kind;

    template <class V> const V *get_if() const { return std::get_if<V>(&kind); }
    bool operator==(const Modifier &) const = default;
};

// The modifier lines of one path with the commands they act on.
struct Stack {
    std::vector<Modifier> modifiers;
    std::vector<Command> commands; // resolved draw commands before any modifier

    bool operator==(const Stack &) const = default;
};

// The rule of a generated point: o + M·(s − o) + translation, where s is the weighted sum of the
// weights' positions and o the origin's position (zero without origin).
struct Generated {
    std::optional<std::size_t> origin;
    std::vector<std::pair<std::size_t, float>> weights;
    // (a, b) is the image of the x unit vector, (c, d) of the y unit vector.
    struct Matrix {
        float a = 1.0f;
        float b = 0.0f;
        float c = 0.0f;
        float d = 1.0f;
        bool operator==(const Matrix &) const = default;
    };
    Matrix matrix;
    quadrel::vector::Vector translation;

    // The point's position over a position list; indices past the list stand for (0, 0).
    quadrel::vector::Vector place(std::span<const quadrel::vector::Vector> positions) const;

    bool operator==(const Generated &) const = default;
};

} // namespace vellum::modifiers
