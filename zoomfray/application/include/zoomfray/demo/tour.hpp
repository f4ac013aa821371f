#pragma once
// The menu tour: a fixed walk through the game's menus by scripted menu presses, stepped in the
// director's shell and captured frame by frame as one clip.
#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zoomfray/audio/played.hpp>
#include <zoomfray/demo/options.hpp>
#include <zoomfray/demo/record.hpp>
#include <zoomfray/shell/request.hpp>
#include <zoomfray/ui/nav.hpp>

namespace zoomfray::shell {
class Shell;
}

namespace zoomfray::demo::tour {

inline constexpr std::uint8_t no_action = 255;

// One step of the tour: a wait, the press of a menu action (or none), and a wait after it.
struct TourBeat {
    std::string_view name;
    float lead_in = 0.0f;            // seconds before the press
    std::uint8_t action = no_action; // the menu action's number (up 0 … pause 6), or `no_action`
    float after = 0.0f;              // seconds after the press

    // The menu buttons of the press: the action's bit, or none.
    ui::nav::MenuNav press() const;
};

// The tour, in the order it is played.
extern const std::array<TourBeat, 18> TOUR;

// What the tour steps: the director's shell, or a stand-in.
class TourShell {
public:
    virtual ~TourShell() = default;
    // One fixed step of 1/60 s with these menu presses and no device input; the shell's answer.
    virtual shell::Request step(ui::nav::MenuNav nav) = 0;
    // The cues recorded since the last call, oldest first.
    virtual std::vector<audio::Played> take_recorded() = 0;
};

// The director's shell stepped for the tour: no device states, no gameplay input, and the smaller side
// of the frame as the editor's view size.
class DirectorShell final : public TourShell {
public:
    DirectorShell(shell::Shell &shell, const options::Options &options);

    shell::Request step(ui::nav::MenuNav nav) override;
    std::vector<audio::Played> take_recorded() override;

private:
    shell::Shell &shell_;
    float view_min_;
};

// Called with each captured frame's number (0, 1, 2 …) before the steps that follow it; an error ends
// the tour.
using TourSink = std::function<std::expected<void, std::string>(std::uint32_t number)>;

// Plays every beat of `TOUR` at the options' `fps`, 60 / fps shell steps per captured frame. A beat's
// press is one frame whose first step alone carries the action's bit. Each cue is stamped with the
// footage time of the frame after its steps. The record: clip 0 from frame 0, arena "menu-tour",
// result "tour", the options' seed, bot seed 0, the title music. A sink error ends it with the sink's
// text; a quit answer to a press with "tour beat NAME quit the game".
std::expected<director::Record, std::string> play(TourShell &shell, const options::Options &options,
                                                  const TourSink &sink);

} // namespace zoomfray::demo::tour
