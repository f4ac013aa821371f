/*
 * Reads a file through raw POSIX calls into one string, in chunks of up to 16384 bytes until read
 * returns 0, and words errno values for people.
 */
#include "assets/files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <system_error>
#include <unistd.h>

namespace zoomfray::assets::files {

std::string os_error_text(int number) {
    return fmt::format("{} (os error {})", std::generic_category().message(number), number);
}

std::expected<std::string, std::string> read_all(const std::filesystem::path &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(os_error_text(errno));
    }
    std::string bytes;
    char buffer[16384];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the read before it got data, so the same read is repeated.
            if (errno == EINTR) {
                continue;
            }
            // Saved first because close may overwrite errno.
            const int number = errno;
            ::close(fd);
            return std::unexpected(os_error_text(number));
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

} // namespace zoomfray::assets::files
