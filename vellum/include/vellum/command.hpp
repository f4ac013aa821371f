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

    // The command with each point operand mapped through `f`, in operand order (controls before the
    // end point); "close", "through" and "curve" come back unchanged.
    template <class F> Command remap(F &&f) const {
        if (const auto *move = get_if<Move>()) {
            return Command{Move{f(move->to)}};
        }
        if (const auto *line = get_if<Line>()) {
            return Command{Line{f(line->to)}};
        }
        if (const auto *quad = get_if<Quad>()) {
            std::size_t control = f(quad->control);
            return Command{Quad{control, f(quad->to)}};
        }
        if (const auto *cubic = get_if<Cubic>()) {
            std::size_t first = f(cubic->control1);
            std::size_t second = f(cubic->control2);
            return Command{Cubic{first, second, f(cubic->to)}};
        }
        return *this;
    }
};

} // namespace vellum
