#pragma once
// Path verbs, packed and unpacked, and the iterator that unpacks them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

namespace pictor::path {

enum class Solidity : std::uint8_t { Solid = 1, Hole = 2 };

enum class PackedVerb : std::uint8_t { MoveTo = 0, LineTo = 1, BezierTo = 2, Solid = 3, Hole = 4, Close = 5 };

using Point = std::array<float, 2>;

namespace verb {
struct MoveTo {
    Point p;
    friend bool operator==(const MoveTo &, const MoveTo &) = default;
};
struct LineTo {
    Point p;
    friend bool operator==(const LineTo &, const LineTo &) = default;
};
struct BezierTo {
    Point c1;
    Point c2;
    Point p;
    friend bool operator==(const BezierTo &, const BezierTo &) = default;
};
struct Solid {
    friend bool operator==(const Solid &, const Solid &) = default;
};
struct Hole {
    friend bool operator==(const Hole &, const Hole &) = default;
};
struct Close {
    friend bool operator==(const Close &, const Close &) = default;
};
} // namespace verb

using Verb = std::variant<verb::MoveTo, verb::LineTo, verb::BezierTo, verb::Solid, verb::Hole, verb::Close>;

// Yields the verbs with their points, in order.
class PathIter {
public:
    PathIter(std::span<const PackedVerb> verbs, std::span<const Point> coords)
        : verbs_(verbs), coords_(coords) {}
    std::optional<Verb> next();
    // Calls visit(kind, a, b, c) for each verb not yet yielded, with its points in order (unused ones
    // zero), and stops where next() would stop: at the end, or at a verb whose points are missing.
    template <class Visit> void walk(Visit &&visit) {
        constexpr Point zero{0.0f, 0.0f};
        while (verb_at_ < verbs_.size()) {
            const PackedVerb packed = verbs_[verb_at_++];
            if (packed > PackedVerb::Close) {
                verb_at_ = verbs_.size();
                return;
            }
            const std::size_t wanted = packed == PackedVerb::BezierTo                                 ? 3
                                       : packed == PackedVerb::MoveTo || packed == PackedVerb::LineTo ? 1
                                                                                                      : 0;
            if (coords_.size() - coord_at_ < wanted) {
                verb_at_ = verbs_.size();
                return;
            }
            const Point *p = coords_.data() + coord_at_;
            coord_at_ += wanted;
            visit(packed, wanted > 0 ? p[0] : zero, wanted > 1 ? p[1] : zero, wanted > 2 ? p[2] : zero);
        }
    }
    // Points not yet yielded: a size hint for the flattening.
    std::size_t remaining_points() const { return coords_.size() - coord_at_; }

private:
    std::span<const PackedVerb> verbs_;
    std::span<const Point> coords_;
    std::size_t verb_at_ = 0;
    std::size_t coord_at_ = 0;
};

} // namespace pictor::path
