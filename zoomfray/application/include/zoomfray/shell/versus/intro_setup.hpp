#pragma once
// The versus intro as a match begins (its entrants and stage), the sound cues of the intro's and the
// outro's beats, and the win pose a fighter strikes when the intro names it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zoomfray/audio/cue.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/ui/intro/intro.hpp>
#include <zoomfray/ui/intro/outro.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::shell::versus {

// One entrant per fighter, in fighter order: its slot tag, the display name of its id, its slot colour
// and, in team matches only, its team.
std::vector<ui::intro::Entrant>
intro_entrants(const zoomfray::versus::battle::Match &match,
               const std::function<std::string(std::string_view id)> &display_name);
// Every fighter's position, the camera's shot as the wide shot, a fighter height of 32.
ui::intro::Stage intro_stage(const zoomfray::versus::battle::Match &match, const camera::Camera &camera);

// Slam 32, Panes 1, Pose 0, Ready 4, Fight 5; Start and Merge none.
std::optional<audio::Cue> intro_cue(ui::intro::Beat beat);
// Freeze 32, Banner 36; Finish none.
std::optional<audio::Cue> outro_cue(ui::intro::outro::OutroBeat beat);

// The win animation from time 0 as a timed action as long as its clip on the facing side (0 without
// one), the animator told of the switch.
void strike_win_pose(character::Character &character);

} // namespace zoomfray::shell::versus
