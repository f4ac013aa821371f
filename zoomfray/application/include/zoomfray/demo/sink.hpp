#pragma once
// Where the director's captured frames go: called once per captured frame with the director (its shell
// as the frame shows it), the frame number and the overlay; it draws and writes the frame as it sees fit.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <zoomfray/demo/overlay.hpp>
#include <zoomfray/shell/screen.hpp>

namespace zoomfray::demo::director {

class Director;

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Success, or the error that ends the clip.
    virtual std::expected<void, std::string> frame(const Director &director, std::uint32_t number,
                                                   const Overlay &overlay) = 0;
};

// A sink that draws nothing and keeps, per frame, its number, a copy of the overlay and the shell state
// that decides what the frame would show.
class RecordingSink final : public FrameSink {
public:
    struct Captured {
        std::uint32_t number = 0;
        std::optional<std::string> title; // the card's
        std::optional<std::string> subtitle;
        float card_time = 0.0f;
        std::optional<std::string> caption;
        float since = 0.0f;
        float left = 0.0f;
        float fade = 0.0f;
        shell::Screen screen = shell::Screen::Title;
        bool hud = false;         // the shell's show-HUD switch
        bool session = false;     // a versus session exists
        float split_blend = 0.0f; // the session's split amount, 0 without one
    };

    std::vector<Captured> frames;

    std::expected<void, std::string> frame(const Director &director, std::uint32_t number,
                                           const Overlay &overlay) override;
};

} // namespace zoomfray::demo::director
