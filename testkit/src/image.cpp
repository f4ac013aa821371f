/*
 * Reads, writes and compares RGBA images, and checks a drawn image against a stored golden file.
 * The golden check is built from the rest: it reads the stored file, compares, and on a mismatch
 * saves the drawn image to a scratch folder named in the error. Failures come back as text in the
 * expected value, not as exceptions from the PNG calls.
 */
#include <testkit/image.hpp>
#include <testkit/paths.hpp>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fmt/format.h>

namespace testkit {

namespace {

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

Pixels::Rgba Pixels::at(std::uint32_t x, std::uint32_t y) const {
    // Rows are packed with no padding, four bytes per pixel: at width 10, pixel (3, 2) starts at
    // byte (2 * 10 + 3) * 4 = 92. The caller must keep x and y inside the image.
    const std::size_t i = (std::size_t(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::expected<Pixels, std::string> read_png(const std::filesystem::path &path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return std::unexpected(fmt::format("cannot read {}: {}", path.string(), image.message));
    }
    // Set before the size is computed, because PNG_IMAGE_SIZE depends on the format; libpng then
    // converts whatever the file holds to four 8-bit channels.
    image.format = PNG_FORMAT_RGBA;
    Pixels pixels{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr) == 0) {
        // The message is an array inside the struct, so it can still be read after this call.
        png_image_free(&image);
        return std::unexpected(fmt::format("cannot decode {}: {}", path.string(), image.message));
    }
    return pixels;
}

std::expected<void, std::string> write_png(const Pixels &pixels, const std::filesystem::path &path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = pixels.width;
    image.height = pixels.height;
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, pixels.rgba.data(), 0, nullptr) == 0) {
        return std::unexpected(fmt::format("cannot write {}: {}", path.string(), image.message));
    }
    return {};
}

std::string Comparison::describe() const {
    // The counts are left unset by a comparison of unequal sizes, so they are not printed.
    if (!same_size) {
        return "the sizes differ";
    }
    return fmt::format("{} pixels differ beyond the tolerance, largest channel difference {}, mean {:.3f}",
                       differing, max_difference, mean_difference);
}

Comparison compare(const Pixels &actual, const Pixels &expected, int tolerance) {
    Comparison result;
    // The buffer lengths are compared too, since the loop below indexes both buffers by the length
    // of one.
    result.same_size = actual.width == expected.width && actual.height == expected.height &&
                       actual.rgba.size() == expected.rgba.size();
    if (!result.same_size) {
        return result;
    }
    double total = 0.0;
    for (std::size_t i = 0; i < actual.rgba.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            const int d = std::abs(int(actual.rgba[i + c]) - int(expected.rgba[i + c]));
            worst = std::max(worst, d);
            total += d;
        }
        // A pixel counts once, by its worst channel, while the mean runs over channels. One pixel
        // with differences 0, 3, 0, 1 gives maximum 3 and mean 1.0, and at tolerance 3 it does not
        // count as differing.
        result.max_difference = std::max(result.max_difference, worst);
        if (worst > tolerance) {
            ++result.differing;
        }
    }
    if (!actual.rgba.empty()) {
        result.mean_difference = total / double(actual.rgba.size());
    }
    return result;
}

std::expected<void, std::string> check_golden(const Pixels &actual, const std::filesystem::path &golden,
                                              int tolerance, std::size_t allowed) {
    const char *update = std::getenv("ZOOMFRAY_UPDATE_GOLDEN");
    // In update mode the drawn image replaces the golden file and nothing is compared. Only the
    // exact value 1 turns this on.
    if (update != nullptr && std::string(update) == "1") {
        return write_png(actual, golden);
    }
    auto expected = read_png(golden);
    if (!expected) {
        return std::unexpected(expected.error());
    }
    const Comparison comparison = compare(actual, *expected, tolerance);
    if (comparison.same_size && comparison.differing <= allowed) {
        return {};
    }
    // The scratch folder is emptied first, so it holds just the latest mismatch for this file
    // stem.
    const std::filesystem::path kept = scratch_dir("golden-" + golden.stem().string()) / golden.filename();
    (void)write_png(actual, kept);
    return std::unexpected(fmt::format("{} does not match: {}; the image drawn is {}", golden.string(),
                                       comparison.describe(), kept.string()));
}

} // namespace testkit
