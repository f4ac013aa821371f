/*
 * Reads a World from a file and writes one back, turning failures into FileError messages. Reading
 * takes the whole file into memory before World::load parses it. Writing goes to a neighbouring
 * file with ".new" appended, which is synced, closed and then renamed over the target, so the old
 * file stays whole until the new one is complete.
 */
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <zoomfray/world/world_file.hpp>

namespace zoomfray::world {

namespace {

FileError system_error(std::string_view what, const std::filesystem::path &path, int error) {
    return FileError(fmt::format("{} {}: {}", what, path.string(), std::strerror(error)));
}

// Writes every byte, retrying short writes and interruptions.
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable; a directory that cannot be synced is not an error.
void sync_directory(const std::filesystem::path &directory) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::string to_string(const FileError &error) {
    return error.message();
}

std::expected<World, FileError> read_world_file(const std::filesystem::path &path) {
    std::error_code code;
    // Opening a directory as a stream can succeed and fail only on the first read, so it is turned
    // away here. The error_code overload does not throw; a missing path gives false and fails at
    // the open below.
    if (std::filesystem::is_directory(path, code)) {
        return std::unexpected(system_error("Cannot read", path, EISDIR));
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::unexpected(system_error("Cannot read", path, errno));
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    if (file.bad()) {
        return std::unexpected(system_error("Cannot read", path, EIO));
    }
    auto world = World::load(bytes);
    if (!world) {
        return std::unexpected(FileError(world.error().message()));
    }
    return std::move(*world);
}

std::expected<void, FileError> write_world_file(const World &world, const std::filesystem::path &path) {
    const std::vector<std::uint8_t> bytes = world.store();
    std::filesystem::path temporary = path;
    temporary += ".new";

    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(system_error("Cannot write", temporary, errno));
    }
    const bool written = write_all(fd, bytes);
    // Saved at once, since later calls may overwrite errno. The steps below replace it only when
    // all before them succeeded, so the message tells the first failure.
    int error = errno;
    const bool synced = written && ::fsync(fd) == 0;
    if (written && !synced) {
        error = errno;
    }
    // Runs after a failed write too, or the descriptor would leak.
    const bool closed = ::close(fd) == 0;
    if (synced && !closed) {
        error = errno;
    }
    if (!written || !synced || !closed) {
        ::unlink(temporary.c_str());
        return std::unexpected(system_error("Cannot write", temporary, error));
    }
    // The temporary file lies in the target's directory, so the rename replaces the target in one
    // step.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(system_error("Cannot replace", path, error));
    }
    sync_directory(path.parent_path());
    return {};
}

} // namespace zoomfray::world
