#pragma once

#include <cstdint>

namespace zoomfray::shell {

// The medal a finished level earns against its par times.
enum class Medal : std::uint8_t {
    Gold = 0,
    Silver = 1,
    Bronze = 2,
};

} // namespace zoomfray::shell
