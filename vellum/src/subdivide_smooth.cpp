// "subdivide" and "smooth": the straight segments of an outline split at midpoints, or turned into
// quadratic curves through the midpoints of the edges.
#include <vellum/stacking.hpp>

#include <algorithm>

#include <vellum/modifier_error.hpp>

namespace vellum::modifiers {

namespace {

// Describes the point a given fraction of the way from a to b: 0.25 weighs a by 0.75 and b by
// 0.25. a comes first, so add names the point after a.
Generated between(std::size_t a, std::size_t b, float fraction) {
    Generated rule;
    rule.weights = {{a, 1.0f - fraction}, {b, fraction}};
    return rule;
}

std::size_t command_count(const std::vector<Subpath> &subpaths) {
    std::size_t total = 0;
    for (const auto &subpath : subpaths) {
        total += subpath.segments.size() + 2;
    }
    return total;
}

} // namespace

// Puts a new point into each straight segment that has distinct ends and leaves other segments as
// they are. A closed square of three lines becomes seven segments: two per line plus one midpoint
// on the closing edge, which is why 2n + 1 are reserved.
Subpath Stacking::split(const Subpath &subpath, float fraction) {
    Subpath out{{}, subpath.start, subpath.closed};
    out.segments.reserve(subpath.segments.size() * 2 + 1);
    std::size_t at = subpath.start;
    for (const auto &segment : subpath.segments) {
        const auto *line = segment.get_if<Command::Line>();
        if (line && line->to != at) {
            const std::size_t mid = add(between(at, line->to, fraction), "mid");
            out.segments.push_back(Command{Command::Line{mid}});
        }
        out.segments.push_back(segment);
        at = end_point(segment).value_or(at);
    }
    if (subpath.closed && at != subpath.start) {
        const std::size_t mid = add(between(at, subpath.start, fraction), "mid");
        out.segments.push_back(Command{Command::Line{mid}});
    }
    return out;
}

std::expected<std::vector<Command>, Error> Stacking::subdivide(const std::vector<Subpath> &subpaths,
                                                               const Modifier::Subdivide &subdivide,
                                                               std::string_view path) {
    auto count = this->count(subdivide.count, max_subdivide_count, path);
    if (!count) {
        return std::unexpected(std::move(count.error()));
    }
    std::vector<Subpath> current = subpaths;
    const auto pass = [&](float fraction) -> std::expected<void, Error> {
        // Each pass at most doubles the segments: refuse before the pass would pass the bound.
        if (command_count(current) > (max_modified_commands - commands_used) / 2) {
            return std::unexpected(to_error(ModifierError::TooManyCommands{std::string(path)}));
        }
        for (auto &subpath : current) {
            subpath = split(subpath, fraction);
        }
        if (exhausted_) {
            return std::unexpected(to_error(ModifierError::TooManyPoints{std::string(path)}));
        }
        return {};
    };
    // A count of 2.5 runs two passes at 0.5 and one at 0.25. As the fraction nears 1, the last
    // pass nears a full halving, the result for a count of 3.
    for (std::size_t i = 0; i < count->whole; ++i) {
        if (auto done = pass(0.5f); !done) {
            return std::unexpected(std::move(done.error()));
        }
    }
    if (count->fraction > 0.0f) {
        if (auto done = pass(count->fraction * 0.5f); !done) {
            return std::unexpected(std::move(done.error()));
        }
    }
    std::vector<Command> out;
    out.reserve(command_count(current));
    for (const auto &subpath : current) {
        subpath.append_commands(out);
    }
    return out;
}

// Uses corners as control points of quadratic curves that meet halfway along the edges. A subpath
// with anything but lines, or with two points or fewer, keeps its own commands.
std::vector<Command> Stacking::smooth(const Subpath &subpath) {
    std::vector<std::size_t> q{subpath.start};
    for (const auto &segment : subpath.segments) {
        q.push_back(end_point(segment).value_or(q.back()));
    }
    // A closed outline that returns to its start explicitly would list that corner twice: 0, 1, 2,
    // 0 becomes 0, 1, 2.
    if (subpath.closed && q.size() > 1 && q.back() == subpath.start) {
        q.pop_back();
    }
    const std::size_t n = q.size();
    const bool straight = std::all_of(subpath.segments.begin(), subpath.segments.end(),
                                      [](const Command &c) { return c.get_if<Command::Line>() != nullptr; });
    if (!straight || n <= 2) {
        return subpath.commands();
    }
    const auto mid = [&](std::size_t a, std::size_t b) { return add(between(a, b, 0.5f), "mid"); };
    std::vector<Command> out;
    out.reserve(n + 2);
    if (subpath.closed) {
        // For corners 0, 1, 2 the outline starts at the midpoint of 2 and 0, rounds 0, 1 and 2 in
        // turn and ends where it began.
        const std::size_t m0 = mid(q[n - 1], q[0]);
        out.push_back(Command{Command::Move{m0}});
        for (std::size_t j = 1; j <= n; ++j) {
            const std::size_t end = j < n && q[j] != subpath.start ? mid(q[j - 1], q[j]) : m0;
            out.push_back(Command{Command::Quad{q[j - 1], end}});
        }
        out.push_back(Command{Command::Close{}});
        return out;
    }
    // An open outline keeps its two end points. With four points, q[1] controls a curve to the
    // midpoint of q[1] and q[2], then q[2] controls one to q[3]; with three, a single curve ends
    // at q[2].
    out.push_back(Command{Command::Move{q[0]}});
    out.push_back(Command{Command::Quad{q[1], n == 3 ? q[2] : mid(q[1], q[2])}});
    for (std::size_t j = 3; j < n; ++j) {
        const std::size_t end = j == n - 1 ? q[j] : mid(q[j - 1], q[j]);
        out.push_back(Command{Command::Quad{q[j - 1], end}});
    }
    return out;
}

} // namespace vellum::modifiers
