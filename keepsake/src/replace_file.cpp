#include <keepsake/replace_file.hpp>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace keepsake {

namespace {

// Every byte written, then synced and closed; the first failure's errno, or 0.
int write_synced(const std::filesystem::path &path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            ::close(fd);
            return error;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    return ::close(fd) == 0 ? 0 : errno;
}

// Makes the rename itself durable; the file is already in place, so a failure here is not reported.
void sync_directory(const std::filesystem::path &directory) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::expected<void, ReplaceFailure> replace_file(const std::filesystem::path &target, std::string_view bytes,
                                                 std::string_view suffix) {
    std::filesystem::path temporary = target;
    temporary += std::string(suffix);
    if (const int error = write_synced(temporary, bytes); error != 0) {
        ::unlink(temporary.c_str());
        return std::unexpected(ReplaceFailure{ReplaceFailure::Stage::Write, temporary, error});
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(ReplaceFailure{ReplaceFailure::Stage::Replace, target, error});
    }
    sync_directory(target.parent_path());
    return {};
}

} // namespace keepsake
