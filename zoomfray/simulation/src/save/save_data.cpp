#include "zoomfray/save/save_data.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <keepsake/read_capped.hpp>

#include "assets/files.hpp"
#include <zoomfray/assets/unicode.hpp>
#include "save/numbers.hpp"

namespace zoomfray::save {
namespace {

std::optional<float> positive_finite(std::string_view word) {
    const auto value = numbers::parse_f32(word);
    if (value && std::isfinite(*value) && *value > 0.0f) {
        return value;
    }
    return std::nullopt;
}

bool is_flag(std::string_view value) {
    return value == "on" || value == "off";
}

// Applies one line; false when it is not UTF-8 or says nothing the reader takes (a blank line reads).
bool apply_line(SaveData &data, std::string_view line) {
    if (!assets::unicode::is_valid_utf8(line)) {
        return false;
    }
    const auto words = assets::unicode::words(line);
    if (words.empty()) {
        return true;
    }
    if (words.size() >= 3) {
        // Only a best line has three words; anything after the third is never looked at.
        if (words[0] == "best") {
            if (const auto time = positive_finite(words[2])) {
                data.best[std::string(words[1])] = *time;
                return true;
            }
        }
        return false;
    }
    if (words.size() != 2) {
        return false;
    }
    const std::string_view key = words[0];
    const std::string_view value = words[1];
    if (key == "volume") {
        // A volume that is not finite counts as not parsed: the previous value stays.
        const auto volume = numbers::parse_f32(value);
        if (volume && std::isfinite(*volume)) {
            data.volume = std::clamp(*volume, 0.0f, 1.0f);
            return true;
        }
        return false;
    }
    if (key == "fullscreen") {
        data.fullscreen = value == "on";
        return is_flag(value);
    }
    if (key == "debug") {
        data.debug = value == "on";
        return is_flag(value);
    }
    if (key == "fighter") {
        data.fighter = value;
        return true;
    }
    if (key == "effects") {
        data.effects = value;
        return true;
    }
    if (key == "arcade_best") {
        data.arcade_best = positive_finite(value);
        return data.arcade_best.has_value();
    }
    if (key == "arcade_rung") {
        const auto rung = numbers::parse_unsigned(value);
        data.arcade_rung = rung.value_or(0);
        return rung.has_value();
    }
    return false;
}

} // namespace

std::string to_string(const Error &error) {
    return error.message();
}

SaveData::Loaded SaveData::read(std::string_view text) {
    Loaded loaded;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        // A trailing "\r" is white space, so "\r\n" endings need no handling of their own.
        if (!apply_line(loaded.data, text.substr(0, newline))) {
            loaded.clean = false;
        }
        if (newline == std::string_view::npos) {
            break;
        }
        text.remove_prefix(newline + 1);
    }
    return loaded;
}

SaveData SaveData::parse(std::string_view text) {
    return read(text).data;
}

SaveData::Loaded SaveData::read_in(const std::filesystem::path &directory) {
    auto bytes = keepsake::read_capped(directory / file_name, keepsake::max_save_bytes);
    if (!bytes) {
        // Only a file that is not there has nothing to lose.
        const auto &failure = bytes.error();
        const bool missing = failure.kind == keepsake::ReadFailure::Kind::System && failure.error == ENOENT;
        return Loaded{SaveData{}, missing};
    }
    return read(*bytes);
}

SaveData SaveData::load_in(const std::filesystem::path &directory) {
    return read_in(directory).data;
}

bool SaveData::record(const std::string &level_key, float time) {
    const auto entry = best.find(level_key);
    if (entry != best.end() && !(time < entry->second)) {
        return false;
    }
    best[level_key] = time;
    return true;
}

bool SaveData::record_arcade(std::size_t rung, bool finished, float time) {
    arcade_rung = std::max(arcade_rung, rung);
    if (!finished) {
        return false;
    }
    if (arcade_best && !(time < *arcade_best)) {
        return false;
    }
    arcade_best = time;
    return true;
}

} // namespace zoomfray::save
