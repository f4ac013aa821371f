/*
 * Writes save data as plain text, one setting per line, replacing the old file in one step.
 * store_in creates the directory, writes and syncs a temporary file, renames it over the target
 * and then syncs the directory. The order matters: renaming before the file is synced could leave
 * an incomplete save after a crash.
 */
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include "assets/files.hpp"
#include "save/numbers.hpp"
#include "zoomfray/save/save_data.hpp"

namespace zoomfray::save {
namespace {

Error os_error(int number) {
    return Error(assets::files::os_error_text(number));
}

const char *on_off(bool flag) {
    return flag ? "on" : "off";
}

// Writes the whole text to a new file at `path` (replacing one of that name), flushed to disk
// before it is closed.
std::expected<void, Error> write_synced(const std::filesystem::path &path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(os_error(errno));
    }
    // The error number is copied before close runs, since close could change errno.
    const auto fail = [fd](int number) {
        ::close(fd);
        return std::unexpected(os_error(number));
    };
    // write may accept fewer bytes than asked, so each pass drops what was taken and offers the
    // rest: of 100 bytes, 60 taken leaves 40.
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd) != 0) {
        return fail(errno);
    }
    // close can still report an error, and the descriptor must not be closed a second time, so
    // fail is not used here.
    if (::close(fd) != 0) {
        return std::unexpected(os_error(errno));
    }
    return {};
}

// Makes the rename itself durable; the file is already in place, so a failure here is not reported.
void sync_directory(const std::filesystem::path &directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// Volume, fullscreen and debug are written each time; the other lines appear only when there is
// something to say, with rung 0 counting as unset.
std::string SaveData::to_text() const {
    std::string text = fmt::format("volume {}\nfullscreen {}\ndebug {}\n", numbers::format_f32(volume),
                                   on_off(fullscreen), on_off(debug));
    if (!fighter.empty()) {
        text += fmt::format("fighter {}\n", fighter);
    }
    if (!effects.empty()) {
        text += fmt::format("effects {}\n", effects);
    }
    if (arcade_best) {
        text += fmt::format("arcade_best {}\n", numbers::format_f32(*arcade_best));
    }
    if (arcade_rung != 0) {
        text += fmt::format("arcade_rung {}\n", arcade_rung);
    }
    for (const auto &[key, time] : best) {
        text += fmt::format("best {} {}\n", key, numbers::format_f32(time));
    }
    return text;
}

std::expected<void, Error> SaveData::store_in(const std::filesystem::path &directory) const {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) {
        return std::unexpected(os_error(ec.value()));
    }
    const std::filesystem::path target = directory / file_name;
    // Sharing the directory keeps both names on one filesystem, which rename needs to replace the
    // target in one step.
    const std::filesystem::path temporary = directory / fmt::format("{}.tmp", file_name);
    if (auto written = write_synced(temporary, to_text()); !written) {
        return written;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return std::unexpected(os_error(errno));
    }
    sync_directory(directory);
    return {};
}

} // namespace zoomfray::save
