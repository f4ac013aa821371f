#pragma once
// RGBA pixels, PNG files and golden-image comparison.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

// RGBA as the render target holds it (premultiplied), 4 bytes per pixel, rows top to bottom, packed.
struct Pixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;

    struct Rgba {
        int r, g, b, a;
        friend bool operator==(const Rgba &, const Rgba &) = default;
    };
    Rgba at(std::uint32_t x, std::uint32_t y) const;
};

std::expected<Pixels, std::string> read_png(const std::filesystem::path &path);
std::expected<void, std::string> write_png(const Pixels &pixels, const std::filesystem::path &path);

struct Comparison {
    bool same_size = false;
    // Pixels with some channel off by more than the tolerance.
    std::size_t differing = 0;
    int max_difference = 0;
    double mean_difference = 0.0; // over every channel of every pixel
    std::string describe() const;
};

Comparison compare(const Pixels &actual, const Pixels &expected, int tolerance);

// Compares with the golden PNG: at most `allowed` pixels may differ by more than `tolerance`.
// With ZOOMFRAY_UPDATE_GOLDEN=1 in the environment the golden file is (re)written instead. On a
// mismatch the actual image is kept as <scratch>/<golden name> for a look.
std::expected<void, std::string> check_golden(const Pixels &actual, const std::filesystem::path &golden,
                                              int tolerance, std::size_t allowed = 0);

} // namespace testkit
