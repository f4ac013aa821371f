#pragma once
// The menu screens: the title, the stage select (levels for one entrant, arena cards for two or
// more), the pause menus, the level results, the settings and the credits. The small values each one
// animates or derives are exposed so that what is drawn can be checked.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <zoomfray/course/medal.hpp>
#include <zoomfray/shell/screen.hpp>
#include <zoomfray/ui/arena_preview.hpp>
#include <zoomfray/ui/frame.hpp>
#include <zoomfray/ui/kit.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::shell {
class Shell;
struct LevelResult;
} // namespace zoomfray::shell

namespace zoomfray::ui::screens {

// How far out the title words still stand: 400 px at first, in place after a third of a second.
float title_slide(float screen_time);

// The stage select lists arenas when the lobby holds two or more entrants, else levels.
bool lists_arenas(const shell::Shell &shell);
// The arena's name without a leading "Arena ".
std::string_view arena_display_name(std::string_view name);
// Whether the facts line fits under the arena name in a view of this height.
bool arena_facts_fit(float height);
// "{} spawns · {}×{}" of the thumbnail's spawn count and extent.
std::string arena_facts(const arena_preview::Preview &preview);
// The alpha byte of the ring around the card under the cursor.
std::uint8_t card_ring_alpha(float time);
// "Page {} / {}" when the arenas fill more than one page.
std::optional<std::string> page_label(std::size_t count, std::size_t cursor);

// The level result's counting-up time at a screen time.
float shown_time(float time, float screen_time);
// The result panel's accent and the medal's name ("No medal" without one).
kit::Accent medal_accent(std::optional<shell::Medal> medal);
std::string_view medal_name(std::optional<shell::Medal> medal);
// The run facts joined with "  ·  "; empty when none applies.
std::string run_facts(const shell::LevelResult &result);

// The screen's menu list with the shell's cursor.
void draw_menu_list(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell,
                    shell::Screen screen);

void draw_title(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);
void draw_level_select(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);
void draw_arena_select(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);
void draw_paused(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);
void draw_level_finished(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);
void draw_settings(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);
void draw_credits(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);

// The hint of the title and the pause menus.
inline constexpr std::string_view standard_hint = "D-pad / Arrows / WASD: choose  \xC2\xB7  A / Enter / "
                                                  "Space: confirm  \xC2\xB7  B / Esc / Backspace: back";

} // namespace zoomfray::ui::screens
