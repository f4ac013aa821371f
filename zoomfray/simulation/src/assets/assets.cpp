/*
 * Looks up files on disk and hands file-system failures back as error values. A listing goes in
 * two passes: one collects the paths of a directory, the next keeps those whose name has the
 * wanted extension. Neither pass sorts, so a caller that needs an order must make it.
 */
#include "zoomfray/assets/assets.hpp"

#include <system_error>

#include <vellum/imports.hpp>

#include "assets/files.hpp"
#include <zoomfray/assets/unicode.hpp>

namespace zoomfray::assets {

std::string to_string(const Error &error) {
    return error.message();
}

std::expected<std::vector<std::filesystem::path>, Error>
list_directory(const std::filesystem::path &directory) {
    std::error_code ec;
    std::filesystem::directory_iterator it(directory, ec);
    if (ec) {
        return std::unexpected(Error(files::os_error_text(ec.value())));
    }
    std::vector<std::filesystem::path> paths;
    for (const std::filesystem::directory_iterator end; it != end;) {
        paths.push_back(it->path());
        it.increment(ec);
        if (ec) {
            // An entry that cannot be read ends what the iterator can give; what came before stays.
            break;
        }
    }
    return paths;
}

std::optional<std::string_view> extension_of(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    // ".world" has its only dot in front and so no extension, while "a." has an empty one. ".."
    // needs its own test because its last dot is not the first byte.
    if (dot == std::string_view::npos || dot == 0 || file_name == "..") {
        return std::nullopt;
    }
    return file_name.substr(dot + 1);
}

std::expected<std::vector<std::filesystem::path>, Error> list(const std::filesystem::path &directory,
                                                              std::string_view extension) {
    auto paths = list_directory(directory);
    if (!paths) {
        return std::unexpected(paths.error());
    }
    std::vector<std::filesystem::path> matching;
    for (auto &path : *paths) {
        const std::string name = path.filename().native();
        // The match is byte for byte, so "WORLD" is not "world", and a missing extension equals no
        // string, not even an empty one.
        if (extension_of(name) == extension) {
            matching.push_back(std::move(path));
        }
    }
    return matching;
}

bool exists(const std::filesystem::path &path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Symbolic links are followed, so a dangling link gives false, as does a path whose status
    // cannot be read.
    return !ec && status.type() != std::filesystem::file_type::not_found;
}

std::optional<std::string> shapes_source(const std::filesystem::path &path, bool refresh) {
    return vellum::imports::read_source(path, refresh);
}

} // namespace zoomfray::assets
