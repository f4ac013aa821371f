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

// Writes `bytes` to a new, uniquely named sibling of the target ("<target><suffix>.XXXXXX"), syncs it,
// renames it over the target and syncs the directory. On failure the sibling is removed and the target is
// left as it was; concurrent writers each use their own sibling, and a stale one never blocks a write.
// A symbolic link is followed: the file it leads to is replaced and the link stays. A FIFO, device or
// socket is written through, without a rename.
std::expected<void, ReplaceFailure> replace_file(const std::filesystem::path &target, std::string_view bytes,
                                                 std::string_view suffix);

} // namespace keepsake
