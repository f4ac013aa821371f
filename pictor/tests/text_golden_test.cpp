// Golden images of text drawn through the canvas and replayed on the CPU: both UI fonts at several sizes
// and transforms, mixed directions, fallback, the large-text threshold, colour glyphs and wrapped paragraphs.
// Set ZOOMFRAY_UPDATE_GOLDEN=1 to rewrite the files after looking at the new output (written to the scratch
// directory on every run).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include <pictor/text/context.hpp>
#include <pictor/text/textlayout.hpp>

#include "text_fixture.hpp"
#include "text_png.hpp"
#include "text_raster.hpp"

using namespace pictor;
using pictor::text::FontId;
using GoldenCanvas = text_test::Replay::Canvas;

namespace {

GoldenCanvas make(std::uint32_t w, std::uint32_t h) {
    GoldenCanvas canvas{renderer::recording::RecordingRenderer{}};
    canvas.set_size(w, h, 1.0f);
    return canvas;
}

// Colour goes out as the target holds it, premultiplied, without dividing by alpha. Each channel
// is clamped to 0..1 and rounded to the nearest step, so 0.5 becomes lround(127.5) = 128.
text_test::Rgba8 to_rgba8(const text_test::Target &t) {
    text_test::Rgba8 out{t.width, t.height, std::vector<std::uint8_t>(t.width * t.height * 4)};
    for (std::size_t i = 0; i < t.px.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            out.bytes[i * 4 + c] =
                static_cast<std::uint8_t>(std::lround(std::clamp(t.px[i][c], 0.0f, 1.0f) * 255.0f));
        }
    }
    return out;
}

// Flushes, replays and compares with tests/golden/NAME.png.
void expect_golden(GoldenCanvas &canvas, const std::string &name) {
    text_test::Replay replay;
    // Has to come before the flush. An image that is gone by the time run() asks for it would be
    // taken as an empty texture, and its glyphs would be missing from the picture.
    replay.preload(canvas);
    (void)canvas.flush_to_output({canvas.width(), canvas.height()});
    // The background is opaque, so its premultiplied and plain forms are the same; it ends up as
    // the bytes 20, 15, 36, 255.
    const text_test::Rgba8 actual = to_rgba8(replay.run(canvas, {0.08f, 0.06f, 0.14f, 1.0f}));
    const auto scratch = testkit::scratch_dir("text_golden_" + name);
    // Written before any comparison, so a failing run still leaves its picture behind. A failed
    // ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(text_test::write_png(scratch / (name + ".png"), actual));
    const auto golden = testkit::source_dir() / "pictor/tests/golden" / (name + ".png");
    // Only the presence of the variable counts, so setting it to 0 rewrites the file as well. The
    // comparison below still runs in that case, against the file just written, and so checks the
    // round trip through the PNG code.
    if (std::getenv("ZOOMFRAY_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(text_test::write_png(golden, actual));
    }
    const auto expected = text_test::read_png(golden);
    ASSERT_TRUE(expected.has_value()) << "missing golden " << golden;
    // The sizes must match before the loop below, which indexes the expected bytes with positions
    // taken from the actual image.
    ASSERT_EQ(expected->width, actual.width);
    ASSERT_EQ(expected->height, actual.height);
    // Counts bytes, not pixels: one pixel that differs in red, green and blue adds 3. There is no
    // tolerance, so a change of a single step in one channel fails the test.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < actual.bytes.size(); ++i) {
        differing += expected->bytes[i] != actual.bytes[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << name << ": compare " << (scratch / (name + ".png")) << " with " << golden;
}

paint::Paint colour(float r, float g, float b) {
    return paint::Paint::color(color::Color::rgb(r, g, b));
}

// Greedy wrapping at the words of the line-break rules; spaces at a line end are dropped.
std::vector<std::string> wrap(GoldenCanvas &canvas, const std::string &text,
                              const paint::TextSettings &settings, float width) {
    // The segments join up without gaps, so appending them one by one rebuilds the text. The
    // settings must name a usable font, because the result of measure_text is dereferenced
    // unchecked.
    std::vector<std::string> lines;
    std::string line;
    for (const auto &[start, end] : text::textlayout::break_segments(text)) {
        const std::string word = text.substr(start, end - start);
        const std::string candidate = line + word;
        // The width is measured without trailing spaces, so a space that would stick out past the
        // edge does not cause a break by itself.
        std::string trimmed = candidate;
        while (!trimmed.empty() && trimmed.back() == ' ') {
            trimmed.pop_back();
        }
        // The check for an empty line lets a word wider than the limit stand on a line of its own;
        // without it an empty line would be pushed before that word.
        if (!line.empty() && canvas.measure_text(0, 0, trimmed, settings)->width > width) {
            while (!line.empty() && line.back() == ' ') {
                line.pop_back();
            }
            lines.push_back(line);
            // A single space gets here only when the line before it is already too wide, as its
            // trimmed width is that line's own. It is dropped so that the next line doesn't begin
            // with a space.
            line = word == " " ? "" : word;
        } else {
            line = candidate;
        }
    }
    // The last line is kept as built, so spaces at the very end of the text stay on it. Empty text
    // has no segments and gives no lines.
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(TextGolden, LatinInBothUiFontsScaledRotatedSkewed) {
    GoldenCanvas canvas = make(640, 360);
    const FontId light = *canvas.add_font_mem(text_test::rubik_light());
    const FontId bold = *canvas.add_font_mem(text_test::rubik_extra_bold());
    float y = 30;
    for (const float size : {12.0f, 18.0f, 28.0f}) {
        ASSERT_TRUE(canvas.fill_text(12, y, "Zoomfray: dash & flip!",
                                     paint::TextSettings::create({light}, size), colour(1, 1, 1)));
        ASSERT_TRUE(canvas.fill_text(380, y, "READY? FIGHT!", paint::TextSettings::create({bold}, size),
                                     colour(1, 0.8f, 0.3f)));
        // Each step is the size just drawn plus 14, which puts the rows at 30, 56 and 88.
        y += size + 14;
    }
    // Each transform sits between save and restore, so the next block starts again from the
    // untransformed canvas.
    canvas.save();
    canvas.translate(20, 200);
    canvas.scale(2, 2);
    ASSERT_TRUE(
        canvas.fill_text(0, 0, "Scaled x2", paint::TextSettings::create({bold}, 14), colour(0.5f, 0.8f, 1)));
    canvas.restore();
    canvas.save();
    canvas.translate(330, 170);
    // An eighth of pi is 22.5 degrees, so the glyph quads are no longer aligned with the pixel
    // grid.
    canvas.rotate(std::numbers::pi_v<float> / 8);
    ASSERT_TRUE(canvas.fill_text(0, 0, "Rotated a little", paint::TextSettings::create({light}, 20),
                                 colour(0.6f, 1, 0.6f)));
    canvas.restore();
    canvas.save();
    canvas.translate(40, 300);
    canvas.skew_x(-0.25f);
    ASSERT_TRUE(canvas.fill_text(0, 0, "SKEWED LIKE THE PANELS", paint::TextSettings::create({bold}, 26),
                                 colour(1, 0.4f, 0.5f)));
    canvas.restore();
    expect_golden(canvas, "latin_ui_fonts");
}

TEST(TextGolden, MixedDirectionsAndFallback) {
    GoldenCanvas canvas = make(480, 160);
    const FontId light = *canvas.add_font_mem(text_test::rubik_light());
    // Registered but not listed in the Rubik settings below: fallback also searches registered
    // fonts that the settings don't name.
    const FontId dejavu = *canvas.add_font_mem(text_test::dejavu_sans());
    // English and Hebrew in one line, DejaVu Sans.
    ASSERT_TRUE(canvas.fill_text(
        16, 40, "Score \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D 123 end",
        paint::TextSettings::create({dejavu}, 22), colour(1, 1, 1)));
    // Rubik has no snowman or check mark: those words fall back to DejaVu.
    ASSERT_TRUE(canvas.fill_text(16, 90, "Snow \xE2\x98\x83 done \xE2\x9C\x93",
                                 paint::TextSettings::create({light}, 26), colour(0.7f, 0.9f, 1)));
    auto centred = paint::TextSettings::create({light}, 18);
    // The anchor x of 240 is half the canvas width of 480, so the centred line sits in the middle
    // of the picture.
    centred.align = paint::Align::Center;
    centred.baseline = paint::Baseline::Top;
    ASSERT_TRUE(canvas.fill_text(240, 120, "centred, top baseline", centred, colour(1, 0.9f, 0.5f)));
    expect_golden(canvas, "bidi_fallback");
}

// The pairs 92/93 and 60/120 put sizes close to the threshold and far from it into one picture.
// The replay handles both textured glyph quads and filled shapes, so a size shows up whichever way
// it is drawn.
TEST(TextGolden, SizesAroundTheLargeTextThreshold) {
    GoldenCanvas canvas = make(640, 240);
    const FontId bold = *canvas.add_font_mem(text_test::rubik_extra_bold());
    ASSERT_TRUE(canvas.fill_text(10, 110, "Ag92", paint::TextSettings::create({bold}, 92), colour(1, 1, 1)));
    ASSERT_TRUE(
        canvas.fill_text(320, 110, "Ag93", paint::TextSettings::create({bold}, 93), colour(1, 0.7f, 0.2f)));
    ASSERT_TRUE(
        canvas.fill_text(10, 220, "Ag", paint::TextSettings::create({bold}, 60), colour(0.6f, 0.8f, 1)));
    ASSERT_TRUE(
        canvas.fill_text(160, 220, "Ag", paint::TextSettings::create({bold}, 120), colour(0.6f, 1, 0.6f)));
    expect_golden(canvas, "large_text_threshold");
}

TEST(TextGolden, ColourBitmapGlyphs) {
    GoldenCanvas canvas = make(360, 120);
    const FontId light = *canvas.add_font_mem(text_test::rubik_light());
    const FontId emoji = *canvas.add_font_mem(text_test::noto_color_emoji());
    // Rubik is listed first and supplies the letters, the emoji font the pictures. The paint
    // colour does not tint those, because the replay scales colour texels by the paint's alpha
    // alone.
    ASSERT_TRUE(canvas.fill_text(10, 50, "Win \xF0\x9F\x98\x80 \xF0\x9F\x8F\x86",
                                 paint::TextSettings::create({light, emoji}, 32), colour(1, 1, 1)));
    ASSERT_TRUE(canvas.fill_text(200, 105, "\xF0\x9F\x94\xA5", paint::TextSettings::create({emoji}, 100),
                                 colour(1, 1, 1)));
    expect_golden(canvas, "colour_glyphs");
}

TEST(TextGolden, WrappedParagraphs) {
    GoldenCanvas canvas = make(420, 260);
    const FontId light = *canvas.add_font_mem(text_test::rubik_light());
    const auto settings = paint::TextSettings::create({light}, 16);
    const std::string text =
        "Race through the campaign levels against par times for gold, silver and bronze medals; "
        "some levels hold enemies and a boss. Wall-runs, air-dashes and wave-dashes keep the pace up.";
    const auto narrow = wrap(canvas, text, settings, 180);
    // The left column starts at 10 and may reach 190; the right one ends at 410 and, wrapped at
    // 190, may reach back to 220. That leaves 30 units between them.
    const auto wide = wrap(canvas, text, settings, 200 - 10);
    // Makes sure that the text really wrapped, since the width check below would say little about
    // one or two lines.
    ASSERT_GT(narrow.size(), 4u);
    float y = 24;
    for (const auto &line : narrow) {
        // Half a unit of slack on the wrap width. The bound also relies on no single word being
        // wider than 180, as wrap() lets such a word stand.
        EXPECT_LE(canvas.measure_text(0, 0, line, settings)->width, 180.5f) << line;
        ASSERT_TRUE(canvas.fill_text(10, y, line, settings, colour(1, 1, 1)));
        // With rows every 20 units from 24 on, the canvas height of 260 has room for twelve lines,
        // the last at 244.
        y += 20;
    }
    auto right = paint::TextSettings::create({light}, 16);
    right.align = paint::Align::Right;
    y = 24;
    for (const auto &line : wide) {
        ASSERT_TRUE(canvas.fill_text(410, y, line, right, colour(1, 0.85f, 0.6f)));
        y += 20;
    }
    expect_golden(canvas, "wrapped_paragraphs");
}
