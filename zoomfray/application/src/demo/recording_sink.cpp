// The sink that keeps what each frame would show instead of drawing it.
#include <zoomfray/demo/sink.hpp>

#include <zoomfray/demo/director.hpp>

namespace zoomfray::demo::director {

// Appends one Captured per call, so the list follows the order of the calls, not the frame
// numbers, and no call reports an error.
std::expected<void, std::string> RecordingSink::frame(const Director &director, std::uint32_t number,
                                                      const Overlay &overlay) {
    Captured captured;
    captured.number = number;
    if (overlay.card) {
        // The texts are copied into strings of their own, so the kept frame does not depend on how
        // long the overlay lives.
        captured.title = std::string(overlay.card->title);
        if (overlay.card->subtitle) {
            captured.subtitle = std::string(*overlay.card->subtitle);
        }
    }
    captured.card_time = overlay.card_time;
    if (overlay.caption) {
        captured.caption = std::string(*overlay.caption);
    }
    captured.since = overlay.since;
    captured.left = overlay.left;
    captured.fade = overlay.fade;
    const shell::Shell &shell = director.shell;
    captured.screen = shell.screen;
    captured.hud = shell.overlay;
    captured.session = shell.versus.has_value();
    // Without a versus session the blend is 0; the session flag tells that from a real split of 0.
    captured.split_blend = shell.versus ? shell.versus->split.amount : 0.0f;
    frames.push_back(std::move(captured));
    return {};
}

} // namespace zoomfray::demo::director
