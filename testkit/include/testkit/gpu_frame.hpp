#pragma once
// A whole GPU frame set up afresh: a new headless device, a target and a canvas of the target's size
// that draws into it. Benchmarks that time frames start from one.
#include <cstdint>
#include <optional>

#include <framegrab/framegrab.hpp>

#include <testkit/canvas.hpp>

namespace testkit {

struct GpuFrame {
    framegrab::Headless headless;
    framegrab::Target target;
    GpuCanvas canvas;
};

// None without a headless GPU.
std::optional<GpuFrame> make_gpu_frame(std::uint32_t width, std::uint32_t height);

} // namespace testkit
