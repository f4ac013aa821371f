#include <keepsake/replace_file.hpp>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace keepsake {

namespace {

// As many links as the system itself follows before giving up with ELOOP.
constexpr int max_links = 40;
// Attempts at a fresh temporary name before the last EEXIST is reported.
constexpr int max_name_attempts = 100;

// Every byte written to the open descriptor; the first failure's errno, or 0.
int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Written, synced and closed; the first failure's errno, or 0. The descriptor is closed either way.
int write_synced(int fd, std::string_view bytes) {
    int error = write_all(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

// Makes the rename itself durable; the file is already in place, so a failure here is not reported.
void sync_directory(const std::filesystem::path &directory) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file a chain of symbolic links ends at (the path itself when it is no link); a relative link is
// read from the link's own directory. A chain longer than the system follows is a loop (ELOOP).
std::expected<std::filesystem::path, int> follow_links(const std::filesystem::path &path) {
    std::filesystem::path at = path;
    for (int k = 0; k <= max_links; ++k) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return at;
        }
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t got = ::readlink(at.c_str(), link.data(), link.size());
        if (got < 0) {
            return std::unexpected(errno);
        }
        if (static_cast<std::size_t>(got) >= link.size()) {
            return std::unexpected(ENAMETOOLONG); // the link changed while it was read
        }
        link.resize(static_cast<std::size_t>(got));
        const std::filesystem::path next(link);
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return std::unexpected(ELOOP);
}

// A FIFO, a character or block device or a socket: something to write to, not to replace.
bool is_special(const std::filesystem::path &path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// Six letters or digits, different for every call, thread and process.
std::string unique_tag(std::uint64_t attempt) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::seed_seq seed{
        static_cast<std::uint64_t>(device()), static_cast<std::uint64_t>(::getpid()),
        static_cast<std::uint64_t>(std::hash<std::thread::id>{}(std::this_thread::get_id())),
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()), attempt};
    std::mt19937_64 random(seed);
    std::string tag(6, 'x');
    for (char &c : tag) {
        c = letters[random() % (sizeof letters - 1)];
    }
    return tag;
}

// Creates a new, uniquely named sibling "<target><suffix>.XXXXXX"; the descriptor, or -1 with errno set.
int create_temporary(const std::filesystem::path &target, std::string_view suffix,
                     std::filesystem::path &temporary) {
    for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
        temporary = target;
        temporary += std::string(suffix) + "." + unique_tag(static_cast<std::uint64_t>(attempt));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

} // namespace

std::expected<void, ReplaceFailure> replace_file(const std::filesystem::path &target, std::string_view bytes,
                                                 std::string_view suffix) {
    const auto followed = follow_links(target);
    if (!followed) {
        return std::unexpected(ReplaceFailure{ReplaceFailure::Stage::Replace, target, followed.error()});
    }
    const std::filesystem::path &destination = *followed;
    if (is_special(destination)) {
        const int fd = ::open(destination.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            return std::unexpected(ReplaceFailure{ReplaceFailure::Stage::Write, destination, errno});
        }
        int error = write_all(fd, bytes);
        if (::close(fd) != 0 && error == 0) {
            error = errno;
        }
        if (error != 0) {
            return std::unexpected(ReplaceFailure{ReplaceFailure::Stage::Write, destination, error});
        }
        return {};
    }
    std::filesystem::path temporary;
    const int fd = create_temporary(destination, suffix, temporary);
    if (fd < 0) {
        return std::unexpected(ReplaceFailure{ReplaceFailure::Stage::Write, temporary, errno});
    }
    if (const int error = write_synced(fd, bytes); error != 0) {
        ::unlink(temporary.c_str());
        return std::unexpected(ReplaceFailure{ReplaceFailure::Stage::Write, temporary, error});
    }
    if (::rename(temporary.c_str(), destination.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(ReplaceFailure{ReplaceFailure::Stage::Replace, destination, error});
    }
    sync_directory(destination.parent_path());
    return {};
}

} // namespace keepsake
