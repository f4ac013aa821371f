#pragma once
// The director of headless clips: the real game shell built for capture, without a window, playing one
// clip plan at a time into a frame sink.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <zoomfray/demo/cinematic.hpp>
#include <zoomfray/demo/options.hpp>
#include <zoomfray/demo/plan.hpp>
#include <zoomfray/demo/record.hpp>
#include <zoomfray/demo/runner.hpp>
#include <zoomfray/demo/sink.hpp>
#include <zoomfray/input/device.hpp>
#include <zoomfray/shell/shell.hpp>

namespace zoomfray::demo::showcase {
class Player;
}

namespace zoomfray::demo::director {

class Director {
public:
    // The capture shell: the fighters and campaign levels as the game loads them, no save directory, the
    // recording audio, the game's effect state, no editor, and the frame size as its view size.
    static std::expected<Director, std::string> create(const options::Options &options);

    // What a script may name: the shell's fighters, arenas and campaign levels.
    scenario::Catalog catalog() const;

    // Plays one plan as clip `clip` whose first frame is numbered `first_frame`: a card clip, a showcase
    // clip or a versus clip. Each captured frame goes to the sink; the first failure (the sink's included) is
    // the error.
    std::expected<Record, std::string> play(FrameSink &sink, std::uint32_t clip, std::uint32_t first_frame,
                                            const scenario::ClipPlan &plan);

    // The start of a versus clip: the stage and entrants, the match begun with the plan's bot seed, gap,
    // HUD, intro and skip applied. The record has everything but its frames, sounds and result.
    std::expected<Record, std::string> start_plan(std::uint32_t clip, std::uint32_t first_frame,
                                                  const scenario::ClipPlan &plan);

    // One captured frame's shell steps of a versus clip, from shell step `start_step` of the clip: confirm
    // pressed on the first step when `first` is set; the puppets' devices fed, an arrived charge handed
    // to a CPU player; with a cinematic camera the steps are slowed by it and it watches each of them;
    // the recorded cues go to the record's sounds.
    void advance(std::uint32_t start_step, bool first, cinematic::Cinematic *cinematic, Record &record);

    shell::Shell shell;
    std::vector<std::pair<std::size_t, runner::Puppet>> puppets; // (fighter slot, puppet) of the versus clip
    std::vector<versus::device::Level> cpu_levels; // the current versus clip's CPU level per slot
    options::Options options;
    std::uint32_t bot_seed = 0; // the current versus clip's bot seed

private:
    Director(shell::Shell built, options::Options copied)
        : shell(std::move(built)), options(std::move(copied)) {}

    std::expected<Record, std::string> play_card(FrameSink &sink, Record record,
                                                 const scenario::ClipPlan &plan);
    std::expected<Record, std::string> play_versus(FrameSink &sink, std::uint32_t clip,
                                                   std::uint32_t first_frame, const scenario::ClipPlan &plan);
    std::expected<Record, std::string> play_showcase(FrameSink &sink, std::uint32_t clip,
                                                     std::uint32_t first_frame,
                                                     const scenario::ClipPlan &plan);
    // One frame's shell steps of a showcase under the player's input; the recorded cues go to the
    // record's sounds (stamped from its last captured frame) or, without one, are dropped. The player's
    // error or a screen other than level play is the clip's error.
    std::optional<std::string> showcase_frame(std::uint32_t clip, showcase::Player &player, Record *record);
    // The fighters' landing when the intro is off: at most 180 frames until every fighter in play
    // stands on something, the puppets set aside.
    void land_fighters();
    // The shell's device states of one step, one per active puppet; arrived charges go to CPU players.
    void drive_puppets();
    // Hands one frame to the sink, through the cinematic camera's shot when the match shows one shared
    // view (no intro, no outro, the split view shut).
    std::expected<void, std::string> frame(FrameSink &sink,
                                           const std::optional<cinematic::Cinematic> &cinematic,
                                           std::uint32_t number, const Overlay &overlay);
};

// How the shell's versus match ended: "unfinished" without a session or before its finished stage,
// "draw", or "winner:" with the roster id of the winning team's first fighter ("winner:unknown" when no
// fighter has that team).
std::string clip_result(const shell::Shell &shell);

// The device of a scripted fighter slot: arrow keys, letter keys, then one gamepad per slot.
zoomfray::versus::device::Device scripted_device(std::size_t slot);

} // namespace zoomfray::demo::director
