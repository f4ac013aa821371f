/*
 * Renders a world as indented plain text, one line per item, for reading rather than for loading
 * back. describe walks the world in a fixed order: gravity, ground layers, markers, scenery,
 * arena, gravity sources. Small helpers return the text of one value, such as a point, colour or
 * shape, while the list helpers append whole blocks through a shared output iterator. Lists are
 * headed by their size, so an empty one still shows as 0, and absent optional values get words
 * such as "none".
 */
#include <fmt/format.h>
#include <iterator>
#include <zoomfray/world/summary.hpp>

namespace zoomfray::world {

namespace {

using Out = std::back_insert_iterator<std::string>;

std::string point(quadrel::vector::Vector p) {
    return fmt::format("({}, {})", p.x, p.y);
}

std::string marker(const markers::Marker &m) {
    return fmt::format("{} on layer {}", point(m.position), m.layer);
}

std::string optional_marker(const std::optional<markers::Marker> &m) {
    return m ? marker(*m) : "none";
}

// Each channel is padded to two hex digits so the four stay aligned in eight: red 255, green 128,
// blue 0, alpha 255 gives ff8000ff.
std::string color(tincture::Color c) {
    return fmt::format("{:02x}{:02x}{:02x}{:02x}", c.r, c.g, c.b, c.a);
}

std::string bounds(const std::optional<versus::arena::Bounds> &b) {
    if (!b) {
        return "none";
    }
    return fmt::format("x {} to {}, y {} to {}", b->x.start, b->x.end, b->y.start, b->y.end);
}

std::string fill(const std::optional<scenery::Fill> &f) {
    if (!f) {
        return "no fill";
    }
    if (const auto *c = std::get_if<scenery::Fill::Color>(&f->kind)) {
        return fmt::format("colour {}", color(c->color));
    }
    if (const auto *g = std::get_if<scenery::Fill::Gradient>(&f->kind)) {
        return fmt::format("gradient {} to {}", color(g->first), color(g->second));
    }
    // After the two tests above only a directed gradient remains; another alternative in the
    // variant would make std::get throw. The direction is printed as stored, so a 5 shows as 5
    // although it draws like 1.
    const auto &d = std::get<scenery::Fill::DirectedGradient>(f->kind);
    return fmt::format("gradient {} to {} direction {}", color(d.first), color(d.second), d.direction);
}

// Pieces are the segments of the stored curve, while points count its flattened form, so the two
// numbers usually differ. A closed curve of three segments starts "3 pieces closed".
std::string shape(const scenery::Shape &s) {
    std::string text = fmt::format("{} pieces{}, {} points, {}", s.curve().path.segments.size(),
                                   s.curve().path.closed ? " closed" : "", s.points().size(), fill(s.fill()));
    if (s.outline()) {
        text += fmt::format(", outline {} width {}", color(s.outline()->color), s.outline()->width);
    }
    return text;
}

// The iterator is taken by value and its advanced copy ignored, which works because a
// back_insert_iterator holds no position: each copy appends at the string's current end.
void markers_list(Out out, const char *name, const std::vector<markers::Marker> &list) {
    fmt::format_to(out, "  {}: {}\n", name, list.size());
    for (const auto &m : list) {
        fmt::format_to(out, "    {}\n", marker(m));
    }
}

// Prints each backdrop's depth and shape count, then its shapes indented below, in the order in
// which they are drawn.
void backdrops(Out out, const char *name, const std::vector<scenery::Backdrop> &list) {
    fmt::format_to(out, "  {} backdrops: {}\n", name, list.size());
    for (const auto &backdrop : list) {
        fmt::format_to(out, "    depth {}: {} shapes\n", backdrop.depth, backdrop.shapes.size());
        for (const auto &s : backdrop.shapes) {
            fmt::format_to(out, "      {}\n", shape(s));
        }
    }
}

} // namespace

std::string describe(const World &world) {
    std::string text;
    // out refers to text, so text must stay in place while the helpers write, and it is returned
    // only after the last line.
    const Out out(text);
    fmt::format_to(out, "gravity: strength {}, direction {}\n", world.gravity_strength,
                   point(world.gravity_direction));
    fmt::format_to(out, "layers: {}\n", world.layers.size());
    // Layers are numbered from 0 by their place in the list, the same numbering a marker's layer
    // would need to be compared with this output.
    for (std::size_t l = 0; l < world.layers.size(); ++l) {
        const auto &objects = world.layers[l].objects;
        fmt::format_to(out, "  layer {}: {} objects\n", l, objects.size());
        for (const auto &object : objects) {
            fmt::format_to(out, "    {}, {} points\n", object.options.kind, object.points.size());
        }
    }
    const auto &m = world.markers;
    fmt::format_to(out, "markers:\n  spawn: {}\n  goal: {}\n", optional_marker(m.spawn),
                   optional_marker(m.goal));
    markers_list(out, "checkpoints", m.checkpoints);
    // Par times are labelled by position alone: index 0 is gold, 1 silver and 2 bronze.
    if (m.par_times) {
        fmt::format_to(out, "  par times: gold {}, silver {}, bronze {}\n", (*m.par_times)[0],
                       (*m.par_times)[1], (*m.par_times)[2]);
    } else {
        fmt::format_to(out, "  par times: none\n");
    }
    fmt::format_to(out, "  enemies: {}\n", m.enemies.size());
    for (const auto &e : m.enemies) {
        fmt::format_to(out, "    kind {} at {}\n", e.kind, marker(e.marker));
    }
    fmt::format_to(out, "  pads: {}\n", m.pads.size());
    for (const auto &p : m.pads) {
        fmt::format_to(out, "    kind {} at {}\n", p.kind, marker(p.marker));
    }
    fmt::format_to(out, "  hints: {}\n", m.hints.size());
    // Only the marker is shown, since a hint read from a stream can have just one kind.
    for (const auto &h : m.hints) {
        fmt::format_to(out, "    {}\n", marker(h.marker));
    }
    const auto &s = world.scenery;
    const auto &t = s.theme;
    fmt::format_to(
        out,
        "scenery:\n  theme: sky top {}, sky bottom {}, surface {}, ground top {}, ground bottom {}, "
        "outline {}\n",
        color(t.sky_top), color(t.sky_bottom), color(t.surface), color(t.ground_top), color(t.ground_bottom),
        color(t.outline));
    backdrops(out, "back", s.back);
    backdrops(out, "front", s.front);
    fmt::format_to(out, "  sources: {}\n", s.sources.size());
    for (const auto &source : s.sources) {
        // The value is a 32-bit number when read from a stream, so eight hex digits hold it in
        // full: 255 prints as 000000ff.
        fmt::format_to(out, "    kind {}, value {:08x}, {} pieces\n", source.kind, source.value,
                       source.curve.path.segments.size());
    }
    fmt::format_to(out, "  decor: {}\n", s.decor.size());
    for (const auto &d : s.decor) {
        fmt::format_to(out, "    layer {}: {}\n", d.layer, shape(d.shape));
    }
    const auto &a = world.arena;
    fmt::format_to(out, "arena:\n");
    markers_list(out, "spawns", a.spawns);
    markers_list(out, "respawns", a.respawns);
    // Both bounds are optional and print "none" on their own, so one can be missing while the
    // other is shown.
    fmt::format_to(out, "  blast bounds: {}\n  extra bounds: {}\n", bounds(a.blast_bounds),
                   bounds(a.extra_bounds));
    markers_list(out, "extra markers", a.extra_markers);
    fmt::format_to(out, "gravity sources: {}\n", world.gravity_sources.size());
    for (const auto &g : world.gravity_sources) {
        fmt::format_to(out, "  at {}, core {}, strength {}, reach {}\n", point(g.position), g.core,
                       g.strength, g.reach);
    }
    return text;
}

} // namespace zoomfray::world
