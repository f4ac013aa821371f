/*
 * Turns save data into text and puts it on disk. to_text writes one entry per line in the form
 * SaveData::read takes, and store_in creates the directory and hands that text to replace_file.
 * keep_damaged renames the save file so that its contents are kept under another name. System
 * failures come back as an Error holding the system's text.
 */
#include <fmt/format.h>
#include <keepsake/replace_file.hpp>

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

} // namespace

std::string SaveData::to_text() const {
    std::string text = fmt::format("volume {}\nfullscreen {}\ndebug {}\n", numbers::format_f32(volume),
                                   on_off(fullscreen), on_off(debug));
    // An empty name would leave a line of one word, which the reader refuses and which would mark
    // the whole load as not clean.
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
    // The reader splits on white space and takes the third word as the time, so a key has to be a
    // single word to be read back.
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
    if (auto replaced = keepsake::replace_file(directory / file_name, to_text(), ".tmp"); !replaced) {
        return std::unexpected(os_error(replaced.error().error));
    }
    return {};
}

std::expected<void, Error> keep_damaged(const std::filesystem::path &directory) {
    std::error_code ec;
    std::filesystem::rename(directory / file_name, directory / kept_name, ec);
    // Having no save file to move counts as success. A file already kept under that name is
    // replaced by the rename.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        return std::unexpected(os_error(ec.value()));
    }
    return {};
}

} // namespace zoomfray::save
