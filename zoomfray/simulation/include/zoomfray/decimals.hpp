#pragma once
// Numbers as the inspection tools print them.
#include <string>

namespace zoomfray::decimals {

// Three decimals ("1024.000"); a value that rounds to zero prints "0.000", never "-0.000".
std::string three(float value);

} // namespace zoomfray::decimals
