#pragma once
// The par times of the campaign levels for the level select, kept per level file and read again only
// when the file's modification time changes: a saved edit shows at once, and an unchanged file is
// not parsed on every frame.
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include <zoomfray/campaign/campaign.hpp>
#include <zoomfray/course/course.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::ui::screens {

// Where the level select finds a level file's modification time and its world.
class LevelFiles {
public:
    virtual ~LevelFiles() = default;
    // None when the time cannot be read (no such file, say).
    virtual std::optional<std::filesystem::file_time_type>
    modified(const std::filesystem::path &path) const = 0;
    virtual std::expected<world::World, campaign::LoadError>
    load(const campaign::LevelEntry &entry) const = 0;
};

// The file system and the world file reader.
class DiskLevelFiles final : public LevelFiles {
public:
    std::optional<std::filesystem::file_time_type> modified(const std::filesystem::path &path) const override;
    std::expected<world::World, campaign::LoadError> load(const campaign::LevelEntry &entry) const override;
};

class LevelCourses {
public:
    LevelCourses() : LevelCourses(std::make_unique<DiskLevelFiles>()) {}
    explicit LevelCourses(std::unique_ptr<LevelFiles> files) : files_(std::move(files)) {}

    // The course of the level; none when its file cannot be read or loaded. A file is loaded again
    // only when its modification time differs from the one it had when it was last loaded; a file
    // that failed keeps its failure until then.
    const course::Course *course(const campaign::LevelEntry &entry);

private:
    struct Kept {
        std::optional<std::filesystem::file_time_type> time;
        std::optional<course::Course> course;
    };
    std::unique_ptr<LevelFiles> files_;
    std::map<std::filesystem::path, Kept> kept_;
};

} // namespace zoomfray::ui::screens
