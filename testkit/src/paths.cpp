#include "testkit/paths.hpp"

#include <cstdlib>
#include <string>

namespace testkit {
namespace {

std::filesystem::path from_env(const char *name, const std::filesystem::path &fallback) {
    const char *value = std::getenv(name);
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
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace testkit
