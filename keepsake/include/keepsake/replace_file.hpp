#pragma once
// Replacing a file so that readers see the old or the new contents, never a part.
#include <expected>
#include <filesystem>
#include <string_view>

namespace keepsake {

struct ReplaceFailure {
    enum class Stage {
        // Writing, syncing or closing the sibling temporary file (`path` is that file).
        Write,
        // Renaming it over the target (`path` is the target).
        Replace,
    };
    Stage stage = Stage::Write;
    std::filesystem::path path;
    int error = 0; // errno
};

// Writes `bytes` to the target's sibling (target + `suffix`), syncs it, renames it over the target and
// syncs the directory. On failure the sibling is removed and the target is left as it was.
std::expected<void, ReplaceFailure> replace_file(const std::filesystem::path &target, std::string_view bytes,
                                                 std::string_view suffix);

} // namespace keepsake
