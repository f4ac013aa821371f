#pragma once
// A shell's whole frame through render::draw at 1280x720 on a headless rig: drawn, submitted and
// read back, or the canvas's drawing alone.
#include <benchmark/benchmark.h>

#include <cstdint>

#include <zoomfray/render/draw.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/fonts.hpp>

#include "headless_frames.hpp"

namespace shell_frames {

inline constexpr std::uint32_t WIDTH = 1280;
inline constexpr std::uint32_t HEIGHT = 720;

enum class Timed { DrawnAndReadBack, DrawingOnly };

// Times the frame of `s`; skips with `missing` when there is no shell or no headless GPU.
inline void time_frame(benchmark::State &state, const zoomfray::shell::Shell *s, const char *missing,
                       Timed timed) {
    auto rig = headless_frames::rig(WIDTH, HEIGHT);
    if (s == nullptr || !rig) {
        state.SkipWithError(missing);
        return;
    }
    zoomfray::ui::Ui ui;
    auto draw = [&](headless_frames::GpuCanvas &canvas) {
        canvas.save();
        canvas.translate(WIDTH / 2.0f, HEIGHT / 2.0f);
        zoomfray::render::draw(canvas, ui, *s, {static_cast<float>(WIDTH), static_cast<float>(HEIGHT)});
        canvas.restore();
    };
    if (timed == Timed::DrawnAndReadBack) {
        headless_frames::time_drawn_frames(state, *rig, draw);
    } else {
        headless_frames::time_drawing(state, *rig, draw);
    }
}

} // namespace shell_frames
