// A played clip's manifest line.
#include <zoomfray/demo/record.hpp>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace zoomfray::demo::director {

// Space-separated key=value pairs in a fixed order. Lists are joined by bare commas, so levels 1
// and 2 give levels=1,2, and an empty list leaves nothing after its equals sign.
std::string Record::line() const {
    return fmt::format("clip={} first_frame={} frames={} seed={} bot_seed={} arena={} fighters={} levels={} "
                       "result={}",
                       clip, first_frame, frames, seed, bot_seed, arena, fmt::join(fighters, ","),
                       fmt::join(levels, ","), result);
}

} // namespace zoomfray::demo::director
