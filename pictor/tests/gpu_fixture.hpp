/*
 * Supplies a star-shaped path, a fixture that renders through one shared harness, and a colour
 * comparison with a tolerance. The harness is a function-local static, so the first call creates
 * the device and later tests reuse it. The rendering helpers turn a failure into a test failure
 * plus empty pixels, and the test body goes on. Once a test body ends, TearDown takes the errors
 * the device has gathered, so a GPU error fails the test that caused it.
 */
#pragma once
// One headless device for every GPU renderer test of the executable.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <pictor/path/path.hpp>

#include <testkit/canvas.hpp>

namespace gpu_test {

// A star of `points` points round (cx, cy), its inner corners at 0.45 of its radius r.
inline pictor::path::Path star(float cx, float cy, float r, int points) {
    pictor::path::Path path;
    for (int k = 0; k < 2 * points; ++k) {
        // The step is half a turn divided by points, so 2 * points steps close the circle; five
        // points give 36 degrees a step, alternating outer and inner corners.
        const float a = 3.14159265f * float(k) / float(points);
        const float rr = k % 2 == 0 ? r : r * 0.45f;
        const std::array<float, 2> p{cx + rr * std::cos(a), cy + rr * std::sin(a)};
        k == 0 ? path.move_to(p) : path.line_to(p);
    }
    path.close();
    return path;
}

class GpuCanvasTest : public ::testing::Test {
protected:
    static const testkit::CanvasHarness &harness() {
        static const auto made = testkit::CanvasHarness::create();
        if (!made) {
            ADD_FAILURE() << made.error();
            // The static keeps a failed result for good and a reference must be returned, so the
            // process ends here.
            std::abort();
        }
        return *made;
    }
    static const framegrab::Headless &gpu() { return harness().headless(); }

    static testkit::Pixels render(std::uint32_t width, std::uint32_t height, const testkit::Scene &scene) {
        auto pixels = harness().render(width, height, scene);
        // The streamed message is evaluated only when the check fails, so error() is not called on
        // a result that holds pixels.
        EXPECT_TRUE(pixels.has_value()) << pixels.error();
        return pixels ? *pixels : testkit::Pixels{};
    }
    static testkit::Pixels flush(testkit::GpuCanvas &canvas, std::uint32_t width, std::uint32_t height) {
        auto pixels = harness().flush(canvas, width, height);
        EXPECT_TRUE(pixels.has_value()) << pixels.error();
        return pixels ? *pixels : testkit::Pixels{};
    }
    void TearDown() override {
        auto errors = gpu().device.take_errors();
        for (const auto &error : errors) {
            ADD_FAILURE() << error.message;
        }
    }
};

inline ::testing::AssertionResult near(testkit::Pixels::Rgba actual, testkit::Pixels::Rgba expected,
                                       int tolerance = 2) {
    auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a)) {
        return ::testing::AssertionFailure()
               << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
               << ") is not within " << tolerance << " of (" << expected.r << ", " << expected.g << ", "
               << expected.b << ", " << expected.a << ")";
    }
    return ::testing::AssertionSuccess();
}

} // namespace gpu_test
