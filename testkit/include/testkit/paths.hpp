#pragma once
#include <filesystem>
#include <string>

namespace testkit {

// The repository root and the build directory, as CTest passes them to every test.
std::filesystem::path source_dir();
std::filesystem::path build_dir();

// A fresh, empty directory for one test; removed and recreated on every call with the same name.
std::filesystem::path scratch_dir(const std::string &name);

} // namespace testkit
