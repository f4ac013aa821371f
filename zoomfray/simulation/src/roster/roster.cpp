/*
 * Looks fighters up by id and works out where their shape documents lie on disk. The directory is
 * the value of POSE_GALLERY_DIR when that is set and not empty, else a path next to the project
 * directory. The path methods and the missing-gallery hint share that one choice, and the
 * environment is read again on each call.
 */
#include "zoomfray/roster/roster.hpp"

#include <cstdlib>
#include <fmt/format.h>

namespace zoomfray::roster {

const CharacterDef *find(std::string_view id) {
    // The first entry with the id wins. The pointer refers to the entry in ROSTER itself, not to a
    // copy.
    for (const CharacterDef &def : ROSTER) {
        if (def.id == id) {
            return &def;
        }
    }
    return nullptr;
}

namespace {

// The variable's value when it is set and not empty: an empty one would name the working directory.
const char *gallery_variable() {
    const char *value = std::getenv("POSE_GALLERY_DIR");
    return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

std::filesystem::path default_character_directory() {
    // lexically_normal folds the ".." by text alone, without touching the disk:
    // "/a/game/../pose-gallery/characters" becomes "/a/pose-gallery/characters".
    return (std::filesystem::path(ZOOMFRAY_PROJECT_DIR) / ".." / "pose-gallery" / "characters")
        .lexically_normal();
}

std::filesystem::path character_directory() {
    if (const char *value = gallery_variable()) {
        return std::filesystem::path(value);
    }
    return default_character_directory();
}

std::filesystem::path CharacterDef::form_shapes_path_in(const std::filesystem::path &directory,
                                                        bool boosted) const {
    // Boosting a fighter that has no form falls back to the plain file. With id "x" and a form
    // named "y", boosted gives x/x-y.shapes and unboosted x/x.shapes.
    const std::string file =
        boosted && form ? fmt::format("{}-{}.shapes", id, form->name) : fmt::format("{}.shapes", id);
    return directory / std::string(id) / file;
}

std::filesystem::path CharacterDef::form_shapes_path(bool boosted) const {
    return form_shapes_path_in(character_directory(), boosted);
}

std::filesystem::path CharacterDef::shapes_path() const {
    return form_shapes_path(false);
}

std::optional<Boost> CharacterDef::boost(bool boosted) const {
    if (!boosted) {
        return std::nullopt;
    }
    return form ? form->boost : default_boost;
}

std::uint8_t CharacterDef::dash_rating() const {
    // Each bound belongs to the higher rating: a product of 200 rates 1, exactly 208 rates 2, and
    // 720 or more rates 5.
    const float dash = static_cast<float>(tuning.a0) * tuning.a1;
    if (dash < 208.0f) {
        return 1;
    }
    if (dash < 392.0f) {
        return 2;
    }
    if (dash < 528.0f) {
        return 3;
    }
    if (dash < 720.0f) {
        return 4;
    }
    return 5;
}

std::string missing_file_hint(const std::filesystem::path &path) {
    return fmt::format("{} is missing", path.string());
}

std::string missing_gallery_hint() {
    const std::filesystem::path directory = character_directory();
    if (gallery_variable() != nullptr) {
        return fmt::format("no fighter documents in {}, the directory POSE_GALLERY_DIR names (each fighter "
                           "is read from ID/ID.shapes in it)",
                           directory.string());
    }
    return fmt::format("no fighter documents in {} (each fighter is read from ID/ID.shapes in it); set "
                       "POSE_GALLERY_DIR to the directory that holds them",
                       directory.string());
}

} // namespace zoomfray::roster
