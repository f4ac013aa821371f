#pragma once
// What a played clip leaves behind: its manifest line and what the offline soundtrack needs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zoomfray/audio/music.hpp>
#include <zoomfray/audio/offline.hpp>

namespace zoomfray::demo::director {

struct Record {
    std::uint32_t clip = 0;                         // the clip's index in the capture, from 0
    std::uint32_t first_frame = 0;                  // the number of its first frame file
    std::uint32_t frames = 0;                       // frames captured
    std::uint32_t seed = 0;                         // the run's seed option
    std::uint32_t bot_seed = 0;                     // a versus clip's bot seed, else 0
    std::string arena;                              // the stage's key, or "card"
    std::vector<std::string> fighters;              // roster ids in slot order
    std::vector<std::string> levels;                // "easy", "normal" or "hard" per slot
    std::string result;                             // "unfinished", "draw", "winner:ID" or "card"
    std::vector<audio::offline::StampedCue> sounds; // the cues of the captured part at their clip times
    std::optional<audio::music::Music> music;

    // "clip=… first_frame=… frames=… seed=… bot_seed=… arena=… fighters=… levels=… result=…", the lists
    // joined with ",".
    std::string line() const;
};

} // namespace zoomfray::demo::director
