/*
 * Picks the save directory from XDG_DATA_HOME or, failing that, from HOME. The lookup is a
 * function passed in, so the rule itself does not depend on the process environment; the overload
 * without arguments supplies getenv.
 */
#include <cstdlib>

#include "zoomfray/save/save_data.hpp"

namespace zoomfray::save {

std::optional<std::filesystem::path> data_directory(const Environment &environment) {
    // A relative or empty value is not an absolute path, so HOME decides instead.
    if (const auto xdg = environment("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "zoomfray";
    }
    if (const auto home = environment("HOME")) {
        return std::filesystem::path(*home) / ".local/share" / "zoomfray";
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> data_directory() {
    return data_directory([](const char *name) -> std::optional<std::string> {
        const char *value = std::getenv(name);
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    });
}

} // namespace zoomfray::save
