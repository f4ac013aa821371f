// The order of assembly and the cross-checks no single section can make.
#include <vellum/assembly.hpp>

namespace vellum::parse {

namespace {

// A linear scan, since paths are held in a list and not in a map by name.
bool names_path(const std::vector<ShapePath> &paths, std::string_view name) {
    for (const auto &path : paths) {
        if (path.name == name) {
            return true;
        }
    }
    return false;
}

// An absent source passes. A name may be a group or a path, and `item` serves only to tell the
// reader of the error where the name was used.
std::expected<void, Error> check_source(const std::optional<std::string> &source, std::string_view item,
                                        const std::vector<ShapePath> &paths, const NameMap<Group> &groups) {
    if (source && !groups.contains(*source) && !names_path(paths, *source)) {
        return std::unexpected(Error::UnknownStencil{*source, std::string(item)});
    }
    return {};
}

} // namespace

// Walks from every group up to its root, so both a missing parent and a loop are found wherever
// they sit in the chain.
std::expected<void, Error> check_group_chains(const NameMap<Group> &groups) {
    for (const auto &[name, group] : groups) {
        const Group *current = &group;
        std::size_t steps = 0;
        while (current->parent) {
            auto parent = groups.find(*current->parent);
            if (parent == groups.end()) {
                return std::unexpected(Error::UnknownGroup{*current->parent, name});
            }
            // With n groups a chain without a loop has at most n - 1 hops, so more than n hops
            // proves a cycle. For two groups that are each other's parent, the third hop makes
            // steps 3 > 2 and ends a walk that would otherwise never stop.
            if (++steps > groups.size()) {
                return std::unexpected(Error::GroupCycle{name});
            }
            current = &parent->second;
        }
    }
    return {};
}

// Name clashes are ruled out for all paths first, because a clip or mask name is looked up among
// groups and paths alike and must mean only one of them.
std::expected<void, Error> check_stencils(const std::vector<ShapePath> &paths, const NameMap<Group> &groups) {
    for (const auto &path : paths) {
        if (groups.contains(path.name)) {
            return std::unexpected(Error::GroupPathClash{path.name});
        }
    }
    for (const auto &path : paths) {
        // The loop holds pointers to the optional names, which avoids copying them and checks the
        // clip before the mask.
        for (const auto *source : {&path.clip, &path.mask}) {
            if (auto checked = check_source(*source, path.name, paths, groups); !checked) {
                return checked;
            }
        }
    }
    for (const auto &[name, group] : groups) {
        for (const auto *source : {&group.clip, &group.mask}) {
            if (auto checked = check_source(*source, name, paths, groups); !checked) {
                return checked;
            }
        }
    }
    return {};
}

// Tiles are resolved like stencils, against groups and paths together, and a miss is reported with
// the same error, with the pattern as the item.
std::expected<void, Error> check_tiles(const NameMap<Pattern> &patterns, const std::vector<ShapePath> &paths,
                                       const NameMap<Group> &groups) {
    for (const auto &[name, pattern] : patterns) {
        for (const auto &tile : pattern.tiles) {
            if (!groups.contains(tile) && !names_path(paths, tile)) {
                return std::unexpected(Error::UnknownStencil{tile, name});
            }
        }
    }
    return {};
}

// Builds the tables in dependency order: each step takes references to tables filled before it,
// and the checks that need a complete table wait until it is. The first error ends the run, so the
// order also decides which of several mistakes is reported.
std::expected<Shapes, Error> finalize(imports::MergedDocument document) {
    imports::MergedFlat &flat = document.flat;
    Shapes shapes;

    // Parameters come first because points, modifiers, groups and paths are all built with them.
    auto parameters = finalize_parameters(flat.parameters);
    if (!parameters) {
        return std::unexpected(std::move(parameters.error()));
    }
    shapes.parameters = std::move(*parameters);
    auto colors = finalize_colors(flat.colors);
    if (!colors) {
        return std::unexpected(std::move(colors.error()));
    }
    shapes.colors = std::move(*colors);
    // Gives four tables at once: the points, their edge anchors, the rules of derived points and
    // the point lists.
    auto tables = finalize_points(flat.points, shapes.parameters);
    if (!tables) {
        return std::unexpected(std::move(tables.error()));
    }
    shapes.points = std::move(tables->points);
    shapes.anchors = std::move(tables->anchors);
    shapes.derived = std::move(tables->derived);
    shapes.lists = std::move(tables->lists);
    // A document that defines only point lists passes; the error needs both tables to be empty.
    if (shapes.points.empty() && shapes.lists.empty()) {
        return std::unexpected(Error::NoPoints{});
    }

    // Runs while flat.paths is still whole, since the path loop below moves its entries away. The
    // engine appends generated points to the point map, so this also comes before the steps that
    // look points up.
    auto generation =
        modifiers::generate(flat.paths, shapes.points, shapes.derived, shapes.lists, shapes.parameters);
    if (!generation) {
        return std::unexpected(std::move(generation.error()));
    }
    // Kept so that finalize_animation can refuse overrides of generated points.
    shapes.generated = std::move(generation->generated);

    for (auto &item : flat.gradients) {
        // Only the value is moved here; the name is still needed for errors and is moved into the
        // map afterwards.
        auto gradient = finalize_gradient(std::move(item.value), item.name, shapes.points);
        if (!gradient) {
            return std::unexpected(std::move(gradient.error()));
        }
        shapes.gradients.insert_or_assign(std::move(item.name), std::move(*gradient));
    }
    auto groups = finalize_groups(std::move(flat.groups), shapes.parameters);
    if (!groups) {
        return std::unexpected(std::move(groups.error()));
    }
    shapes.groups = std::move(*groups);
    // Needs the complete map, as a group may name a parent that is defined after it.
    if (auto chains = check_group_chains(shapes.groups); !chains) {
        return std::unexpected(std::move(chains.error()));
    }
    // Patterns need the gradients, colours and points, but their tile names stay unchecked until
    // the paths exist.
    auto patterns =
        finalize_patterns(std::move(flat.patterns), shapes.gradients, shapes.colors, shapes.points);
    if (!patterns) {
        return std::unexpected(std::move(patterns.error()));
    }
    shapes.patterns = std::move(*patterns);

    // Gathers the three tables a paint name can refer to, now that all of them are filled; paths
    // and texts share it.
    const PaintNamespaces paints{shapes.gradients, shapes.patterns, shapes.colors};
    shapes.paths.reserve(flat.paths.size());
    for (std::size_t i = 0; i < flat.paths.size(); ++i) {
        std::optional<modifiers::PathResult> modified;
        // Results match paths by position. A path past the end of the results gets an empty
        // optional instead of an out-of-range read.
        if (i < generation->paths.size()) {
            modified = std::move(generation->paths[i]);
        }
        // Both the path and its modifier result are moved from, so each index may be visited only
        // once.
        auto path = finalize_path(std::move(flat.paths[i]), std::move(modified), shapes.points, shapes.lists,
                                  paints, shapes.groups, shapes.parameters);
        if (!path) {
            return std::unexpected(std::move(path.error()));
        }
        shapes.paths.push_back(std::move(*path));
    }
    // A path may be clipped by one that comes later, so this waits until the whole list is built.
    if (auto stencils = check_stencils(shapes.paths, shapes.groups); !stencils) {
        return std::unexpected(std::move(stencils.error()));
    }
    // Follows the stencil check, which has already made sure that no name is both a group and a
    // path.
    if (auto tiles = check_tiles(shapes.patterns, shapes.paths, shapes.groups); !tiles) {
        return std::unexpected(std::move(tiles.error()));
    }

    // Texts need points, paints and groups; the finished item brings its own name back as the
    // first half of the pair.
    for (auto &item : flat.texts) {
        auto text = finalize_text(std::move(item), shapes.points, paints, shapes.groups);
        if (!text) {
            return std::unexpected(std::move(text.error()));
        }
        shapes.texts.insert_or_assign(std::move(text->first), std::move(text->second));
    }
    for (auto &item : flat.images) {
        auto image = finalize_image(std::move(item), shapes.points, shapes.groups);
        if (!image) {
            return std::unexpected(std::move(image.error()));
        }
        shapes.images.insert_or_assign(std::move(image->first), std::move(image->second));
    }

    // Built after the tables it names are final, because overrides become indices into the points,
    // parameters and colours, and the anchors and rules decide which overrides are allowed.
    const AnimationContext context{shapes.points,    shapes.anchors,    shapes.derived,
                                   shapes.generated, shapes.parameters, shapes.colors};
    for (auto &item : document.animations.animations.items) {
        auto animation = finalize_animation(std::move(item), context);
        if (!animation) {
            return std::unexpected(std::move(animation.error()));
        }
        // Animations are keyed by name, so inserting a name again replaces the earlier entry.
        shapes.animations.insert_or_assign(std::move(animation->first), std::move(animation->second));
    }

    // Comes after the last insertion, so that it sees every table in its final state.
    shapes.refresh();
    return shapes;
}

} // namespace vellum::parse

namespace vellum::imports {

// Starts from root text already in memory. Sections are merged with their imports first, so
// finalize sees one flat document and never reads a file itself.
std::expected<Shapes, Error> resolve_imports_with(std::string_view root_text,
                                                  const std::optional<std::filesystem::path> &base,
                                                  const SourceReader &reader) {
    auto merged = merge_sections_with(root_text, base, reader);
    if (!merged) {
        return std::unexpected(std::move(merged.error()));
    }
    return parse::finalize(std::move(*merged));
}

} // namespace vellum::imports

namespace vellum {

// The counterpart for a root file on disk: only the loading differs, and both ways end in the same
// finalize.
std::expected<Shapes, Error> Shapes::load(const std::filesystem::path &path, const SourceReader &reader) {
    auto merged = imports::load_sections(path, reader);
    if (!merged) {
        return std::unexpected(std::move(merged.error()));
    }
    return parse::finalize(std::move(*merged));
}

} // namespace vellum
