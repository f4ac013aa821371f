/*
 * Display text and dialog paths derived from a document's path and state, with no state of their
 * own. title_text passes the raw bytes of the file name through lossy_text, since a Linux file
 * name need not be valid UTF-8 but a title should be.
 */
#include <keepsake/errors.hpp>
#include <keepsake/title.hpp>
#include <runewise/utf8.hpp>

#include <fmt/format.h>

namespace keepsake {

std::string to_string(const SaveError &error) {
    return error.kind() == SaveError::Kind::NoPath ? "document has no path" : "could not write file";
}

std::string lossy_text(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    // One replacement for each byte that starts no valid sequence, not one per invalid sequence.
    for (std::size_t at = 0; at < bytes.size();) {
        const runewise::Decoded d = runewise::decode(bytes, at);
        if (d.valid) {
            text.append(bytes.substr(at, d.length));
            at += d.length;
        } else {
            runewise::append(text, runewise::replacement);
            ++at;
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
    // A dirty document at maps/a.world with application App gives "*a.world — App".
    return fmt::format("{}{} \u2014 {}", dirty ? "*" : "", name, application);
}

std::filesystem::path dialog_directory(const std::optional<std::filesystem::path> &path) {
    if (path && path->has_parent_path()) {
        return path->parent_path();
    }
    // The error_code overload reports a failure, such as a deleted working directory, without
    // throwing; the result is then an empty path.
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : current;
}

} // namespace keepsake
