/*
 * Turns the command line into a set of queries and answers them as text, layer by layer. parse
 * fills an Options in which a query that was not asked for stays empty, and report builds a ground
 * index for each chosen layer, describes its objects and then answers the queries that are set, in
 * a fixed order whatever the order of the arguments. Neither prints: parse hands its failure back
 * through a string, and report returns all its text at once. A layer number is not checked against
 * the world here, and one past the end gives an empty report.
 */
#include "report.hpp"
#include <charconv>
#include <fmt/format.h>
#include <zoomfray/decimals.hpp>

namespace terrain_info {

namespace {

using zoomfray::character::terrain::Bounds;
using zoomfray::character::terrain::Terrain;
using zoomfray::decimals::three;

// Accepts the text only if the whole of it is a number: from_chars stops at the first character it
// cannot use, so "1.5x" is caught by comparing end. It ignores the locale, takes no leading space
// or plus sign, and reports a value out of range through code.
std::optional<float> number(const std::string &text) {
    float value = 0.0f;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (code != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Works like number, for whole numbers. from_chars takes no minus sign for an unsigned type, so
// "-1" is refused instead of wrapping to a huge index.
std::optional<std::size_t> index(const std::string &text) {
    std::size_t value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (code != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The items of a query as "O" or "O:V", space-separated, "-" for none.
template <class Range, class Item> std::string listed(Range range, Item item) {
    std::string out;
    for (const auto &found : range) {
        // The separator goes in front of each item but the first, so 2 and 5 give "2 5" with no
        // space at the end.
        out += (out.empty() ? "" : " ") + item(found);
    }
    return out.empty() ? "-" : out;
}

std::string box_text(const Bounds &b) {
    // A box equal to a default-made Bounds stands for no box and prints as "-".
    if (b == Bounds{}) {
        return "-";
    }
    return fmt::format("{} {} {} {}", three(b.min.x), three(b.min.y), three(b.max.x), three(b.max.y));
}

} // namespace

// Returns nothing and sets error at the first bad argument. A repeated option replaces its earlier
// value.
std::optional<Options> parse(const std::vector<std::string> &args, std::string &error) {
    Options options;
    bool have_world = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // Reads the count arguments after the current one and moves i past them only if all are
        // numbers. With --box at index 1 it reads 2 to 5 and leaves i at 5, and the loop's own
        // step goes on to 6. arg stays bound to the option, so the message still names it.
        const auto numbers = [&](std::size_t count) -> std::optional<std::vector<float>> {
            std::vector<float> values;
            for (std::size_t k = 1; k <= count; ++k) {
                // The bound is tested before args is indexed, so too few arguments give the same
                // message as a bad number.
                const auto value = i + k < args.size() ? number(args[i + k]) : std::nullopt;
                if (!value) {
                    error = fmt::format("{} takes {} numbers", arg, count);
                    return std::nullopt;
                }
                values.push_back(*value);
            }
            i += count;
            return values;
        };
        if (arg == "--layer") {
            const auto value = i + 1 < args.size() ? index(args[i + 1]) : std::nullopt;
            if (!value) {
                error = "--layer takes a layer index";
                return std::nullopt;
            }
            options.layer = *value;
            ++i;
        } else if (arg == "--box") {
            const auto values = numbers(4);
            if (!values) {
                return std::nullopt;
            }
            const auto &v = *values;
            // The first pair becomes min and the second max just as typed; nothing here puts them
            // in order.
            options.box = Bounds{{v[0], v[1]}, {v[2], v[3]}};
        } else if (arg == "--point") {
            const auto values = numbers(2);
            if (!values) {
                return std::nullopt;
            }
            options.point = quadrel::vector::Vector{(*values)[0], (*values)[1]};
        } else if (arg == "--blocked") {
            const auto values = numbers(4);
            if (!values) {
                return std::nullopt;
            }
            const auto &v = *values;
            options.blocked = zoomfray::combat::terrain::Segment{{v[0], v[1]}, {v[2], v[3]}};
        } else if (arg == "--solid") {
            const auto values = numbers(2);
            if (!values) {
                return std::nullopt;
            }
            options.solid = quadrel::vector::Vector{(*values)[0], (*values)[1]};
        } else if (arg == "--surface") {
            const auto values = numbers(3);
            if (!values) {
                return std::nullopt;
            }
            options.surface = Surface{(*values)[0], (*values)[1], (*values)[2]};
        } else if (arg == "--gravity") {
            // Gravity is used only in the surface query, so given alone it is accepted and changes
            // nothing in the report.
            const auto values = numbers(2);
            if (!values) {
                return std::nullopt;
            }
            options.gravity = quadrel::vector::Vector{(*values)[0], (*values)[1]};
        } else if (arg.starts_with("--") || have_world) {
            // Reached by an unknown option and by a second world name alike. Negative coordinates
            // do not end up here, because the option before them has already consumed them.
            error = fmt::format("unexpected argument '{}'", arg);
            return std::nullopt;
        } else {
            options.world = arg;
            have_world = true;
        }
    }
    if (!have_world) {
        error =
            "usage: terrain-info WORLD [--layer L] [--box X0 Y0 X1 Y1] [--point X Y] [--blocked X0 Y0 X1 Y1] "
            "[--solid X Y] [--surface X TOP BOTTOM [--gravity GX GY]]";
        return std::nullopt;
    }
    return options;
}

std::string report(const zoomfray::world::World &world, const Options &options) {
    std::string out;
    for (std::size_t l = 0; l < world.layers.size(); ++l) {
        if (options.layer && *options.layer != l) {
            continue;
        }
        const auto &objects = world.layers[l].objects;
        // The index covers a single layer, so the object numbers below start again from 0 in each
        // layer.
        const Terrain terrain(objects);
        out += fmt::format("layer {} objects {} runs {}\n", l, objects.size(), terrain.run_bounds().size());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            out += fmt::format("object {} {} points {} edges {} runs {} box {}\n", i, objects[i].options.kind,
                               objects[i].points.size(), zoomfray::character::terrain::edge_count(objects[i]),
                               terrain.runs_of(i).size(), box_text(terrain.object_bounds()[i]));
        }
        // Grounds and containing hits are named by object alone; vertices and segments also need
        // the vertex, so vertex 7 of object 3 prints as "3:7".
        const auto object_of = [](const auto &item) { return fmt::format("{}", item.object); };
        const auto vertex_of = [](const auto &item) {
            return fmt::format("{}:{}", item.object, item.vertex);
        };
        if (options.box) {
            out += "grounds " + listed(terrain.grounds_near(*options.box), object_of) + "\n";
            out += "vertices " + listed(terrain.vertices_near(*options.box), vertex_of) + "\n";
            out += "segments " + listed(terrain.segments_near(*options.box), vertex_of) + "\n";
        }
        if (options.point) {
            out += "containing " + listed(terrain.containing(*options.point), object_of) + "\n";
        }
        if (options.blocked) {
            // This query and the two after it work on the layer's objects directly, not through
            // the index built above.
            const bool hit =
                zoomfray::combat::terrain::blocked(objects, options.blocked->start, options.blocked->end);
            out += fmt::format("blocked {}\n", hit);
        }
        if (options.solid) {
            out += fmt::format("solid {}\n", zoomfray::combat::terrain::solid(objects, *options.solid));
        }
        if (options.surface) {
            using zoomfray::combat::frame::Frame;
            // Without --gravity the surface is looked for in the identity frame.
            const zoomfray::combat::terrain::Field field{
                objects, options.gravity ? Frame::against(*options.gravity) : Frame::identity()};
            const auto y =
                field.surface_between(options.surface->x, options.surface->top, options.surface->bottom);
            // The test asks whether a surface was found, not whether its height is nonzero, so a
            // surface at 0 is still printed as a number.
            out += "surface " + (y ? three(*y) : std::string("-")) + "\n";
        }
    }
    return out;
}

} // namespace terrain_info
