#pragma once
// Runs the zoomfray executable's capture road for the capture tests and reads what it wrote.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <testkit/command.hpp>
#include <testkit/paths.hpp>

namespace capture_run {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const fs::path &path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The program in the repository root (its assets) with `arguments`, standard error joined.
inline testkit::Outcome capture(const std::string &arguments, const std::string &prefix = "") {
    const fs::path program = testkit::build_dir() / "zoomfray" / "zoomfray";
    return testkit::run_command(fmt::format("cd '{}' && {} '{}' {}", testkit::source_dir().string(), prefix,
                                            program.string(), arguments));
}

// Every file of a capture directory by its path below it, with its bytes.
inline std::map<std::string, std::string> files_of(const fs::path &dir) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), dir).string()] = read_file(entry.path());
        }
    }
    return files;
}

} // namespace capture_run
