// Loading the driver ahead on a thread of its own, beside a device in use on this one.
#include <gpu/driver_warmup.hpp>

#include <cstdlib>
#include <string>

#include "gpu_fixture.hpp"

using namespace gputest;

namespace {

class Warmup : public GpuTest {
protected:
    // A 4×4 target cleared to `color` and read back.
    Rgba cleared_pixel(gpu::Color color) {
        auto t = target(4, 4);
        auto encoder = device().create_command_encoder();
        gpu::RenderPassDescriptor pass;
        pass.color_attachments.push_back(gpu::RenderPassColorAttachment{
            t.create_view(), {gpu::LoadOp<gpu::Color>::clear(color), gpu::StoreOp::Store}});
        { auto p = encoder.begin_render_pass(pass); }
        queue().submit(encoder.finish());
        return read(t).at(2, 2);
    }
};

TEST_F(Warmup, ADeviceOnThisThreadDrawsBeforeDuringAndAfterTheWarmup) {
    EXPECT_EQ(cleared_pixel({1, 0, 0, 1}), (Rgba{255, 0, 0, 255}));
    {
        gpu::DriverWarmup warmup;
        EXPECT_EQ(cleared_pixel({0, 1, 0, 1}), (Rgba{0, 255, 0, 255}));
        warmup.wait_until_loaded();
        EXPECT_EQ(cleared_pixel({0, 0, 1, 1}), (Rgba{0, 0, 255, 255}));
    }
    // The warm-up's device is gone; the driver it loaded is still there for this one.
    EXPECT_EQ(cleared_pixel({1, 1, 1, 1}), (Rgba{255, 255, 255, 255}));
    expect_no_errors();
}

TEST(WarmupAlone, EndsAtOnceAndSaysNothingWithoutAnAdapterOrWhenNotWaitedFor) {
    const char *kept = std::getenv("ZOOMFRAY_GPU_BACKEND");
    const std::string before = kept ? kept : "";
    for (const char *backend : {"vulkan", "gl"}) {
        setenv("ZOOMFRAY_GPU_BACKEND", backend, 1);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        {
            gpu::DriverWarmup warmup; // destroyed without waiting: it still ends
        }
        {
            gpu::DriverWarmup warmup;
            warmup.wait_until_loaded();
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << backend;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << backend;
    }
    if (kept) {
        setenv("ZOOMFRAY_GPU_BACKEND", before.c_str(), 1);
    } else {
        unsetenv("ZOOMFRAY_GPU_BACKEND");
    }
}

} // namespace
