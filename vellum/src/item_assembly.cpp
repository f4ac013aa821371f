// Text, image, gradient, group and pattern blocks become their resolved records.
#include <vellum/assembly.hpp>

#include <vellum/expressions.hpp>

namespace vellum::parse {

namespace {

using Points = NameMap<quadrel::vector::Vector>;

// Looks up a point's index instead of its position, so the finished records stay valid when
// positions are computed anew. The item name serves only for the error.
std::expected<std::size_t, Error> point(const Points &points, const std::string &name,
                                        std::string_view item) {
    if (auto found = index_of(points, name)) {
        return *found;
    }
    return std::unexpected(Error::UnknownPoint{name, std::string(item)});
}

// Resolves a fixed set of names in order and fails at the first unknown one, so a partly filled
// array is never returned.
template <std::size_t N>
std::expected<std::array<std::size_t, N>, Error>
points_of(const Points &points, const std::array<std::string, N> &names, std::string_view item) {
    std::array<std::size_t, N> indices{};
    for (std::size_t i = 0; i < N; ++i) {
        auto found = point(points, names[i], item);
        if (!found) {
            return std::unexpected(std::move(found.error()));
        }
        indices[i] = *found;
    }
    return indices;
}

} // namespace

// Builds the record field by field and moves the strings out of the block. The checks run in a
// fixed order, fill, group, then position, so a block with several mistakes reports just the first
// of these.
std::expected<std::pair<std::string, Text>, Error> finalize_text(sectdoc::Named<sections::Text> item,
                                                                 const Points &points,
                                                                 const PaintNamespaces &paints,
                                                                 const NameMap<Group> &groups) {
    sections::Text &block = item.value;
    Text text;
    if (block.fill) {
        auto fill = resolve_paint(std::move(*block.fill), paints, item.name);
        if (!fill) {
            return std::unexpected(std::move(fill.error()));
        }
        text.fill = std::move(*fill);
    }
    // Groups must be finalized before texts and images, because a reference is checked against the
    // finished map. A block without a group passes.
    if (block.group && !groups.contains(*block.group)) {
        return std::unexpected(Error::UnknownGroup{*block.group, item.name});
    }
    // The position is the one property a text cannot do without; content, font, fill and alignment
    // may be missing.
    if (!block.at) {
        return std::unexpected(Error::TextWithoutAt{item.name});
    }
    auto at = point(points, *block.at, item.name);
    if (!at) {
        return std::unexpected(std::move(at.error()));
    }
    text.at = *at;
    text.content = std::move(block.content).value_or(std::string());
    if (block.font) {
        text.font = std::move(block.font->family);
        text.size = block.font->size;
    } else {
        // Without a font the size is 12 and the family keeps the default of Text.
        text.size = 12.0f;
    }
    text.align = block.align.value_or(TextAlign::Start);
    text.group = std::move(block.group);
    // The name is moved out last, since the errors above still need it.
    return std::pair{std::move(item.name), std::move(text)};
}

// Corners are mandatory and must all name known points. A missing source is accepted and becomes
// an empty string.
std::expected<std::pair<std::string, Image>, Error>
finalize_image(sectdoc::Named<sections::Image> item, const Points &points, const NameMap<Group> &groups) {
    sections::Image &block = item.value;
    if (block.group && !groups.contains(*block.group)) {
        return std::unexpected(Error::UnknownGroup{*block.group, item.name});
    }
    if (!block.corners) {
        return std::unexpected(Error::ImageWithoutCorners{item.name});
    }
    auto corners = points_of(points, *block.corners, item.name);
    if (!corners) {
        return std::unexpected(std::move(corners.error()));
    }
    Image image{std::move(block.source).value_or(std::string()), *corners, std::move(block.group)};
    return std::pair{std::move(item.name), std::move(image)};
}

// Carries the stops over unchanged and replaces the point names of either kind with indices. Radii
// are copied without a range check.
std::expected<Gradient, Error> finalize_gradient(sections::Gradient gradient, std::string_view name,
                                                 const Points &points) {
    Gradient result;
    result.stops = std::move(gradient.stops);
    if (const auto *linear = gradient.kind.get_if<sections::GradientKind::Linear>()) {
        auto from = point(points, linear->from, name);
        if (!from) {
            return std::unexpected(std::move(from.error()));
        }
        auto to = point(points, linear->to, name);
        if (!to) {
            return std::unexpected(std::move(to.error()));
        }
        result.kind = GradientKind{GradientKind::Linear{*from, *to}};
    } else {
        // Anything that is not linear is taken as radial, so std::get would throw if a third kind
        // were added without a branch of its own.
        const auto &radial = std::get<sections::GradientKind::Radial>(gradient.kind.kind);
        auto center = point(points, radial.center, name);
        if (!center) {
            return std::unexpected(std::move(center.error()));
        }
        result.kind = GradientKind{GradientKind::Radial{*center, radial.radius, radial.focal_radius}};
    }
    return result;
}

// Turns group blocks into a map by name. Parent, clip and mask are carried over without being
// looked up here, so a group may refer to one that comes later in the list.
std::expected<NameMap<Group>, Error> finalize_groups(std::vector<sectdoc::Named<sections::Group>> items,
                                                     const NameMap<float> &parameters) {
    NameMap<Group> groups;
    for (auto &item : items) {
        sections::Group &block = item.value;
        Group group;
        // A group without an opacity is fully opaque. The default is a constant value tree, so it
        // resolves like a written expression.
        group.opacity = values::Value::number(1.0f);
        if (block.opacity) {
            // The opacity is kept as a tree and not as a number, so it may depend on parameters.
            // Text left over after the value is an error.
            auto opacity = expression(*block.opacity, parameters, item.name);
            if (!opacity) {
                return std::unexpected(std::move(opacity.error()));
            }
            group.opacity = std::move(*opacity);
        }
        group.parent = std::move(block.parent);
        group.clip = std::move(block.clip);
        group.mask = std::move(block.mask);
        group.blur = block.blur.value_or(0.0f);
        group.shadow = std::move(block.shadow);
        // A repeated name replaces the earlier group completely; nothing is merged at this stage.
        groups.insert_or_assign(std::move(item.name), std::move(group));
    }
    return groups;
}

// Also enforces that a gradient, a pattern and a color never share a name. It therefore needs the
// finished gradients and colors as input.
std::expected<NameMap<Pattern>, Error> finalize_patterns(std::vector<sectdoc::Named<sections::Pattern>> items,
                                                         const NameMap<Gradient> &gradients,
                                                         const NameMap<tincture::Color> &colors,
                                                         const Points &points) {
    NameMap<Pattern> patterns;
    for (auto &item : items) {
        // Checked before any work on the pattern, so a clash is reported ahead of an unknown point
        // in its repeat.
        if (gradients.contains(item.name)) {
            return std::unexpected(Error::GroupPathClash{item.name});
        }
        Pattern pattern;
        // Without a repeat the pattern keeps its default value for that field.
        if (item.value.repeat) {
            auto repeat = points_of(points, *item.value.repeat, item.name);
            if (!repeat) {
                return std::unexpected(std::move(repeat.error()));
            }
            pattern.repeat = *repeat;
        }
        pattern.tiles = std::move(item.value.tiles).value_or(std::vector<std::string>{});
        patterns.insert_or_assign(std::move(item.name), std::move(pattern));
    }
    // Runs after the loop because it needs the complete pattern map. It also catches a color that
    // shares its name with a gradient, even when the document has no patterns.
    for (const auto &[slot, color] : colors) {
        if (gradients.contains(slot) || patterns.contains(slot)) {
            return std::unexpected(Error::GroupPathClash{slot});
        }
    }
    return patterns;
}

} // namespace vellum::parse
