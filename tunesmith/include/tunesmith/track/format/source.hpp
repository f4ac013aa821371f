#pragma once

#include <optional>
#include <string>
#include <string_view>

// The built-in "std:" instrument libraries, available to every document by import path.
namespace tunesmith::track::format::source {

// The text of "std:orchestral", "std:chiptune", "std:drums", "std:electronic", "std:japanese" or
// "std:instruments"; none for any other path.
std::optional<std::string_view> std_source(std::string_view path);

// A copy of the library text for an import path: valid UTF-8, at least 4 bytes, "std:" and known.
std::optional<std::string> std_import(std::string_view path);

// Valid UTF-8, at least 4 bytes and beginning with "std:", whether or not the library exists.
bool is_std_path(std::string_view path);

} // namespace tunesmith::track::format::source
