// Headless targets, read-back with padded rows and the BGRA swap, and PNG files.
#include <framegrab/framegrab.hpp>

#include <testkit/paths.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <png.h>

namespace {

using framegrab::ErrorKind;
using gpu::TextureFormat;

// The fixture holds one headless device for the whole suite, so the tests built on it share that
// device, its queue, its pending errors and the read-back buffer it keeps between calls. A test
// that leaves an error on the device or changes that state can affect the ones after it. The tests
// of error texts and device creation are plain TESTs because they need no shared device.
class Framegrab : public ::testing::Test {
protected:
    // A failed assertion returns before the move, so headless_ is filled only when creation
    // succeeded.
    static void SetUpTestSuite() {
        auto created = framegrab::Headless::blocking();
        ASSERT_TRUE(created.has_value()) << framegrab::to_string(created.error());
        headless_ = std::move(*created);
    }
    // Releases the device while the program is still running normally, rather than when static
    // objects are destroyed at exit.
    static void TearDownTestSuite() { headless_.reset(); }

    // Dereferences the optional without a check, so it may be called only between a successful
    // set-up and the tear-down.
    static framegrab::Headless &gpu() { return *headless_; }

    // A texture that can be written and read, filled with `texels` (4 bytes each, rows packed).
    gpu::Texture filled(std::uint32_t width, std::uint32_t height, TextureFormat format,
                        const std::vector<std::uint8_t> &texels) {
        // COPY_DST is needed for the write below and COPY_SRC for the copy that a read-back makes.
        // Without the latter a read-back fails, which other tests provoke on purpose.
        auto t =
            gpu().device.create_texture({.label = "filled",
                                         .size = {width, height, 1},
                                         .format = format,
                                         .usage = gpu::TextureUsage::COPY_SRC | gpu::TextureUsage::COPY_DST,
                                         .view_formats = {}});
        // The layout gives offset 0 and packed rows of width * 4 bytes, with no rows-per-image
        // value as there is a single layer. A queue write does not need rows aligned to 256 bytes,
        // unlike a copy from texture to buffer, so the padding arises on the way back and not
        // here.
        gpu().queue.write_texture({t}, std::as_bytes(std::span(texels)), {0, width * 4, std::nullopt},
                                  {width, height, 1});
        return t;
    }

    // Gives bytes that reveal a shifted or repeated row. i * 7 alone repeats every 256 bytes,
    // which is exactly one row at width 64, so all rows would look alike; i / 400 breaks that. At
    // width 100, row 1 starts at byte 400 with (2800 + 1) & 0xFF = 241, where row 0 starts with 0.
    static std::vector<std::uint8_t> pattern(std::uint32_t width, std::uint32_t height) {
        std::vector<std::uint8_t> texels(std::size_t(width) * height * 4);
        for (std::size_t i = 0; i < texels.size(); ++i) {
            texels[i] = std::uint8_t((i * 7 + i / 400) & 0xFF);
        }
        return texels;
    }

    // Static because the set-up and tear-down of a suite are static, and inline so that it can be
    // defined inside the class. Empty outside the suite's run.
    static inline std::optional<framegrab::Headless> headless_;
};

// Decodes a PNG file to RGBA with libpng's simplified reader; also reports the header fields.
struct Decoded {
    std::uint32_t width = 0, height = 0;
    // Raw header values as stored in the file, not what libpng converted the pixels to.
    int bit_depth = 0, color_type = 0, interlace = 0;
    std::vector<std::uint8_t> rgba;
};

// Reads the header fields by hand from the file's bytes and leaves the pixels to libpng, because
// the conversion to RGBA would hide the file's own bit depth and colour type. A file that cannot
// be opened yields no bytes, and so nullopt like a short or broken one.
std::optional<Decoded> decode(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 of length, 4 of type, 13 of
    // data and 4 of CRC. The check keeps the fixed offsets below, up to 28, inside the vector.
    if (bytes.size() < 33) {
        return std::nullopt;
    }
    Decoded d;
    // PNG stores integers with the high byte first: the bytes 0, 0, 1, 44 give 256 + 44 = 300.
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
               (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
    };
    // The IHDR data starts at 16, after the signature, the length and the type. Width and height
    // take 4 bytes each, then come depth at 24, colour type at 25, compression at 26, filter at 27
    // and interlace at 28.
    d.width = be32(16);
    d.height = be32(20);
    d.bit_depth = bytes[24];
    d.color_type = bytes[25];
    d.interlace = bytes[28];
    png_image image{};
    // libpng's simplified reader requires the version to be set and the rest of the struct to be
    // zero before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    // Must come after the begin call, which fills in the file's own format, and before the size is
    // computed, since PNG_IMAGE_SIZE depends on the format chosen here.
    image.format = PNG_FORMAT_RGBA;
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for packed rows, matching the packed texels the tests compare with.
    // No background colour is needed because the output keeps its alpha.
    if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return d;
}

TEST(FramegrabErrors, DisplayTexts) {
    using framegrab::Error;
    const std::pair<Error, std::string> cases[] = {
        {Error::no_adapter("none"), "no compatible GPU adapter found: none"},
        {Error::device_creation("lost"), "failed to create device: lost"},
        {Error::poll("stuck"), "failed to poll device: stuck"},
        {Error::map_read_buffer("closed"), "failed to map read-back buffer: closed"},
        {Error::unsupported_format(TextureFormat::Rgba16Float),
         "unsupported texture format Rgba16Float; use an 8-bit Rgba8 or Bgra8 format"},
        {Error::write("out/frames/1.png", "No such file or directory"),
         "failed to write out/frames/1.png: No such file or directory"},
        {Error::encode("No space left on device"), "png encoding failed: No space left on device"},
    };
    // The fmt formatter and to_string must give the same text, so each case is checked both ways.
    for (const auto &[error, text] : cases) {
        EXPECT_EQ(framegrab::to_string(error), text);
        EXPECT_EQ(fmt::format("{}", error), text);
    }
}

TEST(FramegrabHeadless, TheEnvironmentChoosesTheAdapterOrNone) {
    // The message asserted below shows that the requested name is matched as a part of an
    // adapter's name.
    auto missing = framegrab::Headless::create(gpu::Environment{.adapter = "no-such-gpu"});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, ErrorKind::NoAdapter);
    EXPECT_EQ(framegrab::to_string(missing.error()),
              "no compatible GPU adapter found: no adapter's name contains \"no-such-gpu\"");

    // This passes only where asking for the vulkan backend yields no adapter; a machine or library
    // build that offers one would fail here.
    auto other_backend = framegrab::Headless::create(gpu::Environment{.backend = "vulkan"});
    ASSERT_FALSE(other_backend.has_value());
    EXPECT_EQ(other_backend.error().kind, ErrorKind::NoAdapter);
}

TEST_F(Framegrab, DeviceLimitsAreTheDefaultsWithTheAdaptersTextureSizes) {
    const auto &limits = gpu().device.limits();
    // The texture dimension follows the adapter, so it is compared with the adapter's value and
    // not with a number. The two limits after it are WebGPU's defaults, 256 and 4, whatever more
    // the adapter could offer.
    EXPECT_EQ(limits.max_texture_dimension_2d, gpu().adapter.limits().max_texture_dimension_2d);
    EXPECT_EQ(limits.min_uniform_buffer_offset_alignment, 256u);
    EXPECT_EQ(limits.max_bind_groups, 4u);
}

TEST_F(Framegrab, ATargetIsClearedAndReadBackWithRowZeroOnTop) {
    // A row of 5 pixels is 20 bytes, far below the 256-byte row alignment of the read-back buffer,
    // so the exact size of 60 bytes asserted below also shows that the padding was removed.
    auto target = gpu().target(5, 3, TextureFormat::Rgba8Unorm);
    EXPECT_EQ(target.texture.label(), "framegrab_target");
    EXPECT_EQ(target.texture.usage(), gpu::TextureUsage::COPY_SRC | gpu::TextureUsage::COPY_DST |
                                          gpu::TextureUsage::RENDER_ATTACHMENT);
    EXPECT_EQ(target.width, 5u);
    EXPECT_EQ(target.format, TextureFormat::Rgba8Unorm);
    auto encoder = gpu().device.create_command_encoder();
    // The pass draws nothing: its load operation alone fills the target with opaque green. It must
    // be ended before the encoder is finished.
    encoder
        .begin_render_pass(
            {"",
             {gpu::RenderPassColorAttachment{target.view, {gpu::LoadOp<gpu::Color>::clear({0, 1, 0, 1})}}},
             {}})
        .end();
    gpu().queue.submit(encoder.finish());
    auto image = gpu().read_image(target);
    ASSERT_TRUE(image.has_value()) << framegrab::to_string(image.error());
    ASSERT_EQ(image->rgba.size(), 5u * 3 * 4);
    // Steps one pixel at a time; offsets 1 and 3 are green and alpha, whose clear value of 1 is
    // stored as 255 in an 8-bit unorm channel.
    for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
        EXPECT_EQ(image->rgba[i + 1], 255);
        EXPECT_EQ(image->rgba[i + 3], 255);
    }

    // Distinct rows come back in order, top first.
    std::vector<std::uint8_t> rows;
    // Red holds the row and green the column, so a flipped or transposed image would compare
    // unequal. The last row, for example, starts with 2, 0, 0, 255.
    for (std::uint8_t y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x) {
            rows.insert(rows.end(), {y, std::uint8_t(x), 0, 255});
        }
    }
    auto t = filled(2, 3, TextureFormat::Rgba8Unorm, rows);
    auto back = framegrab::read_image(gpu().device, gpu().queue, t, 2, 3, TextureFormat::Rgba8Unorm);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rgba, rows);
}

TEST_F(Framegrab, PaddedRowsArePackedOnReadBack) {
    // A row is width * 4 bytes rounded up to a multiple of 256: 100 pixels are 400 bytes and
    // become 512, 64 are exactly 256 and stay, 65 are 260 and become 512, and 1 becomes 256.
    EXPECT_EQ(framegrab::padded_row(100), 512u);
    EXPECT_EQ(framegrab::padded_row(64), 256u);
    EXPECT_EQ(framegrab::padded_row(65), 512u);
    EXPECT_EQ(framegrab::padded_row(1), 256u);
    // The widths cover the different paddings per row: 112 bytes at width 100, none at 64, and 244
    // at 3, where the padding far exceeds the pixels.
    for (std::uint32_t width : {100u, 64u, 3u}) {
        SCOPED_TRACE(width);
        const auto texels = pattern(width, 5);
        auto t = filled(width, 5, TextureFormat::Rgba8Unorm, texels);
        auto image = framegrab::read_image(gpu().device, gpu().queue, t, width, 5, TextureFormat::Rgba8Unorm);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, 5u);
        EXPECT_EQ(image->rgba, texels);
    }
}

TEST_F(Framegrab, BgraTexturesReadBackAsRgba) {
    for (auto format : {TextureFormat::Bgra8Unorm, TextureFormat::Bgra8UnormSrgb}) {
        SCOPED_TRACE(gpu::format_name(format));
        auto t = filled(3, 2, format, std::vector<std::uint8_t>(3 * 2 * 4, 0));
        const std::vector<std::uint8_t> bgra{10, 20, 30, 255};
        // Writes one pixel per call over the zeroed texture, with i counting along the rows: i = 4
        // lands at x = 1, y = 1.
        for (std::uint32_t i = 0; i < 6; ++i) {
            gpu().queue.write_texture({t, 0, {i % 3, i / 3, 0}}, std::as_bytes(std::span(bgra)),
                                      {0, 4, std::nullopt}, {1, 1, 1});
        }
        auto image = framegrab::read_image(gpu().device, gpu().queue, t, 3, 2, format);
        ASSERT_TRUE(image.has_value());
        // Bytes 10, 20, 30 are blue, green, red in the texture and must come back as 30, 20, 10.
        // The sRGB format gives the same numbers, since a copy moves the stored bytes without any
        // colour conversion.
        for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
            EXPECT_EQ(image->rgba[i], 30);
            EXPECT_EQ(image->rgba[i + 1], 20);
            EXPECT_EQ(image->rgba[i + 2], 10);
            EXPECT_EQ(image->rgba[i + 3], 255);
        }
    }
}

TEST_F(Framegrab, OtherFormatsAreRefusedBeforeAnyGpuWork) {
    // A null device would fail at the first GPU call: the refusal comes first.
    auto refused =
        framegrab::read_image(gpu::Device(), gpu::Queue(), gpu::Texture(), 4, 4, TextureFormat::Rgba16Float);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, ErrorKind::UnsupportedFormat);
    EXPECT_EQ(framegrab::to_string(refused.error()),
              "unsupported texture format Rgba16Float; use an 8-bit Rgba8 or Bgra8 format");

    // A target of this format can be created; it is the read-back that refuses it.
    auto target = gpu().target(4, 4, TextureFormat::Rgba16Float);
    EXPECT_EQ(gpu().read_image(target).error().kind, ErrorKind::UnsupportedFormat);
    // A format with fewer than 4 bytes a pixel is refused just as the wider one is.
    auto gray =
        framegrab::read_image(gpu().device, gpu().queue, target.texture, 4, 4, TextureFormat::R8Unorm);
    EXPECT_EQ(gray.error().kind, ErrorKind::UnsupportedFormat);
    const auto path = testkit::scratch_dir("framegrab_refused") / "f.png";
    auto saved = framegrab::save_png(gpu().device, gpu().queue, target.texture, 4, 4,
                                     TextureFormat::Rgba16Float, path);
    EXPECT_EQ(saved.error().kind, ErrorKind::UnsupportedFormat);
    EXPECT_FALSE(std::filesystem::exists(path)); // no file is opened
}

TEST_F(Framegrab, AFailedCopyIsAnErrorNotABlackFrame) {
    // A texture the copy may not read from.
    auto t = gpu().device.create_texture({.label = "no copy",
                                          .size = {4, 4, 1},
                                          .format = TextureFormat::Rgba8Unorm,
                                          .usage = gpu::TextureUsage::RENDER_ATTACHMENT,
                                          .view_formats = {}});
    auto image = framegrab::read_image(gpu().device, gpu().queue, t, 4, 4, TextureFormat::Rgba8Unorm);
    ASSERT_FALSE(image.has_value());
    // A copy that fails validation is reported under the read-back kind, with the device's message
    // kept in the text, so the missing usage can still be named.
    EXPECT_EQ(image.error().kind, ErrorKind::MapReadBuffer);
    EXPECT_NE(image.error().text.find("COPY_SRC"), std::string::npos);
    EXPECT_TRUE(gpu().device.take_errors().empty()); // the error went to read_image's own scope
}

// A kept read-back buffer serves every read-back of its size, reads each one's own pixels, gives
// way to a new one for another size, and is dropped when a read-back fails.
TEST_F(Framegrab, AKeptReadBackBufferIsReusedWhileTheSizeStays) {
    // Starts out null; the first read-back creates the buffer and stores it here through the
    // reference.
    gpu::Buffer kept;
    auto read = [&](const gpu::Texture &t, std::uint32_t w, std::uint32_t h) {
        return framegrab::read_image(gpu().device, gpu().queue, t, w, h, TextureFormat::Rgba8Unorm, kept);
    };
    const auto first = pattern(3, 2);
    auto image = read(filled(3, 2, TextureFormat::Rgba8Unorm, first), 3, 2);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->rgba, first);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept.label(), "framegrab_readback");
    // Two rows of 12 bytes, each padded to 256.
    EXPECT_EQ(kept.size(), 256u * 2);
    EXPECT_EQ(kept.usage(), gpu::BufferUsage::MAP_READ | gpu::BufferUsage::COPY_DST);
    // A mapped buffer cannot be the destination of a copy, so it has to be unmapped again before
    // the next read-back can reuse it.
    EXPECT_EQ(kept.map_state(), gpu::MapState::Unmapped);
    // A second handle to the first buffer, used below to tell whether a later call kept it or
    // replaced it.
    const gpu::Buffer buffer = kept;

    // Same size but different pixels, so stale contents of the reused buffer would show.
    const std::vector<std::uint8_t> second(3 * 2 * 4, 77);
    image = read(filled(3, 2, TextureFormat::Rgba8Unorm, second), 3, 2);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->rgba, second);
    EXPECT_EQ(kept, buffer);

    // Three more rows need 1280 bytes instead of 512, which forces a new buffer.
    const auto taller = pattern(3, 5);
    image = read(filled(3, 5, TextureFormat::Rgba8Unorm, taller), 3, 5);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->rgba, taller);
    EXPECT_NE(kept, buffer);
    EXPECT_EQ(kept.size(), 256u * 5);

    auto no_copy = gpu().device.create_texture({.label = "no copy",
                                                .size = {3, 5, 1},
                                                .format = TextureFormat::Rgba8Unorm,
                                                .usage = gpu::TextureUsage::RENDER_ATTACHMENT,
                                                .view_formats = {}});
    // The size matches the kept buffer, so it is the failure and not a change of size that empties
    // the handle.
    EXPECT_FALSE(read(no_copy, 3, 5).has_value());
    EXPECT_FALSE(kept);

    // The headless device keeps one for its targets.
    auto target = gpu().target(2, 2, TextureFormat::Rgba8Unorm);
    // The second round reads through the buffer left by the first.
    for (int i = 0; i < 2; ++i) {
        auto back = gpu().read_image(target);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->rgba.size(), 16u);
    }
}

// The pixels lent in place are the texture's, RGBA rows of the mapped buffer for RGBA textures (BGRA
// ones through a converted copy), lent once per read-back; a failed read-back lends nothing and drops
// the kept buffer.
TEST_F(Framegrab, ReadInPlaceLendsEachReadBacksPixelsOnce) {
    struct Case {
        std::uint32_t width;
        TextureFormat format;
    };
    gpu::Buffer kept;
    // One buffer handle runs through all the cases, and each needs another size than the one
    // before: three padded rows take 1536, 768, 1536 and 768 bytes. The replacement is therefore
    // exercised in both directions.
    for (const Case c : {Case{100, TextureFormat::Rgba8Unorm}, Case{64, TextureFormat::Rgba8UnormSrgb},
                         Case{100, TextureFormat::Rgba8Unorm}, Case{5, TextureFormat::Bgra8Unorm}}) {
        SCOPED_TRACE(fmt::format("{} {}", c.width, gpu::format_name(c.format)));
        const auto texels = pattern(c.width, 3);
        // The pattern is written to the texture as raw bytes, so for a BGRA texture the RGBA
        // result has the first and third byte of each pixel exchanged.
        auto expected = texels;
        if (c.format == TextureFormat::Bgra8Unorm) {
            for (std::size_t i = 0; i < expected.size(); i += 4) {
                std::swap(expected[i], expected[i + 2]);
            }
        }
        const bool bgra = c.format == TextureFormat::Bgra8Unorm;
        auto t = filled(c.width, 3, c.format, texels);
        int calls = 0;
        std::vector<std::uint8_t> lent;
        auto read = framegrab::read_in_place(gpu().device, gpu().queue, t, c.width, 3, c.format, kept,
                                             [&](const framegrab::ImageView &view) {
                                                 ++calls;
                                                 EXPECT_EQ(view.width, c.width);
                                                 EXPECT_EQ(view.height, 3u);
                                                 // BGRA pixels come from a converted copy, whose row
                                                 // length is not tied to the padding of the mapped
                                                 // buffer, so its stride is not checked.
                                                 if (!bgra) {
                                                     EXPECT_EQ(view.stride, framegrab::padded_row(c.width));
                                                 }
                                                 // Copies the pixels out during the call, as they are
                                                 // only lent and the buffer is unmapped afterwards.
                                                 // Rows start stride bytes apart, but only width * 4
                                                 // bytes of each are pixels.
                                                 for (std::uint32_t y = 0; y < view.height; ++y) {
                                                     const std::uint8_t *row = view.rgba + view.stride * y;
                                                     lent.insert(lent.end(), row, row + view.width * 4);
                                                 }
                                             });
        ASSERT_TRUE(read.has_value()) << framegrab::to_string(read.error());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(lent, expected);
        EXPECT_TRUE(kept);
        EXPECT_EQ(kept.map_state(), gpu::MapState::Unmapped);
    }
    // 5 by 3 needs the same 768 bytes as the last case, so the failing call begins with a kept
    // buffer that fits and must still drop it.
    auto no_copy = gpu().device.create_texture({.label = "no copy",
                                                .size = {5, 3, 1},
                                                .format = TextureFormat::Rgba8Unorm,
                                                .usage = gpu::TextureUsage::RENDER_ATTACHMENT,
                                                .view_formats = {}});
    int calls = 0;
    auto failed =
        framegrab::read_in_place(gpu().device, gpu().queue, no_copy, 5, 3, TextureFormat::Rgba8Unorm, kept,
                                 [&](const framegrab::ImageView &) { ++calls; });
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, ErrorKind::MapReadBuffer);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(kept);
}

TEST_F(Framegrab, SavedFramesPassPngcheckAndDecodeToTheSameBytes) {
    const auto dir = testkit::scratch_dir("framegrab_save");
    for (std::uint32_t width : {100u, 64u}) {
        SCOPED_TRACE(width);
        const auto texels = pattern(width, 7);
        auto t = filled(width, 7, TextureFormat::Rgba8Unorm, texels);
        const auto path = dir / fmt::format("frame{}.png", width);
        auto saved =
            framegrab::save_png(gpu().device, gpu().queue, t, width, 7, TextureFormat::Rgba8Unorm, path);
        ASSERT_TRUE(saved.has_value()) << framegrab::to_string(saved.error());
        // Needs pngcheck on the path; a missing program also gives a nonzero status and fails the
        // test. It checks the file independently of the libpng decoding below.
        EXPECT_EQ(std::system(fmt::format("pngcheck -q '{}' >/dev/null", path.string()).c_str()), 0);
        auto decoded = decode(path);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width, width);
        EXPECT_EQ(decoded->height, 7u);
        EXPECT_EQ(decoded->bit_depth, 8);
        // Colour type 6 is truecolour with alpha.
        EXPECT_EQ(decoded->color_type, 6);
        EXPECT_EQ(decoded->interlace, 0);
        EXPECT_EQ(decoded->rgba, texels);
    }
    // Saving again truncates and replaces the frame.
    const auto small = pattern(2, 2);
    const auto path = dir / "frame100.png";
    ASSERT_TRUE(framegrab::write_png({2, 2, small}, path).has_value());
    // The 16 bytes of the 2 by 2 image can match only if the new frame replaced the 100 by 7 one.
    EXPECT_EQ(decode(path)->rgba, small);
}

TEST_F(Framegrab, WriteFailuresAreReported) {
    const auto dir = testkit::scratch_dir("framegrab_failures");
    const framegrab::Image image{2, 2, pattern(2, 2)};

    // The parent directory does not exist, and write_png is expected to report that and not to
    // create it.
    const auto missing = dir / "missing" / "frame.png";
    auto no_dir = framegrab::write_png(image, missing);
    ASSERT_FALSE(no_dir.has_value());
    EXPECT_EQ(no_dir.error().kind, ErrorKind::Write);
    EXPECT_EQ(framegrab::to_string(no_dir.error()),
              fmt::format("failed to write {}: No such file or directory", missing.string()));

    // Opening a directory for writing fails, which is a Write error like the missing parent. Once
    // the file is open, failures count as Encode errors, as the cases below show.
    std::filesystem::create_directory(dir / "a_directory");
    EXPECT_EQ(framegrab::write_png(image, dir / "a_directory").error().kind, ErrorKind::Write);

    // The device opens but takes no bytes: the encoder's writes, the end chunk or the flush fail.
    auto full = framegrab::write_png(image, "/dev/full");
    ASSERT_FALSE(full.has_value());
    EXPECT_EQ(full.error().kind, ErrorKind::Encode);
    EXPECT_EQ(framegrab::to_string(full.error()), "png encoding failed: No space left on device");
    // 360000 bytes of pixels must end in the same kind of error as the 16 bytes above.
    auto big = framegrab::write_png({300, 300, std::vector<std::uint8_t>(300 * 300 * 4, 9)}, "/dev/full");
    EXPECT_EQ(big.error().kind, ErrorKind::Encode);

    // save_png has to pass on the writer's error even though its read-back succeeded.
    auto saved =
        framegrab::save_png(gpu().device, gpu().queue, filled(2, 2, TextureFormat::Rgba8Unorm, image.rgba), 2,
                            2, TextureFormat::Rgba8Unorm, "/dev/full");
    EXPECT_EQ(saved.error().kind, ErrorKind::Encode);
}

TEST_F(Framegrab, MalformedImagesAreEncodeErrors) {
    const auto dir = testkit::scratch_dir("framegrab_malformed");
    // 3 by 3 pixels need 36 bytes and only 10 are given.
    EXPECT_EQ(framegrab::write_png({3, 3, std::vector<std::uint8_t>(10)}, dir / "short.png").error().kind,
              ErrorKind::Encode);
    // The empty pixel vector is the right size for 0 by 4, so a check of the byte count alone
    // would let it through; the zero width itself must be refused, as PNG does not allow it.
    auto empty = framegrab::write_png({0, 4, {}}, dir / "empty.png");
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().kind, ErrorKind::Encode);
}

} // namespace
