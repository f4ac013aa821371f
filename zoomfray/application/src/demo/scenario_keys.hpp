#pragma once
#include <string_view>

#include "zoomfray/demo/scenario.hpp"

namespace zoomfray::demo::scenario {

// Whether a key belongs to clips of the kind ("seconds", "fade-in" and "fade-out" to every kind).
bool applies_to(std::string_view key, ClipKind kind);

} // namespace zoomfray::demo::scenario
