/*
 * Checks how gradient stops and paints become what the renderer consumes: 256-pixel colour tables,
 * cached textures and uniform blocks. from_stops reduces a stop list to two plain colours or keeps
 * it as a multi-stop gradient; bake turns the latter into a pixel table, and the canvas keeps such
 * tables as textures keyed by stops and alpha. The GradientStore cases that draw depend on call
 * order: fill_path requests a texture, flush_to_output ends the frame and ages whatever went
 * unused. The Params cases skip the canvas, build a block straight from a paint and compare its
 * fields or raw bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <pictor/gradient_store.hpp>
#include <pictor/renderer/params.hpp>

#include "canvas_fixture.hpp"

using namespace pictor;
using namespace pictor::paint;
using pictor::color::Color;
using pictor::gradient_store::bake;
using pictor::renderer::UniformArray;
using pictor::renderer::params::Params;
namespace params = pictor::renderer::params;

namespace {

const Color red = Color::rgb(1, 0, 0);
const Color green = Color::rgb(0, 1, 0);
const Color blue = Color::rgb(0, 0, 1);

// The stops sit behind a shared pointer to const data, so two calls with equal stops give
// different pointers. The key comparisons below therefore hold only if equality looks at the stops
// themselves.
MultiStopGradient multi(std::initializer_list<GradientStop> stops, float alpha = 1.0f) {
    return {std::make_shared<const std::vector<GradientStop>>(stops), alpha};
}

using Pixel = std::array<std::uint8_t, 4>;
// A baked table is 1024 bytes, that is 256 pixels of four bytes in the order red, green, blue,
// alpha. The index counts pixels and must stay below 256; pixel 64, for example, starts at byte
// 256.
Pixel pixel(const std::array<std::uint8_t, 1024> &pixels, std::size_t i) {
    return {pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2], pixels[4 * i + 3]};
}

// Fixes every argument but the store, the paint and the transform, so a difference between two
// blocks comes from those three. The trailing -1 is the value that comes back as stroke_thr.
Params block(const image::ImageStore &images, const PaintFlavor &paint,
             const geometry::Transform2D &t = geometry::Transform2D{}) {
    return Params(images, t, paint, renderer::GlyphTexture::none(), std::nullopt, 1.0f, 1.0f, -1.0f);
}

// The offset counts bytes, not floats. Copying with memcpy avoids reading a float through a byte
// pointer, which would break the aliasing rules and could be misaligned.
float read_f32(const UniformArray &u, std::size_t offset) {
    float v;
    std::memcpy(&v, u.bytes.data() + offset, 4);
    return v;
}

} // namespace

TEST(GradientColors, FromStops) {
    EXPECT_TRUE(std::holds_alternative<TwoColors>(GradientColors::from_stops({}).colors));
    const auto none = std::get<TwoColors>(GradientColors::from_stops({}).colors);
    EXPECT_EQ(none.start, Color::black());
    EXPECT_EQ(none.end, Color::black());
    const auto one = std::get<TwoColors>(GradientColors::from_stops({{0.3f, green}}).colors);
    EXPECT_EQ(one.start, green);
    EXPECT_EQ(one.end, green);
    const auto pair = std::get<TwoColors>(GradientColors::from_stops({{-0.5f, red}, {1.5f, blue}}).colors);
    EXPECT_EQ(pair.start, red);
    EXPECT_EQ(pair.end, blue);
    EXPECT_NE(GradientColors::from_stops({{0.1f, red}, {1.0f, blue}}).multi_stop(), nullptr);
    const GradientColors colors = GradientColors::from_stops({{0.0f, red}, {0.5f, green}, {1.0f, blue}});
    const auto *three = colors.multi_stop();
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->stop_list().size(), 3u);
    EXPECT_EQ(three->alpha, 1.0f);
}

TEST(GradientBake, PixelTables) {
    // (0.1, red), (1, blue): 0..24 red, then red towards blue from 25.
    const auto a = bake(multi({{0.1f, red}, {1.0f, blue}}));
    // Offset 0.1 falls at 0.1 × 256 = 25.6, cut down to 25. Pixel 25 is the first of the ramp but
    // has not moved away from red yet, so the loop runs through it.
    for (std::size_t i = 0; i < 26; ++i) {
        EXPECT_EQ(pixel(a, i), (Pixel{255, 0, 0, 255})) << i;
    }
    EXPECT_LT(pixel(a, 200)[0], pixel(a, 100)[0]);
    EXPECT_GT(pixel(a, 255)[2], 250);

    // (0, A), (0.5, B), (0.5, C): 0..127 A to B; the zero-length pair writes nothing; past the last
    // stop its colour holds (the Part left 128..255 transparent).
    const auto b = bake(multi({{0.0f, red}, {0.5f, green}, {0.5f, blue}}));
    EXPECT_EQ(pixel(b, 0), (Pixel{255, 0, 0, 255}));
    // Halfway along the 128-pixel ramp each channel is 0.5 × 255 = 127.5. The expected 127 shows
    // that channels are truncated, not rounded.
    EXPECT_EQ(pixel(b, 64), (Pixel{127, 127, 0, 255}));
    for (std::size_t i = 128; i < 256; ++i) {
        EXPECT_EQ(pixel(b, i), (Pixel{0, 0, 255, 255})) << i;
    }

    // (0, red), (0.8, blue): from 204 on the last colour holds (the Part left them transparent).
    const auto c = bake(multi({{0.0f, red}, {0.8f, blue}}));
    // 0.8 × 256 = 204.8 puts the end of the ramp at 204, so 203 is its last pixel and must already
    // be opaque.
    EXPECT_EQ(pixel(c, 203)[3], 255);
    for (std::size_t i = 204; i < 256; ++i) {
        EXPECT_EQ(pixel(c, i), (Pixel{0, 0, 255, 255})) << i;
    }

    // (0.5, green), (1.5, blue): green all along (leading part, then the pair that straddles 1).
    const auto d = bake(multi({{0.5f, green}, {1.5f, blue}}));
    // The stop at 1.5 lies outside the table, and its blue must not show up in any pixel, not even
    // as a blend.
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(pixel(d, i), (Pixel{0, 255, 0, 255})) << i;
    }

    // The alpha factor premultiplies every pixel: A = a × 0.5.
    const auto e =
        bake(multi({{0.1f, Color::rgba(1, 1, 1, 0.5f)}, {0.9f, Color::rgba(1, 1, 1, 0.5f)}}, 0.5f));
    // White with alpha 0.5 under a factor of 0.5 has a final alpha of 0.25, and 0.25 × 255 = 63.75
    // is cut to 63. The colour channels equal the alpha because they are premultiplied by it.
    // Pixels 0, 128 and 255 sample the lead-in, the ramp and the tail.
    EXPECT_EQ(pixel(e, 0), (Pixel{63, 63, 63, 63}));
    EXPECT_EQ(pixel(e, 128), (Pixel{63, 63, 63, 63}));
    EXPECT_EQ(pixel(e, 255), (Pixel{63, 63, 63, 63}));
}

// Follows one texture through its life: used in the current frame, held as previous after a flush,
// held as spare after a frame without use, then deleted. Using the gradient again while it is in
// previous brings back the same image id. The image counts depend on the exact sequence of fills
// and flushes, so adding or moving either shifts the numbers after it.
TEST(GradientStore, TexturesAgeOverFrames) {
    auto canvas = pictor_test::make_canvas();
    const Paint gradient = Paint::linear_gradient_stops(
        {0, 0}, {100, 0}, std::vector<GradientStop>{{0.2f, red}, {0.6f, green}, {0.9f, blue}});
    path::Path path;
    path.rounded_rect({0, 0}, {100, 20}, 0.0f);

    canvas.fill_path(path, gradient);
    canvas.fill_path(path, gradient); // same key: one texture
    const auto first = *canvas.commands().back().image;
    EXPECT_EQ(canvas.images().len(), 1u);
    canvas.flush_to_output({1280, 720});
    EXPECT_EQ(canvas.gradients().previous_len(), 1u);

    // Global alpha changes the key: its own texture.
    canvas.set_global_alpha(0.5f);
    canvas.fill_path(path, gradient);
    EXPECT_EQ(canvas.images().len(), 2u);
    canvas.set_global_alpha(1.0f);
    canvas.fill_path(path, gradient);
    EXPECT_EQ(*canvas.commands().back().image, first); // moved from previous to current
    canvas.flush_to_output({1280, 720});
    EXPECT_EQ(canvas.images().len(), 2u);

    // A frame without the half-alpha gradient keeps its texture one more frame as a spare, then drops it;
    // frames without any drop the rest the same way.
    canvas.fill_path(path, gradient);
    canvas.flush_to_output({1280, 720});
    EXPECT_EQ(canvas.images().len(), 2u);
    EXPECT_EQ(canvas.gradients().spare_len(), 1u);
    canvas.fill_path(path, gradient);
    canvas.flush_to_output({1280, 720});
    EXPECT_EQ(canvas.images().len(), 1u);
    // The first empty frame turns the remaining texture into a spare, so the count stays at 1; the
    // second one deletes it.
    canvas.flush_to_output({1280, 720});
    EXPECT_EQ(canvas.images().len(), 1u);
    canvas.flush_to_output({1280, 720});
    EXPECT_EQ(canvas.images().len(), 0u);
    EXPECT_EQ(canvas.images().info(first), nullptr);
    canvas.fill_path(path, gradient);
    EXPECT_NE(*canvas.commands().back().image, first); // rebuilt
    // Three allocations in all: the full-alpha texture, the half-alpha one, and the full-alpha one
    // again after its deletion.
    EXPECT_EQ(canvas.renderer().allocated(), 3u);
}

TEST(GradientStore, StopListsChangingEveryFrameReuseTextures) {
    auto canvas = pictor_test::make_canvas();
    path::Path path;
    path.rounded_rect({0, 0}, {100, 20}, 0.0f);
    // Three gradients whose alpha changes every frame, as animated glows are.
    auto frame = [&](int n) {
        for (int k = 0; k < 3; ++k) {
            // The three gradients of a frame lie 0.2 apart, while n moves them by at most 0.11
            // over the whole run. No alpha therefore repeats, and each fill asks for a key that
            // has not been seen before.
            const float a = 0.1f + 0.01f * static_cast<float>(n) + 0.2f * static_cast<float>(k);
            canvas.fill_path(path, Paint::radial_gradient_stops({50, 10}, 0.0f, 50.0f,
                                                                std::vector<GradientStop>{{0.0f, Color::rgba(1, 0, 0, a)},
                                                                                          {0.5f, Color::rgba(1, 0, 0, a / 2)},
                                                                                          {1.0f, Color::rgba(1, 0, 0, 0)}}));
        }
        canvas.flush_to_output({1280, 720});
    };
    // Two warm-up frames are needed before counting. Frame 0 allocates three textures, and frame 1
    // allocates three more because the first three are still in previous; its flush makes those
    // spares. From frame 2 on, each frame refills three spares.
    frame(0);
    frame(1);
    const std::size_t allocated = canvas.renderer().allocated();
    const std::size_t updates = canvas.renderer().updates();
    for (int n = 2; n < 12; ++n) {
        frame(n);
    }
    EXPECT_EQ(canvas.renderer().allocated(), allocated); // no new textures in steady state
    EXPECT_EQ(canvas.renderer().deleted(), 0u);
    // Ten frames of three gradients give 30 uploads. At rest there are three previous and three
    // spare textures, hence the bound of 6 below.
    EXPECT_EQ(canvas.renderer().updates(), updates + 30); // each new stop list is baked again
    EXPECT_LE(canvas.images().len(), 6u);
    // The refilled texture holds the new stop list's pixels.
    const auto stops = std::vector<GradientStop>{{0.0f, Color::rgba(0, 1, 0, 1)}, {1.0f, Color::rgba(0, 0, 1, 1)},
                                                 {1.0f, Color::rgba(0, 0, 1, 1)}};
    canvas.fill_path(path, Paint::linear_gradient_stops({0, 0}, {100, 0}, stops));
    const auto id = *canvas.commands().back().image;
    const auto *texture = pictor::renderer::recording::RecordingRenderer::texture_of(*canvas.images().get(id));
    ASSERT_NE(texture, nullptr);
    const auto expected = pictor::gradient_store::bake(paint::MultiStopGradient{
        std::make_shared<const std::vector<GradientStop>>(stops), 1.0f});
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), texture->pixels.begin()));
}

// Keys must be ordered consistently even for odd floats. Under plain float comparison a NaN offset
// would not equal itself, so its texture could not be found again, and 0 and -0 would count as one
// key. A list that is a prefix of another sorts first, and alpha decides between equal lists.
TEST(GradientStore, KeysUseTheTotalOrder) {
    EXPECT_EQ(multi({{0.0f, red}, {1.0f, blue}}), multi({{0.0f, red}, {1.0f, blue}}));
    EXPECT_NE(multi({{0.0f, red}}), multi({{-0.0f, red}}));
    const float nan = std::nanf("");
    EXPECT_EQ(multi({{nan, red}}), multi({{nan, red}}));
    EXPECT_LT(multi({{0.0f, red}}), multi({{0.0f, red}, {0.5f, red}}));
    EXPECT_LT(multi({{0.0f, red}}, 0.5f), multi({{0.0f, red}}, 1.0f));
}

TEST(Params, ShaderAndTextureTypesPerPaint) {
    renderer::recording::RecordingRenderer renderer;
    image::ImageStore images;
    // One image per texture type: 2 for a single gray channel, 1 for RGBA with straight alpha, and
    // 0 where colours can be used as sampled, which covers both RGB and premultiplied RGBA.
    const auto gray = *images.alloc(renderer, {4, 4, 0, image::PixelFormat::Gray8});
    const auto rgb = *images.alloc(renderer, {4, 4, 0, image::PixelFormat::Rgb8});
    const auto rgba = *images.alloc(renderer, {4, 4, 0, image::PixelFormat::Rgba8});
    const auto premul =
        *images.alloc(renderer, {4, 4, image::flags::PREMULTIPLIED, image::PixelFormat::Rgba8});
    struct Case {
        PaintFlavor paint;
        std::uint8_t shader_type;
        float tex_type;
    };
    const auto image_paint = [](image::ImageId id) {
        return Paint::image_tint(id, {0, 0}, {4, 4}, 0.0f, Color::white()).kind;
    };
    const Case cases[] = {
        {Paint::color(red).kind, params::SHADER_TYPE_FillColor, 0.0f},
        {Paint::linear_gradient({0, 0}, {10, 0}, red, blue).kind, params::SHADER_TYPE_FillGradient, 0.0f},
        {Paint::radial_gradient({5, 5}, 1, 5, red, blue).kind, params::SHADER_TYPE_FillGradient, 0.0f},
        {Paint::linear_gradient_stops({0, 0}, {10, 0}, std::vector<GradientStop>{{0.2f, red}, {0.7f, blue}})
             .kind,
         params::SHADER_TYPE_FillImageGradient, 0.0f},
        {image_paint(gray), params::SHADER_TYPE_FillImage, 2.0f},
        {image_paint(rgb), params::SHADER_TYPE_FillImage, 0.0f},
        {image_paint(rgba), params::SHADER_TYPE_FillImage, 1.0f},
        {image_paint(premul), params::SHADER_TYPE_FillImage, 0.0f},
    };
    for (const Case &c : cases) {
        const Params p = block(images, c.paint);
        EXPECT_EQ(p.shader_type, c.shader_type);
        EXPECT_EQ(p.tex_type, c.tex_type);
        EXPECT_EQ(p.scissor_ext, (std::array<float, 2>{1, 1}));
        EXPECT_EQ(p.scissor_scale, (std::array<float, 2>{1, 1}));
        // Without a scissor the matrix is all zeros, so each position maps to the origin, which
        // lies within the extent of 1.
        EXPECT_EQ(p.scissor_mat, (std::array<float, 12>{}));
    }
    // A multi-stop block carries no colours: the texture does.
    const Params multi_block = block(images, cases[3].paint);
    EXPECT_EQ(multi_block.inner_col, (std::array<float, 4>{}));

    // A deleted image: only the scissor, stroke and glyph fields.
    const PaintFlavor lost = image_paint(rgb);
    images.remove(renderer, rgb);
    Params expected;
    expected.scissor_ext = {1, 1};
    expected.scissor_scale = {1, 1};
    expected.stroke_mult = 1.0f;
    expected.stroke_thr = -1.0f;
    EXPECT_EQ(block(images, lost), expected);
}

TEST(Params, PaintMatricesAndGradientBoxes) {
    const image::ImageStore images;
    // A collapsing transform falls back to the identity.
    const Params degenerate =
        block(images, Paint::color(red).kind, geometry::Transform2D{1e-4f, 0, 0, 1e-3f, 5, 5});
    EXPECT_EQ(degenerate.paint_mat, (std::array<float, 12>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
    const Params scaled = block(images, Paint::color(red).kind, geometry::Transform2D{2, 0, 0, 4, 10, 20});
    // paint_mat holds the inverse transform as three columns padded to four floats. Scales 2 and 4
    // invert to 0.5 and 0.25, and the translation becomes -10 / 2 = -5 and -20 / 4 = -5.
    EXPECT_EQ(scaled.paint_mat, (std::array<float, 12>{0.5f, 0, 0, 0, 0, 0.25f, 0, 0, -5, -5, 1, 0}));

    // Coinciding ends point along (0, 1) with feather 1.
    const Params point = block(images, Paint::linear_gradient({3, 3}, {3, 3}, red, blue).kind);
    EXPECT_EQ(point.feather, 1.0f);
    EXPECT_EQ(point.extent, (std::array<float, 2>{100000.0f, 100000.0f}));
    // Paint transform (1, 0, 0, 1, 3, 3 − 100000): its inverse moves by (−3, 100000 − 3).
    EXPECT_EQ(point.paint_mat[8], -3.0f);
    EXPECT_EQ(point.paint_mat[9], 100000.0f - 3.0f);

    const Params linear = block(images, Paint::linear_gradient({0, 0}, {0, 40}, red, blue).kind);
    EXPECT_EQ(linear.feather, 40.0f);
    // A linear gradient is a huge box whose soft edge is the ramp. Its extent along the gradient
    // is 100000 plus half the length: 100000 + 40 / 2.
    EXPECT_EQ(linear.extent[1], 100020.0f);
    EXPECT_EQ(linear.inner_col, (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_EQ(linear.outer_col, (std::array<float, 4>{0, 0, 1, 1}));

    const Params radial = block(images, Paint::radial_gradient({10, 20}, 5, 5.5f, red, blue).kind);
    // The ring is only 5.5 - 5 = 0.5 wide, so the feather is raised to its minimum of 1. The
    // radius is the middle of the two, (5 + 5.5) / 2 = 5.25.
    EXPECT_EQ(radial.feather, 1.0f);
    EXPECT_EQ(radial.radius, 5.25f);
    EXPECT_EQ(radial.extent, (std::array<float, 2>{5.25f, 5.25f}));
    EXPECT_EQ(radial.paint_mat[8], -10.0f);
    EXPECT_EQ(radial.paint_mat[9], -20.0f);
}

TEST(Params, UniformBlocksAreByteExact) {
    const image::ImageStore images;
    const PaintFlavor paint = Paint::color(Color::rgba(0.5f, 0.25f, 1.0f, 0.5f)).kind;
    const geometry::Transform2D t{2, 0.5f, -1, 3, 7, 9};
    const UniformArray a = UniformArray::from(block(images, paint, t));
    const UniformArray b = UniformArray::from(block(images, paint, t));
    EXPECT_EQ(a, b);
    // The offsets are byte positions and pin the layout, so moving or resizing a field breaks
    // these reads. Red is 0.5 × alpha 0.5 = 0.25; blue, at 104, is 1 × 0.5.
    EXPECT_EQ(read_f32(a, 96), 0.25f);  // inner_col.r, premultiplied
    EXPECT_EQ(read_f32(a, 108), 0.5f);  // inner_col.a
    EXPECT_EQ(read_f32(a, 128), 1.0f);  // scissor_ext
    EXPECT_EQ(read_f32(a, 164), -1.0f); // stroke_thr
    EXPECT_EQ(read_f32(a, 172), 5.0f);  // shader_type as f32
    EXPECT_EQ(read_f32(a, 104), 0.5f);  // inner_col.b
    // The tail must be written as zeros. Blocks are compared byte by byte, and leftover memory
    // there would make equal blocks differ.
    for (std::size_t i = 204; i < 224; ++i) {
        EXPECT_EQ(a.bytes[i], 0u);
    }
    Params glyph(images, t, paint, renderer::GlyphTexture::color_texture({1, 0}), std::nullopt, 1, 1, -1);
    EXPECT_EQ(read_f32(UniformArray::from(glyph), 176), 2.0f);
    EXPECT_NE(UniformArray::from(glyph), a);
}

TEST(StrokeSettings, DefaultsAndDashes) {
    StrokeSettings s(3.0f);
    EXPECT_EQ(s.line_width, 3.0f);
    EXPECT_EQ(s.miter_limit, 10.0f);
    EXPECT_TRUE(s.stencil_strokes);
    EXPECT_EQ(s.start_cap, LineCap::Butt);
    EXPECT_EQ(s.line_join, LineJoin::Miter);
    const float dashes[] = {4, 2};
    s.with_dash(dashes);
    EXPECT_EQ(s.dashes, (std::vector<float>{4, 2}));

    Paint p =
        Paint::linear_gradient_stops({0, 0}, {1, 0}, std::vector<GradientStop>{{0.2f, red}, {0.7f, blue}});
    p.anti_alias = false;
    // set_color swaps the whole gradient for a flat colour but leaves the other paint settings,
    // here anti_alias, as they were.
    p.set_color(green);
    EXPECT_FALSE(p.anti_alias);
    EXPECT_EQ(std::get<flavor::Color>(p.kind.kind).color, green);
    // Byte channels are scaled by 255: 51 / 255 = 0.2.
    EXPECT_EQ(Color::from(tincture::Color{255, 0, 51, 255}), Color::rgba(1, 0, 0.2f, 1));
}
