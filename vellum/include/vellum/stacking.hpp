#pragma once
// The modifier engine: one path's commands and parsed modifier lines become its final outline. Every
// point the engine needs that the document lacks is appended to the point map as a generated point,
// a rule over earlier points, so outlines follow the figure in every pose.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <quadrel/vector.hpp>

#include <vellum/command.hpp>
#include <vellum/error.hpp>
#include <vellum/geometry.hpp>
#include <vellum/keywords.hpp>
#include <vellum/modifiers.hpp>
#include <vellum/ordered_map.hpp>

namespace vellum::modifiers {

// One connected part of an outline.
struct Subpath {
    std::vector<Command> segments; // only lines, quads and cubics
    std::size_t start = 0;
    bool closed = false;

    // Move to the start, the segments, then close when closed.
    std::vector<Command> commands() const;
    void append_commands(std::vector<Command> &out) const;
    // The end point of the last segment, or the start.
    std::size_t end() const;
    // The same outline traversed backwards.
    Subpath reversed() const;
    // The subpath with every point replaced through `f`: the start first, then each operand in order.
    template <class F> Subpath map(F &&f) const {
        Subpath out;
        out.start = f(start);
        out.closed = closed;
        out.segments.reserve(segments.size());
        for (const auto &segment : segments) {
            out.segments.push_back(segment.remap(f));
        }
        return out;
    }

    bool operator==(const Subpath &) const = default;
};

// The end point of a move, line, quad or cubic; none for the rest.
std::optional<std::size_t> end_point(const Command &command);

// The outline cut at its moves and closes; commands before the first move are dropped.
std::vector<Subpath> split_subpaths(std::span<const Command> commands);

// What the region lookup answers for a scatter: the region's commands and fill rule.
struct Region {
    std::vector<Command> commands;
    FillRule fill_rule = FillRule::NonZero;
};

// A whole count of at least one and its fractional remainder.
struct Count {
    std::size_t whole = 1;
    float fraction = 0.0f;
};

inline constexpr std::size_t max_array_count = 65536;
inline constexpr std::size_t max_subdivide_count = 16;

class Stacking;

// Given a region name, the region's outline or the error that ends the run.
using RegionLookup = std::function<std::expected<Region, Error>(std::string_view, const Stacking &)>;

// The engine state of one document's assembly.
class Stacking {
public:
    // `positions` are the stored positions with derived points placed, one per entry of `points`.
    Stacking(std::vector<quadrel::vector::Vector> positions, std::vector<float> parameters,
             NameMap<quadrel::vector::Vector> &points);

    std::vector<quadrel::vector::Vector> positions;
    NameMap<Generated> generated;
    std::vector<float> parameters;
    NameMap<quadrel::vector::Vector> &points;

    // The final commands of one path's stack.
    std::expected<std::vector<Command>, Error> run(const Stack &stack, const RegionLookup &region,
                                                   std::string_view path);
    std::expected<std::vector<Command>, Error> apply(const std::vector<Subpath> &subpaths,
                                                     const std::vector<Command> &current,
                                                     const Modifier &modifier, const Region *region,
                                                     std::string_view path);

    // The index of a point following the rule, named "{base}_{suffix}" with "_" appended until the
    // name is free or already holds the same rule.
    std::size_t add(const Generated &rule, std::string_view suffix);
    // `p` itself when the rule leaves it in place (within 0.0001), else `add`.
    std::size_t image(std::size_t p, const Generated &rule, std::string_view suffix);
    std::expected<Count, Error> count(const values::Value &value, std::size_t bound,
                                      std::string_view path) const;

    std::vector<Command> mirror(const Modifier::Mirror &mirror, const std::vector<Subpath> &subpaths);
    // The unchanged subpaths followed by every copy (k, t) of them under `rule_of(p, k, t)`.
    std::expected<std::vector<Command>, Error>
    copies(const std::vector<Subpath> &subpaths, Count count,
           const std::function<Generated(std::size_t, float)> &rule_of, std::string_view path);
    Subpath split(const Subpath &subpath, float fraction);
    std::vector<Command> smooth(const Subpath &subpath);
    std::expected<std::vector<Command>, Error> jitter(const std::vector<Command> &current,
                                                      const Modifier::Jitter &jitter, std::string_view path);
    std::expected<std::vector<Command>, Error> scatter(const std::vector<Command> &current,
                                                       const Modifier::Scatter &scatter, const Region &region,
                                                       std::string_view path);

    // The draw commands already taken by earlier paths' final outlines (bounded per document).
    std::size_t commands_used = 0;

private:
    // True once an `add` was refused for the document's bound on generated points.
    bool exhausted_ = false;
    // Per name "{base}_{suffix}": how many "_" the first free name may have at least, and the points
    // of that name family by the hash of their rule, so `add` needs no walk over the family.
    struct Family {
        std::size_t probe = 0;
        std::unordered_multimap<std::size_t, std::size_t> by_rule;
    };
    std::unordered_map<std::string, Family> families_;

    std::expected<std::vector<Command>, Error> array(const std::vector<Subpath> &subpaths,
                                                     const Modifier::Array &array, std::string_view path);
    std::expected<std::vector<Command>, Error> array_around(const std::vector<Subpath> &subpaths,
                                                            const Modifier::ArrayAround &around,
                                                            std::string_view path);
    std::expected<std::vector<Command>, Error> subdivide(const std::vector<Subpath> &subpaths,
                                                         const Modifier::Subdivide &subdivide,
                                                         std::string_view path);
    std::expected<void, Error> check_bounds(std::size_t commands, std::string_view path) const;
};

namespace procedural {

std::expected<std::uint32_t, Error> seed_of(const values::Value &seed, std::span<const float> parameters,
                                            std::string_view path);
std::expected<float, Error> amount_of(const values::Value &amount, std::span<const float> parameters,
                                      std::string_view path);
// The point indices of the commands, each once, in order of first appearance.
std::vector<std::size_t> referenced(std::span<const Command> commands);
// The commands with every point operand replaced through the pairs (first match wins).
std::vector<Command> remapped(std::span<const Command> commands,
                              std::span<const std::pair<std::size_t, std::size_t>> pairs);
// Whether (x, y) lies inside the polylines, each closed from its last point to its first.
bool inside(std::span<const geometry::Polyline> polylines, quadrel::vector::Vector position, FillRule rule);

} // namespace procedural

} // namespace vellum::modifiers
