#pragma once
// The small map on an arena card: the arena's sky, its ground layers (strongest on the spawn layer),
// the blast zone when it lies close to the ground, and the spawn points. Built once per arena file and
// kept for the life of the process.
#include <array>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <quadrel/vector.hpp>
#include <tincture/color.hpp>
#include <zoomfray/campaign/campaign.hpp>
#include <zoomfray/ui/layout/rect.hpp>
#include <zoomfray/versus/arena.hpp>
#include <zoomfray/world/ground.hpp>
#include <zoomfray/world/world.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::ui::arena_preview {

using quadrel::vector::Vector;

struct Extent {
    Vector min;
    Vector max;

    Vector size() const { return {max.x - min.x, max.y - min.y}; }
    // The componentwise minimum and maximum; a coordinate that is not a number never replaces one
    // already held. None for no points.
    static std::optional<Extent> around(std::span<const Vector> points);

    friend bool operator==(const Extent &, const Extent &) = default;
};

// One ground object of the world.
struct Stroke {
    std::vector<Vector> points;
    std::size_t layer = 0;
    world::ground::GroundKind kind = world::ground::GroundKind::Solid;

    friend bool operator==(const Stroke &, const Stroke &) = default;
};

struct Preview {
    std::vector<Stroke> strokes;
    std::vector<Vector> spawns;
    Extent extent;
    std::size_t spawn_layer = 0;            // the first spawn's layer; 0 without spawns
    std::array<tincture::Color, 6> theme{}; // the world theme's colours in file order
    bool show_bounds = false;               // the blast zone is drawn and framed
    Vector bounds_min;                      // the blast zone's corners
    Vector bounds_max;

    // None when the world has no ground points and no spawn points.
    static std::optional<Preview> of(const world::World &world, const versus::arena::Arena &arena);

    friend bool operator==(const Preview &, const Preview &) = default;
};

// The distinct layers of the strokes, largest first.
std::vector<std::size_t> draw_order(std::span<const Stroke> strokes);

// The box a preview is fitted into: the extent, with the blast zone when it is shown.
Extent frame_box(const Preview &preview);
// The scale of a preview drawn into the rectangle.
float frame_scale(const Preview &preview, const layout::Rect &rect);

// How one ground layer is drawn: the factors of its width and alpha, and its mix towards the haze.
struct LayerLook {
    float width = 1.0f; // times the base width
    float alpha = 1.0f; // times each colour's alpha
    float mix = 1.0f;   // 1: the theme colour itself; towards 0: the haze
};
// The look of a layer at this signed distance from the spawn layer.
LayerLook layer_look(long distance);

// Draws the preview into a rectangle of window pixels.
void draw(pictor::Canvas &canvas, const layout::Rect &rect, const Preview &preview);

// Where the cache reads arena files.
class ArenaFiles {
public:
    virtual ~ArenaFiles() = default;
    virtual std::expected<std::vector<std::uint8_t>, campaign::LoadError>
    read(const std::filesystem::path &path) const = 0;
};

// The file system.
class DiskArenaFiles final : public ArenaFiles {
public:
    std::expected<std::vector<std::uint8_t>, campaign::LoadError>
    read(const std::filesystem::path &path) const override;
};

// One entry per distinct arena path, never replaced: a changed file keeps its first preview. A file
// that cannot be read, loaded or made into a preview is remembered as having none, and only that
// path is affected. The lock is held for the whole lookup-or-build.
class PreviewCache {
public:
    PreviewCache() : PreviewCache(std::make_unique<DiskArenaFiles>()) {}
    explicit PreviewCache(std::unique_ptr<ArenaFiles> files) : files_(std::move(files)) {}

    // Null when the arena has none.
    std::shared_ptr<const Preview> find(const campaign::LevelEntry &entry);
    std::size_t size() const;

private:
    std::unique_ptr<ArenaFiles> files_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::filesystem::path, std::shared_ptr<const Preview>>> entries_;
};

// The preview of an arena entry from the process-wide cache; null when it has none.
std::shared_ptr<const Preview> of_entry(const campaign::LevelEntry &entry);

} // namespace zoomfray::ui::arena_preview
