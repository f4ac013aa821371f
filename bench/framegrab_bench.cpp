// Read-back and PNG encoding of a 1280x720 frame of game-like content on the headless device.
#include <framegrab/framegrab.hpp>

#include <testkit/paths.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr std::uint32_t WIDTH = 1280;
constexpr std::uint32_t HEIGHT = 720;

// A frame like the game's: a sky gradient, ground bands, a few hundred soft-edged shapes in flat
// colours, HUD panels and text-like detail.
std::vector<std::uint8_t> game_frame() {
    std::vector<std::uint8_t> px(std::size_t(WIDTH) * HEIGHT * 4);
    // Blends a colour in the 0 to 255 range over the pixel already there: 200 at alpha 0.5 over
    // 100 gives 150, and alpha 1 replaces the old value. The result is stored opaque whatever
    // alpha was passed. Coordinates are not checked, so callers must keep them inside the frame.
    auto put = [&](std::uint32_t x, std::uint32_t y, float r, float g, float b, float a) {
        std::uint8_t *p = &px[(std::size_t(y) * WIDTH + x) * 4];
        p[0] = std::uint8_t(std::lround(p[0] * (1 - a) + r * a));
        p[1] = std::uint8_t(std::lround(p[1] * (1 - a) + g * a));
        p[2] = std::uint8_t(std::lround(p[2] * (1 - a) + b * a));
        p[3] = 255;
    };
    for (std::uint32_t y = 0; y < HEIGHT; ++y) {
        const float t = float(y) / HEIGHT;
        for (std::uint32_t x = 0; x < WIDTH; ++x) {
            const bool ground = y > 520 + std::uint32_t(30 * std::sin(x * 0.01f));
            // The ground's green switches between 50 and 60 every 24 rows, which makes the bands:
            // row 528 gets 50 and row 552 gets 60. The sky is a function of the row alone, so row
            // 360 is (80, 140, 180) across.
            put(x, y, ground ? 70 : 40 + 80 * t, ground ? 50 + 10 * ((y / 24) % 2) : 90 + 100 * t,
                ground ? 40 : 200 - 40 * t, 1);
        }
    }
    // A fixed seed gives the same shapes, and so the same PNG workload, on every run. The state
    // wraps modulo 2^32; the low eight bits are dropped because in such a generator they repeat
    // after short periods.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int shape = 0; shape < 300; ++shape) {
        // Each value takes the next number of the sequence, so reordering or adding a draw here
        // changes every later shape and the panel. Radii run from 4 to 43.
        const float cx = float(next() % WIDTH), cy = float(next() % HEIGHT),
                    radius = 4.0f + float(next() % 40);
        const float r = float(next() % 256), g = float(next() % 256), b = float(next() % 256);
        const float alpha = 0.5f + float(next() % 50) / 100.0f;
        // The box reaches a pixel beyond the radius for the soft edge and is cut to the frame,
        // because put does not check. A centre at 2 with radius 10 starts at 0, not -9.
        for (int y = std::max(0, int(cy - radius - 1)); y < std::min(int(HEIGHT), int(cy + radius + 1));
             ++y) {
            for (int x = std::max(0, int(cx - radius - 1)); x < std::min(int(WIDTH), int(cx + radius + 1));
                 ++x) {
                const float d = std::hypot(float(x) - cx, float(y) - cy);
                // A one-pixel ramp centred on the radius: for radius 10, distance 9.5 gives 1, 10
                // gives 0.5 and 10.5 gives 0.
                const float coverage = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
                if (coverage > 0) {
                    put(std::uint32_t(x), std::uint32_t(y), r, g, b, alpha * coverage);
                }
            }
        }
    }
    for (std::uint32_t y = 20; y < 80; ++y) {
        for (std::uint32_t x = 20; x < 420; ++x) {
            // The random term breaks up the regular pattern pixel by pixel. It is drawn only in
            // rows 36 to 64, since the row tests come first and short-circuit.
            const bool glyph = y > 35 && y < 65 && ((x / 3 + y / 5 + next() % 3) % 7 < 3);
            put(x, y, glyph ? 255 : 20, glyph ? 255 : 20, glyph ? 255 : 30, glyph ? 1.0f : 0.7f);
        }
    }
    return px;
}

// Members are destroyed in reverse order, so the texture goes before the headless device it was
// created from. The frame holds the same pixels on the CPU, which lets encode_png run without a
// read-back.
struct Fixture {
    framegrab::Headless headless;
    gpu::Texture texture;
    framegrab::Image frame;
};

// Built on the first call and then shared by all three benchmarks. They call it before their timed
// loops, so drawing the frame and uploading it are not measured.
Fixture &fixture() {
    static std::optional<Fixture> f;
    if (!f) {
        auto headless = framegrab::Headless::blocking();
        if (!headless) {
            std::abort();
        }
        auto texture = headless->device.create_texture({.label = "frame",
                                                        .size = {WIDTH, HEIGHT, 1},
                                                        .format = gpu::TextureFormat::Rgba8Unorm,
                                                        .usage = gpu::TextureUsage::COPY_SRC |
                                                                 gpu::TextureUsage::COPY_DST |
                                                                 gpu::TextureUsage::RENDER_ATTACHMENT,
                                                        .view_formats = {}});
        framegrab::Image frame{WIDTH, HEIGHT, game_frame()};
        // Rows are tightly packed, 1280 * 4 = 5120 bytes each. The upload has to come before the
        // emplace below, which moves the device, the texture and the pixels away.
        headless->queue.write_texture({texture}, std::as_bytes(std::span(frame.rgba)),
                                      {0, WIDTH * 4, std::nullopt}, {WIDTH, HEIGHT, 1});
        f.emplace(Fixture{std::move(*headless), std::move(texture), std::move(frame)});
    }
    return *f;
}

void read_back(benchmark::State &state) {
    auto &f = fixture();
    for (auto _ : state) {
        auto image = framegrab::read_image(f.headless.device, f.headless.queue, f.texture, WIDTH, HEIGHT,
                                           gpu::TextureFormat::Rgba8Unorm);
        benchmark::DoNotOptimize(image);
    }
}

void encode_png(benchmark::State &state) {
    auto &f = fixture();
    const auto path = testkit::scratch_dir("framegrab_bench") / "frame.png";
    for (auto _ : state) {
        auto written = framegrab::write_png(f.frame, path);
        benchmark::DoNotOptimize(written);
    }
    // Every iteration writes the same frame to the same path, so one size taken after the loop
    // stands for all of them.
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}

void read_back_and_encode(benchmark::State &state) {
    auto &f = fixture();
    const auto path = testkit::scratch_dir("framegrab_bench_save") / "frame.png";
    for (auto _ : state) {
        auto saved = framegrab::save_png(f.headless.device, f.headless.queue, f.texture, WIDTH, HEIGHT,
                                         gpu::TextureFormat::Rgba8Unorm, path);
        benchmark::DoNotOptimize(saved);
    }
}

BENCHMARK(read_back)->Unit(benchmark::kMillisecond);
BENCHMARK(encode_png)->Unit(benchmark::kMillisecond);
BENCHMARK(read_back_and_encode)->Unit(benchmark::kMillisecond);

} // namespace
