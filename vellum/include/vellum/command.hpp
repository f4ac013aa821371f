#pragma once
// One draw command of a resolved path: operands are point indices, list indices for the last two.
#include <cstddef>
#include <variant>

namespace vellum {

struct Command {
    struct Move {
        std::size_t to;
        bool operator==(const Move &) const = default;
    };
    struct Line {
        std::size_t to;
        bool operator==(const Line &) const = default;
    };
    struct Quad {
        std::size_t control;
        std::size_t to;
        bool operator==(const Quad &) const = default;
    };
    struct Cubic {
        std::size_t control1;
        std::size_t control2;
        std::size_t to;
        bool operator==(const Cubic &) const = default;
    };
    struct Close {
        bool operator==(const Close &) const = default;
    };
    // Through the positions of a point list (drawing adds nothing for it).
    struct Through {
        std::size_t list;
        bool operator==(const Through &) const = default;
    };
    // A curve through a point list (drawing adds nothing for it).
    struct Curve {
        std::size_t list;
        bool operator==(const Curve &) const = default;
    };
    using Kind = std::variant<Move, Line, Quad, Cubic, Close, Through, Curve>;

    Kind kind;

    template <class V> const V *get_if() const { return std::get_if<V>(&kind); }
    bool operator==(const Command &) const = default;
};

} // namespace vellum
