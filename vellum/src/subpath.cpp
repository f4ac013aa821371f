// The subpath model of the modifier engine.
#include <vellum/stacking.hpp>

namespace vellum::modifiers {

// Commands other than these four, Close among them, yield nullopt, which the callers here take to
// mean that the current point stays where it is.
std::optional<std::size_t> end_point(const Command &command) {
    if (const auto *move = command.get_if<Command::Move>()) {
        return move->to;
    }
    if (const auto *line = command.get_if<Command::Line>()) {
        return line->to;
    }
    if (const auto *quad = command.get_if<Command::Quad>()) {
        return quad->to;
    }
    if (const auto *cubic = command.get_if<Command::Cubic>()) {
        return cubic->to;
    }
    return std::nullopt;
}

void Subpath::append_commands(std::vector<Command> &out) const {
    out.push_back(Command{Command::Move{start}});
    out.insert(out.end(), segments.begin(), segments.end());
    if (closed) {
        out.push_back(Command{Command::Close{}});
    }
}

std::vector<Command> Subpath::commands() const {
    std::vector<Command> out;
    // Room for the leading Move and the optional Close besides the segments.
    out.reserve(segments.size() + 2);
    append_commands(out);
    return out;
}

// Scans backwards past segments without an end point and falls back to the start, so an empty
// subpath ends where it starts. The closed flag plays no part: a closed subpath still reports its
// last drawn point.
std::size_t Subpath::end() const {
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        if (auto point = end_point(*it)) {
            return *point;
        }
    }
    return start;
}

// Start 0 with Line{1}, Quad{2, 3} gives from = {0, 1} and at = 3. The result starts at 3 and
// holds Quad{2, 1}, then Line{0}.
Subpath Subpath::reversed() const {
    // Where each segment starts: the end of the one before it, or the start.
    std::vector<std::size_t> from;
    from.reserve(segments.size());
    std::size_t at = start;
    for (const auto &segment : segments) {
        from.push_back(at);
        at = end_point(segment).value_or(at);
    }
    Subpath out;
    out.start = at;
    out.closed = closed;
    out.segments.reserve(segments.size());
    // The test comes before the decrement, so the body sees size - 1 down to 0 and the unsigned
    // index never wraps inside it.
    for (std::size_t i = segments.size(); i-- > 0;) {
        const Command &segment = segments[i];
        if (const auto *quad = segment.get_if<Command::Quad>()) {
            out.segments.push_back(Command{Command::Quad{quad->control, from[i]}});
        } else if (const auto *cubic = segment.get_if<Command::Cubic>()) {
            // Travelled backwards, the curve meets its second control point first, hence the swap.
            out.segments.push_back(Command{Command::Cubic{cubic->control2, cubic->control1, from[i]}});
        } else {
            out.segments.push_back(Command{Command::Line{from[i]}});
        }
    }
    return out;
}

std::vector<Subpath> split_subpaths(std::span<const Command> commands) {
    std::vector<Subpath> result;
    std::optional<Subpath> current;
    for (const auto &command : commands) {
        if (const auto *move = command.get_if<Command::Move>()) {
            if (current) {
                result.push_back(std::move(*current));
            }
            current = Subpath{{}, move->to, false};
        } else if (command.get_if<Command::Close>()) {
            if (current) {
                current->closed = true;
                result.push_back(std::move(*current));
                current.reset();
            }
        } else if (current && end_point(command)) {
            current->segments.push_back(command);
        }
    }
    if (current) {
        result.push_back(std::move(*current));
    }
    return result;
}

} // namespace vellum::modifiers
