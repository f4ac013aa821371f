#pragma once
// A running versus match with everything the shell keeps around it: its CPU players, the intro before
// the fight and the outro after it, the shared follow camera, the split view and the players' charge
// flashes. Dropping the session drops them all.
#include <optional>

#include <zoomfray/camera/camera.hpp>
#include <zoomfray/shell/split.hpp>
#include <zoomfray/shell/versus/tracking.hpp>
#include <zoomfray/ui/intro/intro.hpp>
#include <zoomfray/ui/intro/outro.hpp>
#include <zoomfray/versus/battle/match.hpp>
#include <zoomfray/versus/bot.hpp>

namespace zoomfray::shell::versus {

struct VersusSession {
    zoomfray::versus::battle::Match match; // with its own world copy
    zoomfray::versus::bot::Bots bots;      // one optional CPU player per fighter, in fighter order
    split::SplitView split;
    std::optional<ui::intro::MatchIntro> intro;   // from the start until its clock reaches its end
    std::optional<ui::intro::outro::Outro> outro; // from the step that finds the match finished
    camera::Camera camera;                        // the match's shared follow camera
    Flashes flashes{};                            // the versus HUD reads them

    // The split view's panes over the main camera's shot; none while the intro or the outro runs or
    // the split is closed.
    std::optional<ui::intro::shot::Split> split_shot(quadrel::vector::Vector view_size) const;
    // The single shot of the match: the outro's framing of the main camera's shot while it runs; none
    // during the intro, which frames the match itself; else the main camera's shot.
    std::optional<ui::intro::shot::CameraShot> view() const;
};

} // namespace zoomfray::shell::versus
