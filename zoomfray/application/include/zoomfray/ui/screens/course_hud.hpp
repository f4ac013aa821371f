#pragma once
// The campaign run's panels: the run time with the bar of the medal it is heading for, the medal and
// its par time, and the level's name.
#include <cstddef>
#include <cstdint>
#include <optional>

#include <zoomfray/course/medal.hpp>
#include <zoomfray/ui/frame.hpp>
#include <zoomfray/ui/theme.hpp>

namespace pictor {
class Canvas;
}
namespace zoomfray::course {
struct Course;
}
namespace zoomfray::shell {
class Shell;
}

namespace zoomfray::ui::screens {

// The medal a run at `elapsed` seconds is heading for, its par time (the bronze one when none) and the
// bar's fill, 1 − elapsed / par (0 when the par is not above 0).
struct MedalPace {
    std::optional<shell::Medal> medal;
    float par = 0.0f;
    float fill = 0.0f;

    // The medal byte of medal_badge: 0 gold, 1 silver, 2 bronze, 255 none.
    std::uint8_t badge() const;
    theme::Packed bar_color() const;
};
MedalPace medal_pace(const course::Course &course, float elapsed);

// The time panel, the medal bar, badge and par, and the name panel of the level being played when
// the level index names a campaign level.
void draw_course_panels(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);

} // namespace zoomfray::ui::screens
