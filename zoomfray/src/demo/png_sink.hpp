#pragma once
// The capture's frame sink: each frame drawn on the offscreen canvas (the game frame as the window shows
// it, or a card over the menu backdrop), its overlay on top, read back on the main thread and handed
// to the PNG writers.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include <zoomfray/demo/capture.hpp>
#include <zoomfray/demo/frame_writes.hpp>
#include <zoomfray/demo/sink.hpp>
#include <zoomfray/render/offscreen.hpp>

namespace zoomfray::demo::capture {

class PngSink final : public director::FrameSink {
public:
    PngSink(render::Offscreen &offscreen, FrameWrites &writes, std::filesystem::path frames, Split *split)
        : offscreen_(offscreen), writes_(writes), frames_(std::move(frames)), split_(split) {}

    std::expected<void, std::string> frame(const director::Director &director, std::uint32_t number,
                                           const Overlay &overlay) override;

    // From now on the time until the next frame is the director's (after the road's own work between
    // clips).
    void resume();

private:
    using Clock = std::chrono::steady_clock;
    // Adds the seconds since `since` to `into` and moves `since` on (only when the split is kept).
    void lap(double &into);

    render::Offscreen &offscreen_;
    FrameWrites &writes_;
    std::filesystem::path frames_;
    Split *split_;
    Clock::time_point since_{};
};

} // namespace zoomfray::demo::capture
