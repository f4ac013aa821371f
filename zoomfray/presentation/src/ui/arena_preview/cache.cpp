// The process-wide cache of arena previews, one entry per arena file path.
#include <zoomfray/ui/arena_preview.hpp>

#include <exception>

namespace zoomfray::ui::arena_preview {

namespace {

std::shared_ptr<const Preview> build(const ArenaFiles &files, const std::filesystem::path &path) {
    const auto bytes = files.read(path);
    if (!bytes) {
        return nullptr;
    }
    const auto world = world::World::load(*bytes);
    if (!world) {
        return nullptr;
    }
    std::optional<Preview> preview = Preview::of(*world, versus::arena::Arena::of(*world));
    if (!preview) {
        return nullptr;
    }
    return std::make_shared<const Preview>(std::move(*preview));
}

} // namespace

std::expected<std::vector<std::uint8_t>, campaign::LoadError>
DiskArenaFiles::read(const std::filesystem::path &path) const {
    return campaign::read_level_file(path);
}

std::shared_ptr<const Preview> PreviewCache::find(const campaign::LevelEntry &entry) {
    const std::lock_guard lock(mutex_);
    for (const auto &[path, preview] : entries_) {
        if (path == entry.path) {
            return preview;
        }
    }
    std::shared_ptr<const Preview> preview;
    try {
        preview = build(*files_, entry.path);
    } catch (const std::exception &) {
        // Out of memory while building: this arena shows no map; the cache goes on serving the rest.
        preview = nullptr;
    }
    entries_.emplace_back(entry.path, preview);
    return preview;
}

std::size_t PreviewCache::size() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

std::shared_ptr<const Preview> of_entry(const campaign::LevelEntry &entry) {
    static PreviewCache cache;
    return cache.find(entry);
}

} // namespace zoomfray::ui::arena_preview
