#pragma once
// The overlay of a running versus match: one fighter card per fighter, the match clock, and once the
// match is over the hint to the results.
#include <cstddef>
#include <optional>
#include <string_view>

// The shell's header first: its headers name zoomfray::versus as `versus` inside zoomfray::shell.
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/shell/versus/tracking.hpp>
#include <zoomfray/ui/screens/card.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::ui::screens::select {

// The display name of the loaded fighter whose roster id (the default fighter's for one without a
// definition) is the id; empty when none is.
std::string_view fighter_name(const shell::Shell &shell, std::string_view id);

// The card of fighter i: damage or OUT, stocks or knock-outs minus falls in a timed match, its dashes,
// the slot's speed gauge, the super meter and, while charging or flashing, the special charge.
card::Card versus_card(const shell::Shell &shell, const zoomfray::versus::battle::Match &match,
                       const shell::versus::Flashes &flashes, std::size_t i);

// The time left on the match clock: the timed match's length, else the stock rules' limit; none
// without a limit.
std::optional<float> clock_left(const zoomfray::versus::battle::Match &match);

void draw_versus(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);

} // namespace zoomfray::ui::screens::select
