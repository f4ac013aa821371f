// The capture's output directory: old frames and stale outputs removed at the start, the soundtrack and
// the manifest replaced through a synced temporary file at the end.
#include <zoomfray/demo/output.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <keepsake/replace_file.hpp>

namespace zoomfray::demo::capture {

namespace {

std::string failed(std::string_view action, const std::filesystem::path &path, std::string_view cause) {
    return fmt::format("{} {} failed: {}", action, keepsake::printable(path.string()),
                       keepsake::printable(cause));
}

// A file or a link left by an earlier run; a directory or anything else is no output of ours.
std::expected<void, std::string> remove_stale(const std::filesystem::path &path, std::string_view action) {
    std::error_code error;
    // The status is that of the link itself, not of its target, so a dangling link is still found
    // and removing it leaves the target alone. A missing file ends here as success.
    const auto status = std::filesystem::symlink_status(path, error);
    if (error || !(std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status))) {
        return {};
    }
    // A false result without an error means the file was already gone, which is no failure.
    if (!std::filesystem::remove(path, error) && error) {
        return std::unexpected(failed(action, path, error.message()));
    }
    return {};
}

std::expected<void, std::string> remove_old_frames(const std::filesystem::path &frames) {
    std::error_code error;
    std::filesystem::directory_iterator it(frames, error);
    if (error) {
        return std::unexpected(failed("reading", frames, error.message()));
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            return std::unexpected(failed("reading", frames, error.message()));
        }
        const std::filesystem::path &path = it->path();
        const std::string name = path.filename().string();
        // Both finished frames and temporaries left by an interrupted write are removed; files by
        // other names stay.
        if (!frame_file_name(name) && !frame_temporary_name(name)) {
            continue;
        }
        // A separate error code keeps one unreadable entry from being taken for a failure of the
        // whole listing. Links and directories with a frame's name are skipped.
        std::error_code unread;
        const auto status = it->symlink_status(unread);
        if (unread || !std::filesystem::is_regular_file(status)) {
            continue;
        }
        if (std::error_code removing; !std::filesystem::remove(path, removing) && removing) {
            return std::unexpected(failed("removing old frame", path, removing.message()));
        }
    }
    // A failed increment turns the iterator into the end one, so the loop stops before its own
    // check and the error must be looked at here.
    if (error) {
        return std::unexpected(failed("reading", frames, error.message()));
    }
    return {};
}

// A file made and removed again in `directory`: the one sure test that files can be created there.
std::expected<void, std::string> probe(const std::filesystem::path &directory) {
    for (int attempt = 0;; ++attempt) {
        const std::filesystem::path path =
            directory / fmt::format(".zoomfray-probe-{}-{}", static_cast<long>(::getpid()), attempt);
        // O_EXCL makes the call fail if the name exists, so an existing file is never opened or
        // then unlinked as if it were the probe.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Attempts 0 to 100 are made, so 101 taken names end in an error instead of an endless
            // loop. Any other cause fails at once.
            if (errno == EEXIST && attempt < 100) {
                continue; // a stale probe (or anything else) by that name: try the next
            }
            return std::unexpected(failed("writing into directory", directory, std::strerror(errno)));
        }
        ::close(fd);
        if (::unlink(path.c_str()) != 0) {
            return std::unexpected(failed("removing probe file", path, std::strerror(errno)));
        }
        return {};
    }
}

} // namespace

// Matches the name a frame has while it is being written, such as "000012.png.tmp".
bool frame_temporary_name(std::string_view name) {
    constexpr std::string_view suffix = ".tmp";
    return name.ends_with(suffix) && frame_file_name(name.substr(0, name.size() - suffix.size()));
}

// Any number of digits is accepted, so "7.png" and "1234567.png" both count, while a bare ".png"
// does not. Clearing deletes by this test, so widening it would delete more files.
bool frame_file_name(std::string_view name) {
    constexpr std::string_view extension = ".png";
    if (name.size() <= extension.size() || !name.ends_with(extension)) {
        return false;
    }
    for (const char c : name.substr(0, name.size() - extension.size())) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::filesystem::path frame_path(const std::filesystem::path &frames, std::uint32_t number) {
    // Six digits is the least width: 42 gives "000042.png" and 1234567 gives "1234567.png".
    // Sorting by name follows the numbers up to 999999.
    return frames / fmt::format("{:06}.png", number);
}

std::expected<void, std::string> prove_output(const std::filesystem::path &directory) {
    const std::filesystem::path frames = directory / frames_name;
    std::error_code error;
    // Makes the missing parents too, the output directory among them; directories that already
    // exist are no error.
    std::filesystem::create_directories(frames, error);
    if (error) {
        return std::unexpected(failed("creating directory", frames, error.message()));
    }
    if (auto probed = probe(directory); !probed) {
        return probed;
    }
    // Both directories are tried, since the frames go into one and the soundtrack and manifest
    // into the other, and their permissions may differ.
    return probe(frames);
}

std::expected<void, std::string> prepare_output(const std::filesystem::path &directory) {
    // Proved before anything is cleared, so a directory that cannot be written keeps its old
    // outputs.
    if (auto proved = prove_output(directory); !proved) {
        return proved;
    }
    return clear_output(directory);
}

// Expects the frames directory to exist, since failing to open it is an error. It stops at the
// first failure, which can leave some old outputs removed and others in place.
std::expected<void, std::string> clear_output(const std::filesystem::path &directory) {
    if (auto removed = remove_old_frames(directory / frames_name); !removed) {
        return removed;
    }
    if (auto removed = remove_stale(directory / soundtrack_name, "removing old soundtrack"); !removed) {
        return removed;
    }
    return remove_stale(directory / manifest_name, "removing old manifest");
}

std::expected<void, std::string> write_output(const std::filesystem::path &path, std::string_view bytes,
                                              std::string_view action) {
    if (auto replaced = keepsake::replace_file(path, bytes, ".tmp"); !replaced) {
        return std::unexpected(failed(action, path, std::strerror(replaced.error().error)));
    }
    return {};
}

} // namespace zoomfray::demo::capture
