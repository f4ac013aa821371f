#include <keepsake/errors.hpp>
#include <keepsake/title.hpp>

#include <fmt/format.h>

namespace keepsake {

std::string to_string(const SaveError &error) {
    return error.kind() == SaveError::Kind::NoPath ? "document has no path" : "could not write file";
}

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0.
std::size_t valid_sequence(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

} // namespace

std::string lossy_text(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = valid_sequence(bytes);
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            bytes.remove_prefix(1);
        } else {
            text.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return text;
}

std::string title_text(bool dirty, const std::optional<std::filesystem::path> &path,
                       std::string_view application) {
    std::string name = "Untitled";
    if (path && path->has_filename()) {
        name = lossy_text(path->filename().native());
    }
    return fmt::format("{}{} \u2014 {}", dirty ? "*" : "", name, application);
}

std::filesystem::path dialog_directory(const std::optional<std::filesystem::path> &path) {
    if (path && path->has_parent_path()) {
        return path->parent_path();
    }
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : current;
}

} // namespace keepsake
