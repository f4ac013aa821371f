// PNG writing of real 1280x720 trailer frames: libpng at compression level 1 with no row filter
// (how frames were written before) against framegrab::write_png, in ms per frame and bytes per frame.
// The frames come from a short default capture run by the zoomfray program (run from the
// repository root, zoomfray built): the middle frame of each of its three clips.
#include <framegrab/framegrab.hpp>

#include <testkit/image.hpp>
#include <testkit/paths.hpp>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <png.h>
#include <vector>

namespace {

constexpr int FRAMES = 3;

const std::vector<framegrab::Image> &frames() {
    static std::vector<framegrab::Image> loaded = [] {
        std::vector<framegrab::Image> images;
        const auto out = testkit::scratch_dir("png_bench_capture");
        const auto program = testkit::build_dir() / "zoomfray" / "zoomfray";
        const std::string command = fmt::format("cd '{}' && '{}' --capture-demo '{}' --demo-seconds 2 2>/dev/null",
                                                testkit::source_dir().string(), program.string(), out.string());
        if (std::system(command.c_str()) != 0) {
            return images;
        }
        for (int clip = 0; clip < FRAMES; ++clip) {
            auto pixels = testkit::read_png(out / "frames" / fmt::format("{:06}.png", clip * 120 + 60));
            if (!pixels) {
                return std::vector<framegrab::Image>{};
            }
            images.push_back({pixels->width, pixels->height, std::move(pixels->rgba)});
        }
        return images;
    }();
    return loaded;
}

// The former writer: libpng, level 1, no filter, through stdio.
bool write_libpng(const framegrab::Image &image, const std::filesystem::path &path) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        png_write_row(png, image.rgba.data() + std::size_t(image.width) * 4 * y);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

template <bool OWN> void write_frame(benchmark::State &state) {
    if (frames().size() != FRAMES) {
        state.SkipWithError("the capture failed (run from the repository root, zoomfray built)");
        return;
    }
    const framegrab::Image &image = frames()[std::size_t(state.range(0))];
    const auto path = testkit::scratch_dir("png_bench") / (OWN ? "own.png" : "libpng.png");
    for (auto _ : state) {
        const bool ok = OWN ? framegrab::write_png(image, path).has_value() : write_libpng(image, path);
        if (!ok) {
            state.SkipWithError("the frame could not be written");
            return;
        }
    }
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}

void BM_Libpng(benchmark::State &state) { write_frame<false>(state); }
void BM_WritePng(benchmark::State &state) { write_frame<true>(state); }

BENCHMARK(BM_Libpng)->DenseRange(0, FRAMES - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePng)->DenseRange(0, FRAMES - 1)->Unit(benchmark::kMillisecond);

} // namespace
