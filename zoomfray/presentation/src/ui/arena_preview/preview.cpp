// Building a preview from a loaded arena world.
#include <zoomfray/ui/arena_preview.hpp>

#include <algorithm>
#include <cmath>

namespace zoomfray::ui::arena_preview {

// The first point seeds both corners, so a single point gives an extent of size zero. Code that
// divides by the size or compares against it must allow for that.
std::optional<Extent> Extent::around(std::span<const Vector> points) {
    if (points.empty()) {
        return std::nullopt;
    }
    // fmin and fmax answer the other operand when one is NaN, so a NaN never displaces a number.
    Extent e{points.front(), points.front()};
    for (const Vector p : points.subspan(1)) {
        e.min = {std::fmin(e.min.x, p.x), std::fmin(e.min.y, p.y)};
        e.max = {std::fmax(e.max.x, p.x), std::fmax(e.max.y, p.y)};
    }
    return e;
}

// Gathers strokes and spawn positions, and pools all their points to find the extent. Without any
// point there is nothing to frame, and no preview is returned.
std::optional<Preview> Preview::of(const world::World &world, const versus::arena::Arena &arena) {
    Preview preview;
    std::vector<Vector> all;
    for (std::size_t layer = 0; layer < world.layers.size(); ++layer) {
        for (const auto &object : world.layers[layer].objects) {
            if (object.points.empty()) {
                // Skipping empty objects means every stroke in a preview has at least one point.
                continue;
            }
            preview.strokes.push_back(Stroke{object.points, layer, object.options.kind});
            all.insert(all.end(), object.points.begin(), object.points.end());
        }
    }
    for (const auto &spawn : arena.spawns) {
        preview.spawns.push_back(spawn.position);
    }
    // Spawns count towards the extent, so one floating far from the ground still fits in the
    // frame.
    all.insert(all.end(), preview.spawns.begin(), preview.spawns.end());
    preview.spawn_layer = arena.spawns.empty() ? 0 : arena.spawns.front().layer;

    const std::optional<Extent> extent = Extent::around(all);
    if (!extent) {
        return std::nullopt;
    }
    preview.extent = *extent;
    preview.bounds_min = {arena.blast.x.start, arena.blast.y.start};
    preview.bounds_max = {arena.blast.x.end, arena.blast.y.end};
    const Vector size = extent->size();
    // The blast zone is shown only if it is at most 1.6 times the extent on both axes; a larger
    // one would shrink the arena in the frame. An extent 100 wide allows 160, and one under 64 is
    // treated as 64, allowing 102.4.
    preview.show_bounds = arena.blast.x.end - arena.blast.x.start <= 1.6f * std::max(size.x, 64.0f) &&
                          arena.blast.y.end - arena.blast.y.start <= 1.6f * std::max(size.y, 64.0f);
    const auto &theme = world.scenery.theme;
    preview.theme = {theme.sky_top,    theme.sky_bottom,    theme.surface,
                     theme.ground_top, theme.ground_bottom, theme.outline};
    return preview;
}

// Lists each layer in use once, highest index first. Strokes on layers 0, 2, 2 and 1 give 2, 1, 0.
std::vector<std::size_t> draw_order(std::span<const Stroke> strokes) {
    std::vector<std::size_t> layers;
    for (const Stroke &stroke : strokes) {
        layers.push_back(stroke.layer);
    }
    std::sort(layers.begin(), layers.end());
    // unique removes only neighbouring duplicates, so the sort has to come first.
    layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
    std::reverse(layers.begin(), layers.end());
    return layers;
}

} // namespace zoomfray::ui::arena_preview
