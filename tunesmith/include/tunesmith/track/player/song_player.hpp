#pragma once

#include <functional>
#include <map>
#include <string>

#include <tunesmith/song/layer.hpp>

namespace tunesmith::track::player::song_player {

// Song parameter values by name.
using ParamMap = std::map<std::string, float, std::less<>>;

// The bound parameter's value (from `first`, else `second`, else 0) times the scale, never below 0.
float eval_volume_binding(const song::note::VolumeBinding &binding, const ParamMap &first,
                          const ParamMap &second);

} // namespace tunesmith::track::player::song_player
