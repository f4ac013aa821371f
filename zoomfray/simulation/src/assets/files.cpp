/*
 * Turns a capped read into either the whole content or a short reason in words. The reason leaves
 * out the path, so a caller that wants it shown must add it.
 */
#include "assets/files.hpp"

#include <cerrno>
#include <fmt/format.h>
#include <keepsake/read_capped.hpp>
#include <system_error>

namespace zoomfray::assets::files {

std::string os_error_text(int number) {
    return std::generic_category().message(number);
}

std::expected<std::string, std::string> read_all(const std::filesystem::path &path, std::uint64_t limit) {
    auto bytes = keepsake::read_capped(path, limit);
    if (bytes) {
        return std::move(*bytes);
    }
    const keepsake::ReadFailure &failure = bytes.error();
    switch (failure.kind) {
    case keepsake::ReadFailure::Kind::System:
        return std::unexpected(os_error_text(failure.error));
    case keepsake::ReadFailure::Kind::NotRegular: {
        std::error_code ignored;
        // The failure kind covers directories and devices alike, so the path is looked at again;
        // if that look fails, the general text is used.
        if (std::filesystem::is_directory(path, ignored)) {
            return std::unexpected(os_error_text(EISDIR));
        }
        return std::unexpected(std::string("not a regular file"));
    }
    case keepsake::ReadFailure::Kind::TooLarge:
        break;
    }
    return std::unexpected(fmt::format("larger than {} bytes", failure.limit));
}

} // namespace zoomfray::assets::files
