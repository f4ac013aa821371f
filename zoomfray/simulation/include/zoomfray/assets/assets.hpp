#pragma once
// Small file operations: directory listings, existence, and the file source of shape documents.
#include <expected>
#include <filesystem>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoomfray::assets {

// A file-system failure; the message is the system's reason, as shown to the user.
class Error {
public:
    explicit Error(std::string message) : message_(std::move(message)) {}
    const std::string &message() const { return message_; }

    friend bool operator==(const Error &, const Error &) = default;

private:
    std::string message_;
};

std::string to_string(const Error &error);

// Every entry of the directory (files and subdirectories) as a full path, in the file system's
// order; entries that cannot be read are skipped. Fails only when the directory cannot be opened.
std::expected<std::vector<std::filesystem::path>, Error>
list_directory(const std::filesystem::path &directory);

// The entries whose extension equals `extension` byte for byte; directory order, unsorted.
std::expected<std::vector<std::filesystem::path>, Error> list(const std::filesystem::path &directory,
                                                              std::string_view extension);

// True when the file system gives metadata for the path (a file or a directory).
bool exists(const std::filesystem::path &path);

// The whole file as UTF-8 text, or nothing: for a path that reads as a URL (it contains "://"),
// a file that cannot be read and one that is not UTF-8. The refresh flag is not used.
std::optional<std::string> shapes_source(const std::filesystem::path &path, bool refresh);

// The extension of a file name: the bytes after its last ".", none when the only "." is the
// first byte or there is none.
std::optional<std::string_view> extension_of(std::string_view file_name);

} // namespace zoomfray::assets

template <> struct fmt::formatter<zoomfray::assets::Error> : fmt::formatter<std::string_view> {
    auto format(const zoomfray::assets::Error &error, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(error.message(), ctx);
    }
};
