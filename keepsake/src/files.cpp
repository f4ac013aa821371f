#include <keepsake/files.hpp>
#include <keepsake/replace_file.hpp>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace keepsake {

std::expected<Bytes, std::error_code> read_file(const std::filesystem::path &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(std::error_code(errno, std::generic_category()));
    }
    Bytes bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno; // EISDIR for a directory
            ::close(fd);
            return std::unexpected(std::error_code(error, std::generic_category()));
        }
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return bytes;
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
    for (std::size_t k = count; k >= 2; --k) {
        ::rename(backup_path(path, k - 1).c_str(), backup_path(path, k).c_str());
    }
    std::error_code ignored;
    std::filesystem::copy_file(path, backup_path(path, 1), std::filesystem::copy_options::overwrite_existing,
                               ignored);
}

std::expected<void, std::error_code> write_atomic(const std::filesystem::path &path,
                                                  std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    if (auto replaced = replace_file(path, text, ".new"); !replaced) {
        return std::unexpected(std::error_code(replaced.error().error, std::generic_category()));
    }
    return {};
}

} // namespace keepsake
