#pragma once
// Frames drawn by a GPU canvas into a headless target and read back, timed once warm.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <utility>

#include <framegrab/framegrab.hpp>
#include <pictor/canvas.hpp>
#include <pictor/renderer/gpu.hpp>

namespace headless_frames {

using GpuCanvas = pictor::CanvasWith<pictor::renderer::gpu::GpuRenderer>;

// Sends what the canvas recorded since its last flush to the target.
inline void submit(GpuCanvas &canvas, framegrab::Headless &headless, const framegrab::Target &target) {
    if (auto buffer = canvas.flush_to_output(target.texture)) {
        headless.queue.submit(*buffer);
    }
}

// A canvas drawing into one RGBA target of a headless device.
struct Rig {
    framegrab::Headless headless;
    GpuCanvas canvas;
    framegrab::Target target;

    Rig(framegrab::Headless device, std::uint32_t width, std::uint32_t height)
        : headless(std::move(device)),
          canvas(pictor::renderer::gpu::GpuRenderer(headless.device, headless.queue)),
          target(headless.target(width, height, gpu::TextureFormat::Rgba8Unorm)) {
        canvas.set_size(width, height, 1.0f);
    }
    void submit() { headless_frames::submit(canvas, headless, target); }
    auto read() const { return headless.read_image(target); }
};

// None when no headless device can be made.
inline std::unique_ptr<Rig> rig(std::uint32_t width, std::uint32_t height) {
    auto device = framegrab::Headless::create();
    return device ? std::make_unique<Rig>(std::move(*device), width, height) : nullptr;
}

// Three untimed frames, then one per iteration; `frame` returns the read-back image (none when it failed).
template <class Frame> void time_frames(benchmark::State &state, Frame &&frame) {
    for (int warm = 0; warm < 3; ++warm) {
        if (!frame()) {
            state.SkipWithError("read-back failed");
            return;
        }
    }
    for (auto _ : state) {
        auto image = frame();
        benchmark::DoNotOptimize(image);
    }
}

// Frames drawn by `draw(canvas)`, submitted and read back, timed whole once warm.
template <class Draw> void time_drawn_frames(benchmark::State &state, Rig &rig, Draw &&draw) {
    time_frames(state, [&] {
        draw(rig.canvas);
        rig.submit();
        return rig.read();
    });
}

// The drawing calls alone: `draw(canvas)` is timed, the flush to the GPU after it is not.
template <class Draw> void time_drawing(benchmark::State &state, Rig &rig, Draw &&draw) {
    for (int warm = 0; warm < 3; ++warm) {
        draw(rig.canvas);
        rig.submit();
    }
    for (auto _ : state) {
        draw(rig.canvas);
        state.PauseTiming();
        rig.submit();
        state.ResumeTiming();
    }
}

} // namespace headless_frames
