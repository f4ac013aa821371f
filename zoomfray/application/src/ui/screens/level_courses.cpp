/*
 * Gives the course of a level file and keeps it by path, reading the file again only when its
 * modification time has changed. Failed loads are kept as well, so a broken file is not retried
 * until it changes.
 */
#include <zoomfray/ui/screens/level_courses.hpp>

#include <system_error>

namespace zoomfray::ui::screens {

std::optional<std::filesystem::file_time_type>
DiskLevelFiles::modified(const std::filesystem::path &path) const {
    // The error_code overload reports a missing file without throwing.
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    return time;
}

std::expected<world::World, campaign::LoadError>
DiskLevelFiles::load(const campaign::LevelEntry &entry) const {
    return entry.load();
}

// The pointer leads into kept_; reloading the same path overwrites what it points to.
const course::Course *LevelCourses::course(const campaign::LevelEntry &entry) {
    const auto time = files_->modified(entry.path);
    auto found = kept_.find(entry.path);
    if (found != kept_.end() && found->second.time == time) {
        return found->second.course ? &*found->second.course : nullptr;
    }
    Kept kept{time, std::nullopt};
    // A file whose time cannot be read cannot be read either.
    if (time) {
        if (auto world = files_->load(entry)) {
            kept.course = course::Course::of(*world);
        }
    }
    Kept &slot = kept_.insert_or_assign(entry.path, std::move(kept)).first->second;
    return slot.course ? &*slot.course : nullptr;
}

} // namespace zoomfray::ui::screens
