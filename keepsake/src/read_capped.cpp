/*
 * Reads a whole file through one descriptor: open, check type and size, then read to the end under
 * the cap. Failures come back as a ReadFailure, which reason and to_string turn into text.
 */
#include <keepsake/read_capped.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keepsake {

std::string reason(const ReadFailure &failure) {
    switch (failure.kind) {
    case ReadFailure::Kind::NotRegular:
        return "not a regular file";
    case ReadFailure::Kind::TooLarge:
        return fmt::format("larger than {} bytes", failure.limit);
    case ReadFailure::Kind::System:
        break;
    }
    return std::strerror(failure.error);
}

std::string to_string(const ReadFailure &failure, const std::filesystem::path &path) {
    const std::string &name = path.native();
    // Only system errors get the "cannot read" prefix; the other reasons already describe the
    // file.
    if (failure.kind == ReadFailure::Kind::System) {
        return fmt::format("{}: cannot read: {}", name, reason(failure));
    }
    return fmt::format("{}: {}", name, reason(failure));
}

std::expected<std::string, ReadFailure> read_capped(const std::filesystem::path &path, std::uint64_t limit) {
    // Non-blocking, so that opening a FIFO without a writer returns at once; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(ReadFailure{ReadFailure::Kind::System, errno, limit});
    }
    // Closes the descriptor on the failure paths after open. Callers build the ReadFailure first,
    // so errno is captured before close can change it.
    const auto fail = [fd](ReadFailure failure) {
        ::close(fd);
        return std::unexpected(failure);
    };
    struct stat info {};
    // Asks the open descriptor rather than the path, so the checks and the reads concern the same
    // file.
    if (::fstat(fd, &info) != 0) {
        return fail(ReadFailure{ReadFailure::Kind::System, errno, limit});
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(ReadFailure{ReadFailure::Kind::NotRegular, 0, limit});
    }
    // Checked before the reserve, so an oversized file costs no allocation. A file of exactly
    // limit bytes passes.
    if (static_cast<std::uint64_t>(info.st_size) > limit) {
        return fail(ReadFailure{ReadFailure::Kind::TooLarge, 0, limit});
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data arrived; nothing is lost by trying again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return fail(ReadFailure{ReadFailure::Kind::System, errno, limit});
        }
        // End of file decides when to stop, not st_size, which only sized the reserve.
        if (got == 0) {
            break;
        }
        // The file may grow while it is read; the cap holds all the same.
        if (bytes.size() + static_cast<std::size_t>(got) > limit) {
            return fail(ReadFailure{ReadFailure::Kind::TooLarge, 0, limit});
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

} // namespace keepsake
