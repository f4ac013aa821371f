#pragma once
// Document assembly: the merged sections of a document and its imports become one resolved
// `Shapes`, or the first error met. The steps run in a fixed order because later sections refer to
// earlier results by name and index; the earliest failing step, and within it the first item, wins.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <vellum/error.hpp>
#include <vellum/generate.hpp>
#include <vellum/imports.hpp>
#include <vellum/shapes.hpp>

namespace vellum::parse {

// Parameters: each rest one plain number.
std::expected<NameMap<float>, Error> finalize_parameters(const NameMap<std::string> &lines);
// Colour slots: each rest one colour literal.
std::expected<NameMap<tincture::Color>, Error> finalize_colors(const NameMap<std::string> &lines);

// What the Points lines give.
struct PointTables {
    NameMap<quadrel::vector::Vector> points; // coordinate and segment lines; segments at (0, 0)
    NameMap<PointAnchor> anchors;
    NameMap<values::Derivation> derived;
    NameMap<std::vector<quadrel::vector::Vector>> lists;
};
// One pass over the Points lines: coordinate lines, "segment" lines (which measure only from
// earlier lines) and "list" lines.
std::expected<PointTables, Error> finalize_points(const NameMap<std::string> &lines,
                                                  const NameMap<float> &parameters);

// The three maps a paint name is looked up in.
struct PaintNamespaces {
    const NameMap<Gradient> &gradients;
    const NameMap<Pattern> &patterns;
    const NameMap<tincture::Color> &colors;
};

std::expected<Command, Error> resolve_command(const sections::DrawCommand &command,
                                              const NameMap<quadrel::vector::Vector> &points,
                                              const NameMap<std::vector<quadrel::vector::Vector>> &lists,
                                              std::string_view item);
// A named paint becomes a pattern, a colour slot or a gradient, in that order of lookup.
std::expected<Paint, Error> resolve_paint(Paint paint, const PaintNamespaces &paints, std::string_view item);

std::expected<ShapePath, Error> finalize_path(sectdoc::Named<sections::Path> item,
                                              std::optional<modifiers::PathResult> modified,
                                              const NameMap<quadrel::vector::Vector> &points,
                                              const NameMap<std::vector<quadrel::vector::Vector>> &lists,
                                              const PaintNamespaces &paints, const NameMap<Group> &groups,
                                              const NameMap<float> &parameters);

std::expected<std::pair<std::string, Text>, Error>
finalize_text(sectdoc::Named<sections::Text> item, const NameMap<quadrel::vector::Vector> &points,
              const PaintNamespaces &paints, const NameMap<Group> &groups);
std::expected<std::pair<std::string, Image>, Error>
finalize_image(sectdoc::Named<sections::Image> item, const NameMap<quadrel::vector::Vector> &points,
               const NameMap<Group> &groups);
std::expected<Gradient, Error> finalize_gradient(sections::Gradient gradient, std::string_view name,
                                                 const NameMap<quadrel::vector::Vector> &points);
std::expected<NameMap<Group>, Error> finalize_groups(std::vector<sectdoc::Named<sections::Group>> items,
                                                     const NameMap<float> &parameters);
// Also keeps the paint namespaces apart: no pattern named like a gradient, no colour slot named like
// a gradient or a pattern.
std::expected<NameMap<Pattern>, Error> finalize_patterns(std::vector<sectdoc::Named<sections::Pattern>> items,
                                                         const NameMap<Gradient> &gradients,
                                                         const NameMap<tincture::Color> &colors,
                                                         const NameMap<quadrel::vector::Vector> &points);

// The assembled maps an animation is checked against.
struct AnimationContext {
    const NameMap<quadrel::vector::Vector> &points;
    const NameMap<PointAnchor> &anchors;
    const NameMap<values::Derivation> &derived;
    const NameMap<modifiers::Generated> &generated;
    const NameMap<float> &parameters;
    const NameMap<tincture::Color> &colors;
};
std::expected<std::pair<std::string, Animation>, Error>
finalize_animation(sectdoc::Named<sections::Animation> item, const AnimationContext &context);

// Every group's parent chain ends at a group without parent.
std::expected<void, Error> check_group_chains(const NameMap<Group> &groups);
// No path named like a group; every clip and mask names a group or a path.
std::expected<void, Error> check_stencils(const std::vector<ShapePath> &paths, const NameMap<Group> &groups);
// Every pattern tile names a group or a path.
std::expected<void, Error> check_tiles(const NameMap<Pattern> &patterns, const std::vector<ShapePath> &paths,
                                       const NameMap<Group> &groups);

// The whole assembly of a merged document.
std::expected<Shapes, Error> finalize(imports::MergedDocument document);

} // namespace vellum::parse

namespace vellum::imports {

// Loads and assembles a document from a root text already read; its imports resolve against `base`,
// or are used as written when there is none.
std::expected<Shapes, Error> resolve_imports_with(std::string_view root_text,
                                                  const std::optional<std::filesystem::path> &base,
                                                  const SourceReader &reader);

} // namespace vellum::imports
