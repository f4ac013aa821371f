#pragma once
// The start of every command-line tool: the help check, the one "Error: " line and the world load.
#include <expected>
#include <string>
#include <string_view>

#include <zoomfray/world/world.hpp>

namespace toolcli {

// True when the first argument is "-h" or "--help"; the usage is then printed on standard output.
bool answered_help(int argc, char **argv, std::string_view usage);
// Prints the usage on standard error; the exit status of a bad command line.
int usage_error(std::string_view usage);
// Prints "Error: MESSAGE" on standard error; the exit status of a failure. The message is printed as it
// is: text from outside in it is escaped already.
int fail(std::string_view message);
// The world file at `path`, or "Loading PATH failed: REASON" with control characters escaped.
std::expected<zoomfray::world::World, std::string> load_world(std::string_view path);

} // namespace toolcli
