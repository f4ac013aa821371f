// PNG files from write_png for images that exercise every kind of block and match: decoded by libpng
// to the same pixels, accepted by pngcheck, and the same bytes every time.
#include <framegrab/framegrab.hpp>

#include <testkit/image.hpp>
#include <testkit/paths.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

struct Case {
    std::string name;
    std::uint32_t width, height;
    // The pixel at (x, y) as 0xRRGGBBAA.
    std::function<std::uint32_t(std::uint32_t, std::uint32_t)> pixel;
};

framegrab::Image make(const Case &c) {
    framegrab::Image image{c.width, c.height, std::vector<std::uint8_t>(std::size_t(c.width) * c.height * 4)};
    for (std::uint32_t y = 0; y < c.height; ++y) {
        for (std::uint32_t x = 0; x < c.width; ++x) {
            const std::uint32_t v = c.pixel(x, y);
            std::uint8_t *p = &image.rgba[(std::size_t(y) * c.width + x) * 4];
            p[0] = std::uint8_t(v >> 24);
            p[1] = std::uint8_t(v >> 16);
            p[2] = std::uint8_t(v >> 8);
            p[3] = std::uint8_t(v);
        }
    }
    return image;
}

std::uint32_t noise(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    return h ^ (h >> 15);
}

// A frame like a rendered one: sky gradient, ground bands, soft discs, a text-like panel.
std::uint32_t scene(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t sky = ((40 + y / 6) << 24) | ((90 + y / 4) << 16) | ((200 - y / 5) << 8) | 0xFF;
    std::uint32_t v = y > 150 + (x / 7) % 9 ? 0x46320000u | ((y / 12) % 2 ? 0x2800u : 0x3000u) | 0xFF : sky;
    const int dx = int(x) - 90, dy = int(y) - 60;
    if (dx * dx + dy * dy < 900) {
        v = 0xE0402000u | std::uint32_t((dx * dx + dy * dy) / 8) << 8 | 0xFF;
    }
    if (y >= 10 && y < 30 && x >= 10 && x < 120 && (x / 3 + y / 5 + (x * y) % 3) % 7 < 3) {
        v = 0xFFFFFFFF;
    }
    return v;
}

std::vector<Case> cases() {
    std::vector<Case> all{
        {"one_pixel", 1, 1, [](auto, auto) { return 0x11223344u; }},
        {"one_column", 1, 300, [](auto, std::uint32_t y) { return y * 0x01030507u; }},
        {"odd_width", 13, 17, [](std::uint32_t x, std::uint32_t y) { return (x * 37 + y * 11) * 0x01010101u | 0xFF; }},
        // One colour: matches of 258 bytes, rows continuing the match above across filter bytes.
        {"one_colour", 640, 360, [](auto, auto) { return 0x204060FFu; }},
        // Every byte 255: the checksum's sums at their largest.
        {"white", 300, 40, [](auto, auto) { return 0xFFFFFFFFu; }},
        // Incompressible: stored blocks, more than 65535 bytes each way.
        {"noise", 301, 203, noise},
        {"noise_opaque", 200, 100, [](std::uint32_t x, std::uint32_t y) { return noise(x, y) | 0xFF; }},
        {"horizontal_gradient", 1001, 40,
         [](std::uint32_t x, auto) { return ((x & 255) << 24) | ((x >> 2 & 255) << 16) | 0x80FF; }},
        {"vertical_gradient", 500, 700, [](auto, std::uint32_t y) { return ((y & 255) * 0x01010100u) | 0xFF; }},
        // Rows far longer than a block's tokens, and wider than the window reaches for the row above.
        {"wide_rows", 9000, 9, [](std::uint32_t x, std::uint32_t y) { return x % 97 == y ? noise(x, y) : 0x10203040u; }},
        {"widest_row_above", 8191, 4, [](std::uint32_t x, std::uint32_t) { return noise(x, 0); }},
        // Long runs that end at the row's end, and short ones of every length.
        {"runs_at_row_ends", 777, 50,
         [](std::uint32_t x, std::uint32_t y) { return x + y * 5 > 700 ? 0xABCDEF01u : noise(x / (1 + y % 7), y); }},
        {"translucent", 257, 129,
         [](std::uint32_t x, std::uint32_t y) { return 0x80402000u | ((x ^ y) & 0xFF) | ((x / 16) << 16); }},
        {"scene", 320, 180, scene},
    };
    // Rows of noise repeated but for one pixel, the row above being the only match, at a width for every
    // distance symbol a row (4 bytes a pixel and its filter byte) can reach.
    for (std::uint32_t first : {5,    9,    13,   17,   25,    33,    49,    65,    97,    129,   193,  257,
                                385,  513,  769,  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577}) {
        const std::uint32_t width = (first + 2) / 4;
        all.push_back({fmt::format("rows_above_{}", width), width, 3, [](std::uint32_t x, std::uint32_t y) {
                           return x == y ? 0x01020304u : noise(x, 0);
                       }});
    }
    return all;
}

std::vector<std::uint8_t> file_bytes(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::uint32_t be32(const std::vector<std::uint8_t> &bytes, std::size_t at) {
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
           (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

TEST(PngEncoding, EveryImageDecodesToItsPixelsAndPassesPngcheck) {
    const auto dir = testkit::scratch_dir("png_encoding");
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        const framegrab::Image image = make(c);
        const auto path = dir / (c.name + ".png");
        auto written = framegrab::write_png(image, path);
        ASSERT_TRUE(written.has_value()) << framegrab::to_string(written.error());
        EXPECT_EQ(std::system(fmt::format("pngcheck -q '{}' >/dev/null", path.string()).c_str()), 0);
        const auto bytes = file_bytes(path);
        ASSERT_GT(bytes.size(), 33u);
        EXPECT_EQ(be32(bytes, 16), c.width);
        EXPECT_EQ(be32(bytes, 20), c.height);
        EXPECT_EQ(bytes[24], 8);  // bits per channel
        EXPECT_EQ(bytes[25], 6);  // RGBA
        EXPECT_EQ(bytes[28], 0);  // not interlaced
        auto decoded = testkit::read_png(path);
        ASSERT_TRUE(decoded.has_value()) << decoded.error();
        EXPECT_EQ(decoded->width, c.width);
        EXPECT_EQ(decoded->height, c.height);
        EXPECT_TRUE(decoded->rgba == image.rgba);
    }
}

TEST(PngEncoding, SizesFollowTheContent) {
    const auto dir = testkit::scratch_dir("png_encoding_sizes");
    auto size_of = [&](const Case &c) {
        const auto path = dir / (c.name + ".png");
        EXPECT_TRUE(framegrab::write_png(make(c), path).has_value());
        return std::filesystem::file_size(path);
    };
    const auto all = cases();
    auto find = [&](const std::string &name) { return *std::find_if(all.begin(), all.end(), [&](auto &c) { return c.name == name; }); };
    // One colour: a few bytes per row at most; noise: stored, barely above its raw size.
    EXPECT_LT(size_of(find("one_colour")), 640u * 360u * 4u / 500u);
    const std::size_t raw = 301u * 203u * 4u + 203u;
    EXPECT_LE(size_of(find("noise")), raw + raw / 1000 + 80);
    EXPECT_LT(size_of(find("scene")), 320u * 180u * 4u / 8u);
}

TEST(PngEncoding, TheSamePixelsGiveTheSameBytes) {
    const auto dir = testkit::scratch_dir("png_encoding_again");
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        const framegrab::Image image = make(c);
        ASSERT_TRUE(framegrab::write_png(image, dir / "a.png").has_value());
        // Another image in between leaves the kept buffers dirty.
        ASSERT_TRUE(framegrab::write_png(make(cases()[4]), dir / "other.png").has_value());
        ASSERT_TRUE(framegrab::write_png(image, dir / "b.png").has_value());
        EXPECT_TRUE(file_bytes(dir / "a.png") == file_bytes(dir / "b.png"));
    }
}

TEST(PngEncoding, RowsReadInPlaceGiveTheBytesOfThePackedImage) {
    const auto dir = testkit::scratch_dir("png_encoding_view");
    const auto all = cases();
    for (const std::string name : {"odd_width", "one_colour", "wide_rows", "scene"}) {
        const Case &c =
            *std::find_if(all.begin(), all.end(), [&](const Case &each) { return each.name == name; });
        SCOPED_TRACE(c.name);
        const framegrab::Image image = make(c);
        ASSERT_TRUE(framegrab::write_png(image, dir / "packed.png").has_value());
        // Rows with bytes between them that must not be read, as in a read-back buffer.
        const std::size_t row = std::size_t(c.width) * 4;
        const std::size_t stride = row + 60;
        std::vector<std::uint8_t> padded(stride * c.height, 0xA5);
        for (std::uint32_t y = 0; y < c.height; ++y) {
            std::copy_n(image.rgba.begin() + std::ptrdiff_t(row * y), row,
                        padded.begin() + std::ptrdiff_t(stride * y));
        }
        auto written = framegrab::write_png(framegrab::ImageView(c.width, c.height, stride, padded.data()),
                                            dir / "view.png");
        ASSERT_TRUE(written.has_value()) << framegrab::to_string(written.error());
        EXPECT_TRUE(file_bytes(dir / "packed.png") == file_bytes(dir / "view.png"));
    }
    const std::vector<std::uint8_t> pixels(64, 7);
    for (const framegrab::ImageView &bad :
         {framegrab::ImageView(4, 4, 15, pixels.data()), framegrab::ImageView(4, 4, 16, nullptr),
          framegrab::ImageView(0, 4, 16, pixels.data())}) {
        auto refused = framegrab::write_png(bad, dir / "bad.png");
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().kind, framegrab::ErrorKind::Encode);
        EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
    }
}

} // namespace
