// A title-card clip: the same card on every frame over the moving menu backdrop; only the effect state
// runs, the shell itself stands still.
#include <zoomfray/demo/director.hpp>

#include <zoomfray/demo/clock.hpp>
#include <zoomfray/demo/scenario.hpp>

namespace zoomfray::demo::director {

// The caller fills in clip, first_frame and seed beforehand, and plan.title must hold a value
// because it is dereferenced unchecked. A sink failure returns only the error, so the count of
// frames already sent is lost with the record.
std::expected<Record, std::string> Director::play_card(FrameSink &sink, Record record,
                                                       const scenario::ClipPlan &plan) {
    record.bot_seed = 0;
    record.arena = "card";
    record.result = "card";
    record.music = audio::music::Music(audio::music::Title{});

    const std::uint32_t n = frame_count(plan.seconds, options.fps);
    const std::uint32_t steps = sub_steps(options.fps);
    const auto fps = static_cast<float>(options.fps);
    Card card{*plan.title, std::nullopt};
    if (plan.subtitle) {
        card.subtitle = *plan.subtitle;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        Overlay overlay;
        overlay.card = card;
        // Card time starts at 0 and follows the frame number: at 30 fps, frame 15 shows the card
        // at 0.5 s.
        overlay.card_time = static_cast<float>(i) / fps;
        overlay.fade = scenario::fade_alpha(i, n, fps, plan.fade_in, plan.fade_out);
        if (auto sent = sink.frame(*this, record.first_frame + i, overlay); !sent) {
            return std::unexpected(std::move(sent.error()));
        }
        ++record.frames;
        // The effects advance after the frame is sent, so frame 0 shows them as they stood on
        // entry. At 30 fps each frame is followed by two steps.
        for (std::uint32_t j = 0; j < steps; ++j) {
            shell.fx->update(step_length);
        }
    }
    return record;
}

} // namespace zoomfray::demo::director
