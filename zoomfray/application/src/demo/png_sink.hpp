#pragma once
// The capture's frame sink: each frame drawn on the offscreen canvas (the game frame as the window shows
// it, or a card over the menu backdrop), its overlay on top, read back on the main thread and handed
// to the PNG writers. The menu tour's frames are the game frame alone.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include <zoomfray/demo/capture.hpp>
#include <zoomfray/demo/frame_writes.hpp>
#include <zoomfray/demo/sink.hpp>
#include <zoomfray/render/offscreen.hpp>

namespace zoomfray::shell {
class Shell;
}

namespace zoomfray::demo::capture {

// The frame on the offscreen canvas, not yet flushed: the game frame, or a card over the menu backdrop,
// and the overlay on top (none for a menu tour frame).
void record_frame(render::Offscreen &offscreen, const shell::Shell &shell, const Overlay *overlay);

class PngSink final : public director::FrameSink {
public:
    PngSink(render::Offscreen &offscreen, FrameWrites &writes, std::filesystem::path frames, Split *split)
        : offscreen_(offscreen), writes_(writes), frames_(std::move(frames)), split_(split) {}

    std::expected<void, std::string> frame(const director::Director &director, std::uint32_t number,
                                           const Overlay &overlay) override;
    // A menu tour frame: the shell's game frame without overlay.
    std::expected<void, std::string> tour_frame(const shell::Shell &shell, std::uint32_t number);

    // From now on the time until the next frame is the director's (after the road's own work between
    // clips).
    void resume();

private:
    using Clock = std::chrono::steady_clock;
    // Adds the seconds since `since` to `into` and moves `since` on (only when the split is kept).
    void lap(double &into);
    // The frame on the canvas, then submitted, read back and queued for writing.
    std::expected<void, std::string> capture(const shell::Shell &shell, std::uint32_t number,
                                             const Overlay *overlay);

    render::Offscreen &offscreen_;
    FrameWrites &writes_;
    std::filesystem::path frames_;
    Split *split_;
    Clock::time_point since_{};
};

} // namespace zoomfray::demo::capture
