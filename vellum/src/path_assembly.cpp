// Path blocks become drawable paths: draw commands on point and list indices, classified paints,
// width and offset value trees.
#include <vellum/assembly.hpp>

#include <vellum/expressions.hpp>

namespace vellum::parse {

namespace {

using Points = NameMap<quadrel::vector::Vector>;
using Lists = NameMap<std::vector<quadrel::vector::Vector>>;

// Turns names into indices of the point and list tables. It holds references, so the tables and
// the item text must outlive it; item serves only to say in an error which path used the unknown
// name.
struct Lookup {
    const Points &points;
    const Lists &lists;
    std::string_view item;

    std::expected<std::size_t, Error> point(const std::string &name) const {
        if (auto found = index_of(points, name)) {
            return *found;
        }
        return std::unexpected(Error::UnknownPoint{name, std::string(item)});
    }
    std::expected<std::size_t, Error> list(const std::string &name) const {
        if (auto found = index_of(lists, name)) {
            return *found;
        }
        return std::unexpected(Error::UnknownList{name, std::string(item)});
    }
};

// Passes a failed lookup on unchanged, or hands the index to make. It covers the last or only
// operand of a command; earlier operands are checked by the caller first.
template <class F> std::expected<Command, Error> then(std::expected<std::size_t, Error> index, F make) {
    if (!index) {
        return std::unexpected(std::move(index.error()));
    }
    return make(*index);
}

} // namespace

// Replaces the names in one draw command by indices. Operands are looked up in written order and
// the first unknown one is reported, so a Quad with two unknown names reports its control point.
std::expected<Command, Error> resolve_command(const sections::DrawCommand &command, const Points &points,
                                              const Lists &lists, std::string_view item) {
    using D = sections::DrawCommand;
    Lookup lookup{points, lists, item};
    if (const auto *move = command.get_if<D::Move>()) {
        return then(lookup.point(move->to), [](std::size_t p) { return Command{Command::Move{p}}; });
    }
    if (const auto *line = command.get_if<D::Line>()) {
        return then(lookup.point(line->to), [](std::size_t p) { return Command{Command::Line{p}}; });
    }
    if (const auto *quad = command.get_if<D::Quad>()) {
        auto control = lookup.point(quad->control);
        if (!control) {
            return std::unexpected(std::move(control.error()));
        }
        return then(lookup.point(quad->to), [&](std::size_t p) {
            return Command{Command::Quad{*control, p}};
        });
    }
    if (const auto *cubic = command.get_if<D::Cubic>()) {
        auto first = lookup.point(cubic->control1);
        if (!first) {
            return std::unexpected(std::move(first.error()));
        }
        auto second = lookup.point(cubic->control2);
        if (!second) {
            return std::unexpected(std::move(second.error()));
        }
        return then(lookup.point(cubic->to), [&](std::size_t p) {
            return Command{Command::Cubic{*first, *second, p}};
        });
    }
    if (const auto *through = command.get_if<D::Through>()) {
        return then(lookup.list(through->list), [](std::size_t l) { return Command{Command::Through{l}}; });
    }
    if (const auto *curve = command.get_if<D::Curve>()) {
        return then(lookup.list(curve->list), [](std::size_t l) { return Command{Command::Curve{l}}; });
    }
    // Whatever no branch above has taken becomes Close, so a new kind of draw command needs its
    // own branch before this line.
    return Command{Command::Close{}};
}

// Decides what a bare paint name refers to. The parser leaves such a name as a Gradient; here
// patterns are searched first, then colors, then gradients, so a name present in several tables
// resolves to the earliest of these. Paints of another kind pass through untouched.
std::expected<Paint, Error> resolve_paint(Paint paint, const PaintNamespaces &paints, std::string_view item) {
    const auto *named = paint.get_if<Paint::Gradient>();
    if (!named) {
        return paint;
    }
    if (paints.patterns.contains(named->name)) {
        return Paint::pattern(named->name);
    }
    if (paints.colors.contains(named->name)) {
        return Paint::slot(named->name);
    }
    if (paints.gradients.contains(named->name)) {
        return paint;
    }
    return std::unexpected(Error::UnknownPaint{named->name, std::string(item)});
}

// Builds the final path from a parsed block once the points, lists, paints, groups and parameters
// are known. The checks run in the order offset, fill, stroke, group, draw, and the first failure
// is the one returned.
std::expected<ShapePath, Error> finalize_path(sectdoc::Named<sections::Path> item,
                                              std::optional<modifiers::PathResult> modified,
                                              const Points &points, const Lists &lists,
                                              const PaintNamespaces &paints, const NameMap<Group> &groups,
                                              const NameMap<float> &parameters) {
    // item is owned by this function, so the fields of block can be moved out one by one. Its name
    // has moved to path.name after the next lines, and errors must take it from there.
    sections::Path &block = item.value;
    ShapePath path;
    path.name = std::move(item.name);

    if (block.offset) {
        // The first complete value is the offset; tokens after it are ignored.
        auto tokens = split_tokens(*block.offset);
        std::size_t index = 0;
        auto offset = take_value(tokens, index, parameters, path.name);
        if (!offset) {
            return std::unexpected(std::move(offset.error()));
        }
        path.offset = std::move(*offset);
    }
    if (block.fill) {
        auto fill = resolve_paint(std::move(*block.fill), paints, path.name);
        if (!fill) {
            return std::unexpected(std::move(fill.error()));
        }
        path.fill = std::move(*fill);
    }
    if (block.stroke) {
        // The stroke comes with its options already set; its paint and width are still unresolved
        // and are replaced below before it is stored.
        Stroke stroke = std::move(block.stroke->stroke);
        auto paint = resolve_paint(std::move(stroke.paint), paints, path.name);
        if (!paint) {
            return std::unexpected(std::move(paint.error()));
        }
        stroke.paint = std::move(*paint);
        // The width was kept as text while the block was parsed, because it may use parameters
        // that were not yet at hand.
        auto width = expression(block.stroke->width, parameters, path.name);
        if (!width) {
            return std::unexpected(std::move(width.error()));
        }
        stroke.width = std::move(*width);
        path.stroke = std::move(stroke);
    }
    // Only the group is checked for existence here; the clip and mask names are carried over as
    // written.
    if (block.group && !groups.contains(*block.group)) {
        return std::unexpected(Error::UnknownGroup{*block.group, path.name});
    }
    // A draw line is required even when modified already supplies the commands. The test is for
    // presence, so an empty draw list passes.
    if (!block.draw) {
        return std::unexpected(Error::NoDrawCommands{path.name});
    }
    // A modifier result replaces the block's own commands, which are then not resolved here.
    // Without one, the draw commands are resolved in order and path.stack keeps its initial state.
    if (modified) {
        path.commands = std::move(modified->commands);
        path.stack = std::move(modified->stack);
    } else {
        path.commands.reserve(block.draw->size());
        for (const auto &command : *block.draw) {
            auto resolved = resolve_command(command, points, lists, path.name);
            if (!resolved) {
                return std::unexpected(std::move(resolved.error()));
            }
            path.commands.push_back(std::move(*resolved));
        }
    }
    path.group = std::move(block.group);
    path.clip = std::move(block.clip);
    path.mask = std::move(block.mask);
    // The defaults for absent lines are set here rather than in the parser: the non-zero fill rule
    // and no blur.
    path.fill_rule = block.fill_rule.value_or(FillRule::NonZero);
    path.blur = block.blur.value_or(0.0f);
    path.shadow = std::move(block.shadow);
    return path;
}

} // namespace vellum::parse
