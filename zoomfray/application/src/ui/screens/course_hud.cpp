/*
 * Draws the campaign run's two top panels: the time with its medal pace on the right and the
 * level's name on the left. The timer goes through medal_pace, which picks the medal, its par time
 * and the bar's fill, and these feed the bar, the badge and the par text.
 */
#include <zoomfray/ui/screens/course_hud.hpp>

#include <algorithm>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <zoomfray/course/course.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/kit.hpp>
#include <zoomfray/ui/screens/chrome.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens {

namespace {

using Align = pictor::paint::Align;
constexpr theme::Packed muted = theme::pack(156, 152, 192);

} // namespace

// 255 is the value medal_badge draws as an empty ring.
std::uint8_t MedalPace::badge() const {
    return medal ? static_cast<std::uint8_t>(*medal) : 255;
}

theme::Packed MedalPace::bar_color() const {
    if (!medal) {
        return theme::pack(96, 92, 128);
    }
    switch (*medal) {
    case shell::Medal::Gold:
        return theme::pack(255, 200, 50);
    case shell::Medal::Silver:
        return theme::pack(200, 210, 224);
    case shell::Medal::Bronze:
        return theme::pack(208, 128, 72);
    }
    return theme::pack(96, 92, 128);
}

// The par stays at bronze both for a bronze medal and for none, so the panel still shows a time
// once the medals are gone. With a gold par of 40, an elapsed time of 10 gives a fill of 0.75.
MedalPace medal_pace(const course::Course &course, float elapsed) {
    MedalPace pace;
    pace.medal = course.medal_for(elapsed);
    pace.par = course.bronze;
    if (pace.medal == shell::Medal::Gold) {
        pace.par = course.gold;
    } else if (pace.medal == shell::Medal::Silver) {
        pace.par = course.silver;
    }
    pace.fill = pace.par > 0.0f ? 1.0f - elapsed / pace.par : 0.0f;
    return pace;
}

// Needs shell.run to be set, which draw_hud checks before calling.
void draw_course_panels(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    const run::Run &run = *shell.run;
    const float w = frame.width;
    kit::slanted_panel(canvas, frame, {w - 240.0f, 20.0f, 220.0f, 84.0f}, kit::Accent::plain());
    frame.display(canvas, {w - 126.0f, 46.0f}, format_time(run.timer),
                  {37.4f, ink::paper, Align::Center, Face::ExtraBold});
    const MedalPace pace = medal_pace(run.course, run.timer);
    kit::stat_bar(canvas, {w - 214.0f, 70.0f, 180.0f, 5.0f}, pace.fill, pace.bar_color());
    medal_badge(canvas, {w - 206.0f, 88.0f}, 7.0f, pace.badge());
    frame.text(canvas, {w - 192.0f, 88.0f}, fmt::format("par {}", format_time(pace.par)),
               {16.2f, muted, Align::Left, Face::Light});
    if (shell.level_cursor < shell.levels.size()) {
        // 260 wide, wider for a long name, but ending 12 px short of the time panel; a name that still
        // does not fit shrinks to the panel.
        const std::string_view name = shell.levels[shell.level_cursor].name;
        TextStyle style{21.6f, ink::paper, Align::Left, Face::ExtraBold};
        const float said = frame.measure(canvas, name, style);
        // The subtracted 240, 12 and 20 are the time panel's reach from the right edge, the gap
        // and the left margin. In a 500 px view the limit is 228, so a 300 px name shrinks to 21.6
        // * 184 / 300, about 13.2.
        const float pw = std::min(std::max(260.0f, said + 44.0f), std::max(w - 240.0f - 12.0f - 20.0f, 0.0f));
        style.size *= std::min((pw - 44.0f) / std::max(said, 1.0f), 1.0f);
        kit::slanted_panel(canvas, frame, {20.0f, 20.0f, pw, 48.0f}, kit::Accent::plain());
        frame.display(canvas, {40.0f, 44.0f}, name, style);
    }
}

} // namespace zoomfray::ui::screens
