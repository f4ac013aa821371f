#include "zoomfray/save/save_data.hpp"

#include <algorithm>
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

void apply_line(SaveData &data, std::string_view line) {
    const auto words = assets::unicode::words(line);
    if (words.size() >= 3) {
        // Only a best line has three words; anything after the third is never looked at.
        if (words[0] == "best") {
            if (const auto time = positive_finite(words[2])) {
                data.best[std::string(words[1])] = *time;
            }
        }
        return;
    }
    if (words.size() != 2) {
        return;
    }
    const std::string_view key = words[0];
    const std::string_view value = words[1];
    if (key == "volume") {
        // A volume that is not finite counts as not parsed: the previous value stays.
        if (const auto volume = numbers::parse_f32(value); volume && std::isfinite(*volume)) {
            data.volume = std::clamp(*volume, 0.0f, 1.0f);
        }
    } else if (key == "fullscreen") {
        data.fullscreen = value == "on";
    } else if (key == "debug") {
        data.debug = value == "on";
    } else if (key == "fighter") {
        data.fighter = value;
    } else if (key == "effects") {
        data.effects = value;
    } else if (key == "arcade_best") {
        data.arcade_best = positive_finite(value);
    } else if (key == "arcade_rung") {
        data.arcade_rung = numbers::parse_unsigned(value).value_or(0);
    }
}

} // namespace

std::string to_string(const Error &error) {
    return error.message();
}

SaveData SaveData::parse(std::string_view text) {
    SaveData data;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        // A trailing "\r" is white space, so "\r\n" endings need no handling of their own.
        apply_line(data, text.substr(0, newline));
        if (newline == std::string_view::npos) {
            break;
        }
        text.remove_prefix(newline + 1);
    }
    return data;
}

SaveData SaveData::load_in(const std::filesystem::path &directory) {
    const auto bytes = assets::files::read_all(directory / file_name, keepsake::max_save_bytes);
    if (!bytes || !assets::unicode::is_valid_utf8(*bytes)) {
        return SaveData{};
    }
    return parse(*bytes);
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
