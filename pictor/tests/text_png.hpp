/*
 * Stores and loads RGBA pictures as 8-bit PNG files. Writing goes row by row through libpng's
 * classic interface, reading through its simplified one. Both report failure in the return value,
 * and both use the same tightly packed layout of four bytes a pixel, so a loaded picture can be
 * compared byte by byte with one held in memory.
 */
#pragma once
// RGBA8 PNG files for the text goldens (libpng).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include <png.h>

namespace text_test {

struct Rgba8 {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> bytes;
};

// The byte vector must hold width × height × 4 entries, as the rows are read from it without a
// check.
inline bool write_png(const std::filesystem::path &path, const Rgba8 &image) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so this branch releases the write
    // struct and the file for failures in the calls below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (std::size_t row = 0; row < image.height; ++row) {
        png_write_row(png, image.bytes.data() + row * image.width * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The result of closing counts too: buffered data may reach the disk only now, and a full disk
    // would otherwise go unnoticed.
    return std::fclose(file) == 0;
}

inline std::optional<Rgba8> read_png(const std::filesystem::path &path) {
    png_image image{};
    // libpng refuses the structure unless the version is set and the rest starts out zeroed.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return std::nullopt;
    }
    // Asking for RGBA makes libpng convert files stored in another format, so four bytes a pixel
    // hold for the buffer below. The stride of 0 passed later means rows without padding.
    image.format = PNG_FORMAT_RGBA;
    Rgba8 out{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

} // namespace text_test
