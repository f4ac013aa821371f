/*
 * Puts the byte-level file operations of a document on top of read_capped and replace_file,
 * turning their failure structs into std::error_code. A save calls rotate_backups first and
 * write_atomic second, so that backup 1 receives the old contents before they are replaced.
 */
#include <keepsake/files.hpp>
#include <keepsake/read_capped.hpp>
#include <keepsake/replace_file.hpp>

#include <cstdio>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace keepsake {

namespace {

class ReadCategory final : public std::error_category {
public:
    const char *name() const noexcept override { return "keepsake.read"; }
    // The code's number is ignored, as this category has a single error.
    std::string message(int) const override { return "not a regular file"; }
};

} // namespace

std::error_code not_regular_file() {
    // An error_code keeps a pointer to its category and compares categories by address, so there
    // must be one object that outlives the codes. The value 1 is nonzero because 0 would read as
    // success.
    static const ReadCategory category;
    return std::error_code(1, category);
}

std::expected<Bytes, std::error_code> read_file(const std::filesystem::path &path, std::uint64_t limit) {
    auto text = read_capped(path, limit);
    if (!text) {
        const ReadFailure &failure = text.error();
        std::error_code ignored;
        if (failure.kind == ReadFailure::Kind::System) {
            return std::unexpected(std::error_code(failure.error, std::generic_category()));
        }
        if (failure.kind == ReadFailure::Kind::TooLarge) {
            return std::unexpected(std::make_error_code(std::errc::file_too_large));
        }
        // NotRegular covers directories as well, so the path is asked once more to tell them
        // apart. The overload with an error code does not throw; if the query fails it returns
        // false and the general error below is used.
        if (std::filesystem::is_directory(path, ignored)) {
            return std::unexpected(std::make_error_code(std::errc::is_a_directory));
        }
        return std::unexpected(not_regular_file());
    }
    return Bytes(text->begin(), text->end());
}

// Paths are byte strings here, so appending works whatever characters the name holds.
std::filesystem::path backup_path(const std::filesystem::path &path, std::size_t n) {
    return std::filesystem::path(path.native() + std::to_string(n));
}

void rotate_backups(const std::filesystem::path &path, std::size_t count) {
    struct stat info {};
    if (count == 0 || ::stat(path.c_str(), &info) != 0) {
        return;
    }
    // Runs from the highest number down so that no backup is overwritten before it has moved: with
    // count 3, 2 becomes 3 and then 1 becomes 2. The oldest is replaced, and with count 1 the loop
    // does not run.
    for (std::size_t k = count; k >= 2; --k) {
        ::rename(backup_path(path, k - 1).c_str(), backup_path(path, k).c_str());
    }
    std::error_code ignored;
    // A copy, not a rename, so the document stays at its path until the new contents replace it.
    std::filesystem::copy_file(path, backup_path(path, 1), std::filesystem::copy_options::overwrite_existing,
                               ignored);
}

std::expected<void, std::error_code> write_atomic(const std::filesystem::path &path,
                                                  std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    // Only the errno is passed on; the stage and path of the failure are dropped.
    if (auto replaced = replace_file(path, text, ".new"); !replaced) {
        return std::unexpected(std::error_code(replaced.error().error, std::generic_category()));
    }
    return {};
}

} // namespace keepsake
