#pragma once
// The fixture match view as a versus match, drawn through shots: one view with edge markers, and the
// live split of two and of four fighters opening, with pane arrows.
#include <expected>
#include <string>
#include <vector>

#include <ui_gallery/scenes.hpp>
#include <zoomfray/ui/intro/live_split.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace ui_gallery {

inline constexpr std::uint32_t PANE_WIDTH = 640;
inline constexpr std::uint32_t PANE_HEIGHT = 360;

struct FixtureMatch {
    zoomfray::versus::battle::Match match;
    zoomfray::ui::intro::shot::CameraShot base; // the fixture camera's shot
};

// The fixture's world, its four characters as the fighters of a match (slots in fixture order), its
// syringes and the first fighter's dosage.
std::expected<FixtureMatch, std::string> fixture_match();

// The shots of the live split: the fighters of `slots`, each framed close on its own layer.
std::vector<zoomfray::ui::intro::LiveShot> fighter_shots(const zoomfray::versus::battle::Match &match,
                                                         const std::vector<std::size_t> &slots);

// The `panes` scene: six PANE_WIDTH × PANE_HEIGHT cells.
Scene panes_scene();

} // namespace ui_gallery
