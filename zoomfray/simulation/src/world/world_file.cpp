/*
 * Moves worlds between files and memory, turning failures into a FileError with readable text.
 * Reading takes the whole file up to a size cap and then hands the bytes to World::load; writing
 * encodes the whole world first and then has keepsake put the file in place.
 */
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <keepsake/read_capped.hpp>
#include <keepsake/replace_file.hpp>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <zoomfray/world/world_file.hpp>

namespace zoomfray::world {

namespace {

FileError system_error(std::string_view what, const std::filesystem::path &path, int error) {
    return FileError(fmt::format("{} {}: {}", what, path.string(), std::strerror(error)));
}

} // namespace

std::string to_string(const FileError &error) {
    return error.message();
}

std::expected<World, FileError> read_world_file(const std::filesystem::path &path) {
    const auto bytes = keepsake::read_capped(path, keepsake::max_world_bytes);
    if (!bytes) {
        const keepsake::ReadFailure &failure = bytes.error();
        std::error_code code;
        if (failure.kind == keepsake::ReadFailure::Kind::System) {
            return std::unexpected(system_error("Cannot read", path, failure.error));
        }
        // A directory can fail with a kind other than System; naming EISDIR gives it the usual
        // system wording. The error_code overload keeps this probe from throwing.
        if (std::filesystem::is_directory(path, code)) {
            return std::unexpected(system_error("Cannot read", path, EISDIR));
        }
        return std::unexpected(FileError(keepsake::to_string(failure, path)));
    }
    auto world = World::load(std::span(reinterpret_cast<const std::uint8_t *>(bytes->data()), bytes->size()));
    if (!world) {
        return std::unexpected(FileError(world.error().message()));
    }
    return std::move(*world);
}

std::expected<void, FileError> write_world_file(const World &world, const std::filesystem::path &path) {
    const std::vector<std::uint8_t> bytes = world.store();
    // Only views bytes, which therefore has to outlive the replace_file call.
    const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    auto replaced = keepsake::replace_file(path, text, ".new");
    if (!replaced) {
        const auto &failure = replaced.error();
        // The stage picks the verb, and the path shown is the one the failure names, not
        // necessarily the target.
        const bool writing = failure.stage == keepsake::ReplaceFailure::Stage::Write;
        return std::unexpected(
            system_error(writing ? "Cannot write" : "Cannot replace", failure.path, failure.error));
    }
    return {};
}

} // namespace zoomfray::world
