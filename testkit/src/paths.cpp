/*
 * Finds the source, build and scratch folders of the tests, from environment variables where set,
 * and lists folder contents in a stable order.
 */
#include "testkit/paths.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace testkit {
namespace {

std::filesystem::path from_env(const char *name, const std::filesystem::path &fallback) {
    const char *value = std::getenv(name);
    // A variable set to nothing counts as unset.
    return value != nullptr && *value != '\0' ? std::filesystem::path(value) : fallback;
}

} // namespace

std::filesystem::path source_dir() {
    return from_env("ZOOMFRAY_SOURCE_DIR", std::filesystem::current_path());
}

std::filesystem::path build_dir() {
    return from_env("ZOOMFRAY_BUILD_DIR", source_dir() / "build");
}

std::filesystem::path scratch_dir(const std::string &name) {
    const auto dir = build_dir() / "test-scratch" / name;
    // Clears what an earlier call with the same name left, so files from that call must not be
    // needed any more.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<std::string> entry_names(const std::filesystem::path &dir) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order.
    std::ranges::sort(names);
    return names;
}

} // namespace testkit
