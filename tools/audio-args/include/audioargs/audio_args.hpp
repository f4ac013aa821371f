#pragma once
// The command-line values of the audio tools.
#include <charconv>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <zoomfray/audio/music.hpp>
#include <zoomfray/audio/played.hpp>

namespace audioargs {

// A whole decimal number with an optional "+"; none for anything else.
template <class T> std::optional<T> whole(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    T value{};
    const auto *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// A finite number; none for anything else.
std::optional<float> finite(std::string_view text);

// title, level:N, results, results:gold|silver|bronze.
std::expected<zoomfray::audio::music::Music, std::string> parse_music(std::string_view text);

// The comma-separated fields of an argument.
std::vector<std::string_view> split_fields(std::string_view text);

// A cue from its fields KIND[,VARIANT[,SCALE]] (one to three of them); the reason when one is wrong.
std::expected<zoomfray::audio::Played, std::string> parse_played(std::span<const std::string_view> fields);

} // namespace audioargs
