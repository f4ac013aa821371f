#pragma once
// How a fighter that does not load is reported: one "Error: …\n" line at a time.
#include <functional>
#include <string_view>

namespace zoomfray {

// Receives each "Error: …\n" line of a fighter that did not load, its control characters escaped.
using FighterReport = std::function<void(std::string_view line)>;

// Writes the line to standard error.
void report_to_stderr(std::string_view line);

} // namespace zoomfray
