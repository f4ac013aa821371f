#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

// The repository root and the build directory, as CTest passes them to every test.
std::filesystem::path source_dir();
std::filesystem::path build_dir();

// A fresh, empty directory for one test; removed and recreated on every call with the same name.
std::filesystem::path scratch_dir(const std::string &name);

// The names in a directory, sorted: shows that a write left nothing beside its file.
std::vector<std::string> entry_names(const std::filesystem::path &dir);

} // namespace testkit
