#pragma once
// Text from outside (a path, an option value, a name) made safe to echo on a terminal.
#include <string>
#include <string_view>

namespace keepsake {

// The text with every control character (below 0x20, and 0x7f) and the backslash escaped: \n, \r, \t,
// \\ and \xHH for the rest. Other bytes, UTF-8 included, stay as they are.
std::string printable(std::string_view text);

} // namespace keepsake
