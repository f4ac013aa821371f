// Text drawing on the recording canvas: text scale, atlas rasterisation, quads, large and colour text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <pictor/text/canvas_text.hpp>
#include <pictor/text/context.hpp>
#include <pictor/text/font.hpp>
#include <pictor/text/hash.hpp>

#include "canvas_fixture.hpp"
#include "text_fixture.hpp"

using namespace pictor;
using pictor::renderer::Command;
using pictor::renderer::GlyphTexture;
using pictor::text::FontId;
using pictor_test::make_canvas;
using pictor_test::RecordingCanvas;
namespace kind = pictor::renderer::kind;

namespace {

// A recording canvas with one font loaded, plus helpers that pick commands and vertices out of the
// recording. The canvas must stay declared before the font id, because members are initialised in
// that order and the id comes from the canvas.
struct TextCanvas {
    RecordingCanvas canvas = make_canvas();
    FontId light = *canvas.add_font_mem(text_test::rubik_light());

    paint::TextSettings settings(float size) const { return paint::TextSettings::create({light}, size); }
    // Counts over the whole recording, including the command that set_size records while the
    // canvas is made, so tests that need exact positions measure from a starting size instead.
    std::size_t count(std::size_t tag) const {
        return static_cast<std::size_t>(std::count_if(canvas.commands().begin(), canvas.commands().end(),
                                                      [&](const Command &c) { return c.tag() == tag; }));
    }
    // Returns pointers into the canvas's own command list. Call it after the last draw of
    // interest, since recording more commands may move the list's storage.
    std::vector<const Command *> triangles() const {
        std::vector<const Command *> out;
        for (const Command &c : canvas.commands()) {
            // The literal equals the triangles constant below, which cannot be used here: inside
            // the struct that name means this method.
            if (c.tag() == 6) {
                out.push_back(&c);
            }
        }
        return out;
    }
    // The first and last vertex of a triangles command: (x0, y0) and (x1, y1) of its first quad.
    std::vector<renderer::Vertex> vertices_of(const Command &c) const {
        // Commands share one vertex buffer and hold only a first index and a count into it. The
        // range is dereferenced unchecked, so pass only commands that have one, such as those from
        // triangles().
        return {canvas.vertices().begin() + static_cast<std::ptrdiff_t>(c.triangles_range->first),
                canvas.vertices().begin() +
                    static_cast<std::ptrdiff_t>(c.triangles_range->first + c.triangles_range->count)};
    }
};

// Values of Command::tag() that the tests compare with. They must stay in step with the command
// kinds; a shifted number would make a test count the wrong commands.
constexpr std::size_t set_target = 0, clear = 1, convex = 2, concave = 3, triangles = 6;

std::string grinning_face() {
    return "\xF0\x9F\x98\x80"; // U+1F600
}

} // namespace

TEST(TextScale, NearestTenthCappedAtSeven) {
    struct Case {
        float average;
        float ratio;
        float scale;
    };
    // The average is rounded to a tenth and capped at 7 before the ratio multiplies it, so average
    // 10 with ratio 2 gives 14, above the cap. An average of 0.02 rounds down to a scale of 0.
    for (const Case c : {Case{0.96f, 1, 1.0f}, Case{1.04f, 1, 1.0f}, Case{1.06f, 1, 1.1f}, Case{10, 1, 7.0f},
                         Case{1.0f, 2, 2.0f}, Case{10, 2, 14.0f}, Case{0.02f, 1, 0.0f}}) {
        EXPECT_FLOAT_EQ(text::text_scale(c.average, c.ratio), c.scale) << c.average;
    }
    TextCanvas t;
    t.canvas.scale(1.06f, 1.06f);
    EXPECT_FLOAT_EQ(t.canvas.text_scale(), 1.1f);
}

TEST(FillText, RasterisesOnceIntoTheAtlasThenDrawsQuads) {
    TextCanvas t;
    // Making the canvas has already recorded a command, so the indices below count from here.
    const std::size_t before = t.canvas.commands().size();
    auto metrics =
        t.canvas.fill_text(100, 200, "A", t.settings(20), paint::Paint::color(color::Color::white()));
    ASSERT_TRUE(metrics.has_value());
    ASSERT_EQ(metrics->glyphs.size(), 1u);

    const auto &commands = t.canvas.commands();
    const auto &atlas = t.canvas.glyph_atlas();
    ASSERT_EQ(atlas.glyph_textures().size(), 1u);
    const image::ImageId atlas_image = atlas.glyph_textures()[0].image_id;
    const image::ImageInfo *info = t.canvas.images().info(atlas_image);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(*info, (image::ImageInfo{512, 512, image::flags::NEAREST, image::PixelFormat::Rgba8}));

    // Target switch, clear, eight additive fills, switch back, one triangles draw.
    ASSERT_EQ(commands.size() - before, 12u);
    const auto &first = std::get<kind::SetRenderTarget>(commands[before].kind);
    EXPECT_EQ(first.target, RenderTarget::image(atlas_image));
    EXPECT_EQ(commands[before + 1].tag(), clear);
    EXPECT_EQ(std::get<kind::ClearRect>(commands[before + 1].kind).color, color::Color::black());
    // Each fill adds its colour, weighted by its alpha, to what the texture already holds. The sum
    // is right only on top of the black clear, which is why the clear must come first.
    for (std::size_t i = before + 2; i < before + 10; ++i) {
        EXPECT_TRUE(commands[i].tag() == convex || commands[i].tag() == concave) << i;
        EXPECT_EQ(commands[i].composite,
                  CompositeOperationState::of_factors(BlendFactor::SrcAlpha, BlendFactor::One));
    }
    // The target has to be the screen again before the quad is recorded, or the glyph would be
    // drawn into its own atlas.
    EXPECT_EQ(std::get<kind::SetRenderTarget>(commands[before + 10].kind).target, RenderTarget::screen());
    const Command &draw = commands[before + 11];
    ASSERT_EQ(draw.tag(), triangles);
    EXPECT_EQ(draw.glyph_texture, GlyphTexture::alpha_mask(atlas_image));
    EXPECT_EQ(draw.triangles_range->count, 6u);
    // Rasterising uses its own blend and target, so the caller's target, state stack and state
    // must all come back as they were.
    EXPECT_EQ(t.canvas.render_target(), RenderTarget::screen());
    EXPECT_EQ(t.canvas.state_count(), 1u);
    EXPECT_EQ(t.canvas.state(), State{});

    // The first slot of a new texture is at (0, 0); its bordered box starts at (1, 1).
    const text::font::Font *font = t.canvas.text_context().borrow().font(t.light);
    const std::vector<std::int16_t> none;
    const text::font::Glyph *glyph =
        font->glyph(font->face_ref_with_normalized_coords(none), metrics->glyphs[0].glyph_index, none);
    // Converts font units to pixels at size 20 with 1000 units to the em. A glyph 610 units wide
    // is 12.2 pixels, and ceil makes that 13 so that no partly covered column is lost.
    const float k = 20.0f / 1000.0f;
    const auto w = static_cast<std::uint32_t>(std::ceil(glyph->metrics.width * k));
    const auto h = static_cast<std::uint32_t>(std::ceil(glyph->metrics.height * k));
    // The atlas finds an entry only under the full key, so every field here has to equal what
    // fill_text built for this glyph.
    const text::RenderedGlyphId id{
        metrics->glyphs[0].glyph_index,  t.light, 200, 10, text::RenderMode::Fill, 0,
        text::hash::coordinates_hash({})};
    // There are two levels of absence: a null pointer means the glyph was not rasterised under
    // this key, while an entry without a value means it is known to have nothing to draw.
    const auto *entry = atlas.rendered(id);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->has_value());
    EXPECT_EQ((*entry)->atlas_x, 1u);
    EXPECT_EQ((*entry)->atlas_y, 1u);
    // The extra 2 is a border of one pixel on each side of the glyph's box.
    EXPECT_EQ((*entry)->width, w + 2);
    EXPECT_EQ((*entry)->height, h + 2);
    EXPECT_FALSE((*entry)->color_glyph);

    // The quad: x0 = trunc(x) + bearing_x − 1, y0 = round(y) − bearing_y − 1, in the vertex order of the
    // draw.
    const auto v = t.vertices_of(draw);
    const float x0 = 100.0f + static_cast<float>((*entry)->bearing_x) - 1.0f;
    const float y0 = 200.0f - static_cast<float>((*entry)->bearing_y) - 1.0f;
    const float x1 = x0 + static_cast<float>(w + 2);
    const float y1 = y0 + static_cast<float>(h + 2);
    // Texture coordinates span the bordered box, which starts at pixel 1 and is w + 2 wide, so it
    // ends at w + 3. With w = 13 that is 16 / 512 = 0.03125.
    const float s0 = 1.0f / 512, t0 = 1.0f / 512, s1 = static_cast<float>(w + 3) / 512,
                t1 = static_cast<float>(h + 3) / 512;
    // Two triangles share the diagonal from top left to bottom right: top left, bottom right, top
    // right, then top left, bottom left, bottom right.
    const std::vector<renderer::Vertex> expected{{x0, y0, s0, t0}, {x1, y1, s1, t1}, {x1, y0, s1, t0},
                                                 {x0, y0, s0, t0}, {x0, y1, s0, t1}, {x1, y1, s1, t1}};
    EXPECT_EQ(v, expected);

    // Drawn again: no rasterisation, only the quad.
    const std::size_t second = t.canvas.commands().size();
    // A whole x of 300 falls into the same subpixel slot as 100, so the lookup hits the entry
    // already made; a different fraction could ask for a new one.
    ASSERT_TRUE(
        t.canvas.fill_text(300, 200, "A", t.settings(20), paint::Paint::color(color::Color::white())));
    EXPECT_EQ(t.canvas.commands().size() - second, 1u);
    EXPECT_EQ(atlas.rendered_count(), 1u);
}

TEST(FillText, SubpixelSlotsSeparateEntriesButNotPositions) {
    struct Case {
        float x;
        std::uint8_t slot;
    };
    // The slot is the fraction of x rounded to tenths. It runs from 0 to 10, because 0.96 rounds
    // up to 10 without carrying into the next pixel, and a negative x gives 0.
    for (const Case c :
         {Case{10.04f, 0}, Case{10.06f, 1}, Case{10.5f, 5}, Case{10.96f, 10}, Case{-3.5f, 0}}) {
        EXPECT_EQ(text::subpixel_location(c.x), c.slot) << c.x;
    }
    TextCanvas t;
    const auto paint = paint::Paint::color(color::Color::white());
    ASSERT_TRUE(t.canvas.fill_text(10.04f, 50, "o", t.settings(16), paint));
    ASSERT_TRUE(t.canvas.fill_text(10.06f, 50, "o", t.settings(16), paint));
    EXPECT_EQ(t.canvas.glyph_atlas().rendered_count(), 2u);
    const auto draws = t.triangles();
    ASSERT_EQ(draws.size(), 2u);
    // Both quads start at the same whole pixel, since x is truncated. The fraction lives in the
    // rasterised pixels, so each draw must read its own slot, as the differing u shows.
    EXPECT_EQ(t.vertices_of(*draws[0])[0].x, t.vertices_of(*draws[1])[0].x);
    EXPECT_NE(t.vertices_of(*draws[0])[0].u, t.vertices_of(*draws[1])[0].u);
}

TEST(FillText, ControlCharactersAndSpacesDrawNothing) {
    TextCanvas t;
    const auto paint = paint::Paint::color(color::Color::white());
    auto tab = t.canvas.fill_text(0, 50, "\t", t.settings(16), paint);
    ASSERT_TRUE(tab.has_value());
    // The tab still appears in the metrics, so callers can match glyphs to the text, even though
    // nothing is drawn for it.
    EXPECT_EQ(tab->glyphs.size(), 1u);
    EXPECT_EQ(t.count(triangles), 0u);
    auto space = t.canvas.fill_text(0, 50, " ", t.settings(16), paint);
    ASSERT_TRUE(space.has_value());
    EXPECT_EQ(t.count(triangles), 0u);
    // The space's entry records that it has nothing to draw.
    ASSERT_EQ(t.canvas.glyph_atlas().rendered_count(), 1u);
    // That single entry belongs to the space, so the tab did not reach the atlas at all. An entry
    // with nothing to draw must not cause a texture to be created.
    EXPECT_TRUE(t.canvas.glyph_atlas().glyph_textures().empty());
}

TEST(FillText, ThresholdBetweenAtlasAndDirectFills) {
    // The limit is inclusive: 92 still goes through the atlas, and 92.5 is filled directly as an
    // outline.
    for (const float size : {92.0f, 92.5f}) {
        TextCanvas t;
        ASSERT_TRUE(
            t.canvas.fill_text(0, 200, "H", t.settings(size), paint::Paint::color(color::Color::white())));
        const bool atlas = size <= 92.0f;
        EXPECT_EQ(t.count(triangles), atlas ? 1u : 0u) << size;
        EXPECT_EQ(t.canvas.glyph_atlas().glyph_textures().size(), atlas ? 1u : 0u) << size;
        // With the atlas there are three: the one from set_size, the switch to the texture and the
        // switch back.
        EXPECT_EQ(t.count(set_target), atlas ? 3u : 1u) << size; // set_size records one
        if (!atlas) {
            // One fill in the caller's paint, anti-aliased, on the screen.
            EXPECT_EQ(t.count(convex) + t.count(concave), 1u);
            // Direct fills use the ordinary blend of the canvas, not the additive one that belongs
            // to rasterising into the atlas.
            EXPECT_EQ(t.canvas.commands().back().composite, CompositeOperationState{});
        }
    }
}

TEST(FillText, LargeTextFillsOutlinesUnderTheTransform) {
    TextCanvas t;
    t.canvas.translate(50, 0);
    ASSERT_TRUE(t.canvas.fill_text(0, 300, "l", t.settings(200), paint::Paint::color(color::Color::white())));
    // The stem of "l" lies between x 50 and 50 + its advance, above the baseline at 300.
    float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
    // The vertices are stored already transformed, so the translation by 50 shows up in their x
    // values.
    for (const auto &v : t.canvas.vertices()) {
        min_x = std::min(min_x, v.x);
        max_x = std::max(max_x, v.x);
        min_y = std::min(min_y, v.y);
        max_y = std::max(max_y, v.y);
    }
    EXPECT_GT(min_x, 50.0f);
    EXPECT_LT(max_x, 50.0f + 100.0f);
    // Leaves two pixels of slack below the baseline for the edge of the fill.
    EXPECT_LT(max_y, 302.0f);
    // The stem must rise at least 0.6 of the size, 120 pixels, so its top has to lie above y 180.
    EXPECT_LT(min_y, 300.0f - 0.6f * 200.0f);
}

TEST(FillText, RotatedAndSkewedQuadsFollowTheTransform) {
    TextCanvas plain;
    ASSERT_TRUE(
        plain.canvas.fill_text(0, 0, "Ty", plain.settings(24), paint::Paint::color(color::Color::white())));
    TextCanvas turned;
    turned.canvas.translate(640, 360);
    turned.canvas.rotate(std::numbers::pi_v<float> / 2);
    turned.canvas.skew_x(0.3f);
    // Turning keeps lengths, and this skew is small enough to vanish when the scale is rounded to
    // a tenth. Both canvases therefore rasterise at the same size, which the vertex by vertex
    // comparison below depends on.
    ASSERT_FLOAT_EQ(turned.canvas.text_scale(), 1.0f);
    ASSERT_TRUE(
        turned.canvas.fill_text(0, 0, "Ty", turned.settings(24), paint::Paint::color(color::Color::white())));
    const auto a = plain.triangles();
    const auto b = turned.triangles();
    // Both glyphs sit in one atlas texture, so they share a single draw; two quads of six vertices
    // give the 12 below.
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    const auto va = plain.vertices_of(*a[0]);
    const auto vb = turned.vertices_of(*b[0]);
    ASSERT_EQ(va.size(), 12u);
    ASSERT_EQ(vb.size(), va.size());
    const geometry::Transform2D m = turned.canvas.state().transform;
    for (std::size_t i = 0; i < va.size(); ++i) {
        const auto mapped = m.transform_point(va[i].x, va[i].y);
        EXPECT_NEAR(vb[i].x, mapped.x, 1e-3f) << i;
        EXPECT_NEAR(vb[i].y, mapped.y, 1e-3f) << i;
        // The transform moves only positions. The texture coordinates match exactly because both
        // atlases were filled in the same order.
        EXPECT_EQ(vb[i].u, va[i].u);
        EXPECT_EQ(vb[i].v, va[i].v);
    }
}

TEST(MeasureText, UserUnitsExceptAdvancesAndOffsets) {
    TextCanvas t;
    const auto settings = t.settings(20);
    // Measured before the scale is applied, as the reference for the zoomed result.
    auto plain = t.canvas.measure_text(10, 20, "Wave", settings);
    t.canvas.scale(2, 2);
    auto zoomed = t.canvas.measure_text(10, 20, "Wave", settings);
    ASSERT_TRUE(plain && zoomed);
    // Measuring must not record any glyph draws.
    EXPECT_EQ(t.count(triangles), 0u);
    EXPECT_NEAR(zoomed->width, plain->width, 0.05f);
    EXPECT_NEAR(zoomed->glyphs[1].x, plain->glyphs[1].x, 0.05f);
    EXPECT_NEAR(zoomed->glyphs[0].width, plain->glyphs[0].width, 0.05f);
    // Advances stay in device units: twice the user advance under scale 2.
    EXPECT_NEAR(zoomed->glyphs[0].advance_x, 2 * plain->glyphs[0].advance_x, 0.05f);
    // fill_text answers what measure_text answers.
    auto filled = t.canvas.fill_text(10, 20, "Wave", settings, paint::Paint::color(color::Color::white()));
    ASSERT_TRUE(filled.has_value());
    // Exact equality is fair here because both calls run under the same transform with the same
    // settings.
    EXPECT_EQ(filled->width, zoomed->width);
    EXPECT_EQ(filled->glyphs.size(), zoomed->glyphs.size());
}

TEST(FillText, DegenerateTransformMeasuresAndDrawsNothing) {
    TextCanvas t;
    t.canvas.scale(0, 0);
    auto m = t.canvas.fill_text(0, 0, "Zero", t.settings(20), paint::Paint::color(color::Color::white()));
    ASSERT_TRUE(m.has_value());
    // Widths are reported in user units, and converting back through a scale of zero would give
    // infinity or NaN, so a finite positive width shows that this case is handled apart.
    EXPECT_TRUE(std::isfinite(m->width));
    EXPECT_GT(m->width, 0.0f);
    EXPECT_EQ(t.count(triangles), 0u);
}

TEST(ColourGlyphs, EmojiGoesIntoTheAtlasAsAColourImage) {
    TextCanvas t;
    const FontId emoji = *t.canvas.add_font_mem(text_test::noto_color_emoji());
    // Lists only the emoji font, so the glyph cannot come from the fixture's light font.
    const auto settings = paint::TextSettings::create({emoji}, 32);
    ASSERT_TRUE(
        t.canvas.fill_text(10, 50, grinning_face(), settings, paint::Paint::color(color::Color::white())));
    const auto draws = t.triangles();
    ASSERT_EQ(draws.size(), 1u);
    const image::ImageId image = t.canvas.glyph_atlas().glyph_textures().at(0).image_id;
    // A colour texture is drawn with its own colours, while an alpha mask takes its colour from
    // the paint.
    EXPECT_EQ(draws[0]->glyph_texture, GlyphTexture::color_texture(image));
    // The pixels of a colour glyph arrive through one image update rather than through fills.
    EXPECT_EQ(t.canvas.renderer().updates(), 1u);
    // Pixels were written at the slot: something opaque and coloured inside, transparent outside.
    const auto *texture = renderer::recording::RecordingRenderer::texture_of(*t.canvas.images().get(image));
    ASSERT_NE(texture, nullptr);
    int coloured = 0;
    for (std::size_t y = 0; y < 40; ++y) {
        for (std::size_t x = 0; x < 40; ++x) {
            // Rows are 512 pixels of four bytes each, so pixel (3, 1) starts at byte (512 + 3) * 4
            // = 2060.
            const std::uint8_t *p = &texture->pixels[(y * 512 + x) * 4];
            // Counts pixels that are nearly opaque with strong red and weak blue. A threshold on
            // the count leaves room for small differences in scaling.
            coloured += (p[3] > 200 && p[0] > 200 && p[2] < 120) ? 1 : 0; // the yellow face
        }
    }
    EXPECT_GT(coloured, 100);
    // The alpha byte of pixel (200, 200), far outside a glyph drawn at size 32, must still be
    // clear.
    EXPECT_EQ(texture->pixels[(200 * 512 + 200) * 4 + 3], 0);
}

TEST(ColourGlyphs, LargeColourTextUsesTheFrameAtlasUntilTheFlush) {
    TextCanvas t;
    const FontId emoji = *t.canvas.add_font_mem(text_test::noto_color_emoji());
    // Size 120 is past the limit for the lasting atlas, but a colour glyph is pixels and not an
    // outline to fill, so it needs a texture of its own for the frame.
    auto settings = paint::TextSettings::create({emoji}, 120);
    ASSERT_TRUE(t.canvas.fill_text(10, 200, grinning_face() + "A", settings,
                                   paint::Paint::color(color::Color::white())));
    ASSERT_NE(t.canvas.frame_glyph_atlas(), nullptr);
    EXPECT_EQ(t.canvas.frame_glyph_atlas()->glyph_textures().size(), 1u);
    EXPECT_TRUE(t.canvas.glyph_atlas().glyph_textures().empty());
    // Taken before the flush, which must delete exactly one image: the texture of the frame atlas.
    const std::size_t images = t.canvas.images().len();
    (void)t.canvas.flush_to_output({1280, 720});
    EXPECT_EQ(t.canvas.frame_glyph_atlas(), nullptr);
    EXPECT_EQ(t.canvas.images().len(), images - 1);
    // Drawn again after the flush: rasterised again into a new frame atlas.
    ASSERT_TRUE(
        t.canvas.fill_text(10, 200, grinning_face(), settings, paint::Paint::color(color::Color::white())));
    // The flush dropped the earlier atlas, so a pointer kept from before it must not be used; ask
    // the canvas again.
    ASSERT_NE(t.canvas.frame_glyph_atlas(), nullptr);
}

TEST(ColourGlyphs, TooLargeForAnAtlasIsAnErrorThatRestoresTheCanvas) {
    TextCanvas t;
    const FontId emoji = *t.canvas.add_font_mem(text_test::noto_color_emoji());
    // Makes the state differ from the default, so that resetting the state instead of restoring it
    // would fail the comparison below.
    t.canvas.translate(5, 5);
    const State state = t.canvas.state();
    // At size 600 the glyph is larger than a 512 pixel atlas texture, so no slot could hold it,
    // even in an empty one.
    auto r = t.canvas.fill_text(0, 600, grinning_face(), paint::TextSettings::create({emoji}, 600),
                                paint::Paint::color(color::Color::white()));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), error::ErrorKind::GlyphTooLarge);
    EXPECT_EQ(t.canvas.state(), state);
    // An error has to undo its own saved state too; a leftover entry would shift the caller's next
    // restore.
    EXPECT_EQ(t.canvas.state_count(), 1u);
    EXPECT_EQ(t.canvas.render_target(), RenderTarget::screen());
}

TEST(GlyphAtlasFailures, AllocationFailureEndsTheCallAndKeepsTheTarget) {
    TextCanvas t;
    // The first glyph needs a new atlas texture, so the failure strikes before anything has been
    // rasterised.
    t.canvas.renderer().fail_allocations(true);
    auto r = t.canvas.fill_text(0, 50, "A", t.settings(20), paint::Paint::color(color::Color::white()));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(t.canvas.render_target(), RenderTarget::screen());
    EXPECT_EQ(t.canvas.state_count(), 1u);
    t.canvas.renderer().fail_allocations(false);
    // The same call succeeds once allocation works, so the failure left nothing behind that blocks
    // a later attempt.
    EXPECT_TRUE(t.canvas.fill_text(0, 50, "A", t.settings(20), paint::Paint::color(color::Color::white())));
    // An atlas image deleted behind the atlas's back is skipped by clear.
    text::GlyphAtlas &atlas = t.canvas.glyph_atlas();
    // Takes the image away while the atlas still lists it, so that clear meets an id which no
    // longer resolves.
    t.canvas.delete_image(atlas.glyph_textures()[0].image_id);
    atlas.clear(t.canvas);
    EXPECT_TRUE(atlas.glyph_textures().empty());
    EXPECT_EQ(atlas.rendered_count(), 0u);
}

TEST(DrawGlyphCommands, SixVerticesPerQuadWithGlobalAlpha) {
    TextCanvas t;
    t.canvas.translate(100, 0);
    t.canvas.set_global_alpha(0.5f);
    text::GlyphDrawCommands commands;
    // These ids name no images in the canvas. Recording a draw only copies the id into the
    // command.
    const image::ImageId a{1, 0}, b{1, 1};
    // A quad lists its first corner and that corner's texture coordinates, then the opposite
    // corner and its own. The default quad is included to show that an empty one still gets its
    // six vertices.
    commands.alpha_commands.push_back({a, {text::Quad{0, 0, 0, 0, 10, 20, 0.5f, 0.25f}, text::Quad{}}});
    commands.color_commands.push_back({b, {text::Quad{1, 2, 0, 0, 3, 4, 1, 1}}});
    t.canvas.draw_glyph_commands(commands, paint::Paint::color(color::Color::rgba(1, 1, 1, 0.8f)));
    const auto draws = t.triangles();
    // Each texture makes one draw, and the alpha commands are recorded before the colour ones.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->glyph_texture, GlyphTexture::alpha_mask(a));
    EXPECT_EQ(draws[1]->glyph_texture, GlyphTexture::color_texture(b));
    EXPECT_EQ(draws[0]->triangles_range->count, 12u);
    const auto v = t.vertices_of(*draws[0]);
    EXPECT_EQ(v[0], (renderer::Vertex{100, 0, 0, 0}));
    EXPECT_EQ(v[1], (renderer::Vertex{110, 20, 0.5f, 0.25f}));
    EXPECT_EQ(v[2], (renderer::Vertex{110, 0, 0.5f, 0}));
    EXPECT_EQ(v[4], (renderer::Vertex{100, 20, 0, 0.25f}));
    const auto &params = std::get<kind::Triangles>(draws[0]->kind).params;
    // The paint's alpha is multiplied by the global alpha: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(params.inner_col[3], 0.4f);
}

TEST(GlyphAtlasFailures, FailedColourUploadEndsTheCall) {
    TextCanvas t;
    const FontId emoji = *t.canvas.add_font_mem(text_test::noto_color_emoji());
    // Only uploads fail, so the texture can be created and the error arises later, while the
    // glyph's pixels are being written.
    t.canvas.renderer().fail_uploads(true);
    auto r = t.canvas.fill_text(0, 50, grinning_face(), paint::TextSettings::create({emoji}, 24),
                                paint::Paint::color(color::Color::white()));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(t.count(triangles), 0u);
    EXPECT_EQ(t.canvas.state_count(), 1u);
    EXPECT_EQ(t.canvas.render_target(), RenderTarget::screen());
    // Nothing was stored for the glyph: it is tried again once uploads work.
    t.canvas.renderer().fail_uploads(false);
    EXPECT_TRUE(t.canvas.fill_text(0, 50, grinning_face(), paint::TextSettings::create({emoji}, 24),
                                   paint::Paint::color(color::Color::white())));
    // Exactly one draw in the whole recording, which comes from the second call, since the failed
    // one recorded none.
    EXPECT_EQ(t.count(triangles), 1u);
}

TEST(CanvasText, MovingTheCanvasKeepsFontsAndAtlas) {
    TextCanvas t;
    ASSERT_TRUE(
        t.canvas.fill_text(0, 50, "Moved", t.settings(20), paint::Paint::color(color::Color::white())));
    const std::size_t glyphs = t.canvas.glyph_atlas().rendered_count();
    // From here on only the moved canvas may be used; the font id in the fixture is a plain key
    // and stays good for it.
    RecordingCanvas moved = std::move(t.canvas);
    EXPECT_EQ(moved.text_context().borrow().font_count(), 1u);
    EXPECT_EQ(moved.glyph_atlas().rendered_count(), glyphs);
    // Measuring with the old id shows that the fonts moved along under the same ids.
    EXPECT_TRUE(moved.measure_text(0, 0, "Moved", paint::TextSettings::create({t.light}, 20)).has_value());
}
