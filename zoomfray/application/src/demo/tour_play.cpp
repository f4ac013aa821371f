// The menu tour played frame by frame: each beat's wait, its one press frame and the wait after it.
#include <zoomfray/demo/tour.hpp>

#include <fmt/format.h>

#include <zoomfray/audio/music.hpp>
#include <zoomfray/demo/clock.hpp>

namespace zoomfray::demo::tour {

namespace {

// Holds what stays the same over the whole tour, while the growing record is passed into each
// call. The shell and the sink are kept by reference and must outlive this object.
class Tour {
public:
    Tour(TourShell &shell, const options::Options &options, const TourSink &sink)
        : shell_(shell), sink_(sink), fps_(options.fps), steps_(director::sub_steps(options.fps)) {}

    // One captured frame, then its steps; the press reaches the first step only. Whether a step
    // answered with the quit request.
    std::expected<bool, std::string> frame(ui::nav::MenuNav press, director::Record &record) {
        // The sink gets the count before it is raised, so frames are numbered from 0, and a failed
        // send leaves the record and the shell untouched.
        if (auto sent = sink_(record.frames); !sent) {
            return std::unexpected(std::move(sent.error()));
        }
        ++record.frames;
        // Sounds are stamped with the end of the frame just captured: at 60 fps those made by the
        // steps after frame 0 get 1/60 second. All steps of one frame share that time.
        const float time = static_cast<float>(record.frames) / static_cast<float>(fps_);
        bool quit = false;
        for (std::uint32_t j = 0; j < steps_; ++j) {
            const shell::Request answer = shell_.step(j == 0 ? press : ui::nav::MenuNav{});
            // Emptied after every step and before the quit test, so the sounds of the quitting
            // step are still recorded.
            for (const audio::Played &played : shell_.take_recorded()) {
                record.sounds.emplace_back(time, played);
            }
            if (answer == shell::Request::Quit) {
                quit = true;
                break;
            }
        }
        return quit;
    }

    // `seconds` of frames without a press.
    std::expected<void, std::string> wait(float seconds, director::Record &record) {
        const std::uint32_t n = director::frame_count(seconds, fps_);
        for (std::uint32_t i = 0; i < n; ++i) {
            if (auto done = frame({}, record); !done) {
                return std::unexpected(std::move(done.error()));
            }
        }
        return {};
    }

private:
    TourShell &shell_;
    const TourSink &sink_;
    std::uint32_t fps_;
    std::uint32_t steps_;
};

} // namespace

// Walks the beats in order, stopping at the first error, in which case the partial record is
// dropped. One record runs through all beats, so frame numbers and sound times continue from beat
// to beat.
std::expected<director::Record, std::string> play(TourShell &shell, const options::Options &options,
                                                  const TourSink &sink) {
    director::Record record;
    record.seed = options.seed;
    record.arena = "menu-tour";
    record.result = "tour";
    record.music = audio::music::Music(audio::music::Title{});

    Tour tour(shell, options, sink);
    for (const TourBeat &beat : TOUR) {
        if (auto waited = tour.wait(beat.lead_in, record); !waited) {
            return std::unexpected(std::move(waited.error()));
        }
        // A beat without an action gives an empty press and adds no frame here, only its waits.
        // Any other beat adds exactly one frame on top of them.
        if (const ui::nav::MenuNav press = beat.press(); !press.empty()) {
            auto quit = tour.frame(press, record);
            if (!quit) {
                return std::unexpected(std::move(quit.error()));
            }
            // No beat is meant to leave the game, so a quit ends the capture with an error naming
            // the beat.
            if (*quit) {
                return std::unexpected(fmt::format("tour beat {} quit the game", beat.name));
            }
        }
        if (auto waited = tour.wait(beat.after, record); !waited) {
            return std::unexpected(std::move(waited.error()));
        }
    }
    return record;
}

} // namespace zoomfray::demo::tour
