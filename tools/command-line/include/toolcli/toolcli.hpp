#pragma once
// The start of every command-line tool: the help check, the one "Error: " line, whole numbers and the
// world load.
#include <charconv>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <zoomfray/world/world.hpp>

namespace toolcli {

// True when the first argument is "-h" or "--help"; the usage is then printed on standard output.
bool answered_help(int argc, char **argv, std::string_view usage);
// Prints the usage on standard error; the exit status of a bad command line.
int usage_error(std::string_view usage);
// Prints "Error: MESSAGE" on standard error; the exit status of a failure. The message is printed as it
// is: text from outside in it is escaped already.
int fail(std::string_view message);
// The whole number that is all of `value` (no sign for an unsigned type, nothing before or after it).
template <class T> std::optional<T> whole(std::string_view value) {
    T out{};
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out);
    if (error != std::errc{} || end != value.data() + value.size()) {
        return std::nullopt;
    }
    return out;
}

// The world file at `path`, or "Loading PATH failed: REASON" with control characters escaped.
std::expected<zoomfray::world::World, std::string> load_world(std::string_view path);

} // namespace toolcli
