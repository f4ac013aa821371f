// Fonts, words, bidi runs, fallback, layout metrics and the shaping caches.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include <pictor/text/context.hpp>
#include <pictor/text/font.hpp>
#include <pictor/text/textlayout.hpp>

#include "text_fixture.hpp"

using namespace pictor;
using pictor::text::FontId;
using pictor::text::TextContextImpl;
using pictor::text::textlayout::break_segments;
using pictor::text::textlayout::shape;
using pictor::text::textlayout::ShapingId;
using Segments = std::vector<std::pair<std::size_t, std::size_t>>;

namespace {

// One context with two fonts, of which settings() lists only the first. DejaVu is therefore
// reached through fallback, or by a test that names it.
struct Fonts {
    TextContextImpl context;
    FontId light;
    FontId dejavu;

    Fonts() {
        // The order of registration matters to the tests: a character that no font has is given to
        // the first font registered, which is this one.
        light = *context.add_font_mem(text_test::rubik_light());
        dejavu = *context.add_font_mem(text_test::dejavu_sans());
    }
    paint::TextSettings settings(float size = 20.0f) const {
        return paint::TextSettings::create({light}, size);
    }
};

std::string snowman() {
    return "\xE2\x98\x83"; // U+2603, in DejaVu Sans but not in Rubik
}

} // namespace

TEST(FontRegistry, UnreadableBytesRegisterNothing) {
    TextContextImpl context;
    const std::vector<std::uint8_t> rubik = text_test::rubik_light();
    // A fixed seed makes the noise the same in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::vector<std::uint8_t>> bad{
        {}, {0, 1, 0, 0}, std::vector<std::uint8_t>(rubik.begin(), rubik.begin() + 12)};
    for (int i = 0; i < 8; ++i) {
        // Lengths run from 64 to 743 in steps of 97, so the noise blocks differ in size as well as
        // content.
        std::vector<std::uint8_t> noise(64 + 97 * i);
        for (auto &b : noise) {
            b = static_cast<std::uint8_t>(random());
        }
        bad.push_back(noise);
    }
    for (const auto &bytes : bad) {
        auto id = context.add_font_mem(bytes);
        ASSERT_FALSE(id.has_value());
        EXPECT_EQ(id.error(), error::ErrorKind::FontUnreadable);
        EXPECT_EQ(fmt::format("{}", id.error()), "canvas error");
    }
    EXPECT_EQ(context.font_count(), 0u);
    // The bytes are those of a good font, but the file has no face with index 3; that must fail
    // without leaving an entry behind.
    auto out_of_range = context.add_font_mem_with_index(rubik, 3);
    EXPECT_FALSE(out_of_range.has_value());
    EXPECT_EQ(context.font_count(), 0u);
    // Truncated fonts either parse or fail; shaping with whatever parsed never crashes.
    for (std::size_t cut : {rubik.size() / 2, rubik.size() / 8, std::size_t{2048}}) {
        // These bytes begin with a valid header, so they get further into the parser than noise
        // does. No outcome is asserted; the test passes as long as nothing crashes.
        std::vector<std::uint8_t> truncated(rubik.begin(), rubik.begin() + static_cast<std::ptrdiff_t>(cut));
        if (auto id = context.add_font_mem(truncated)) {
            (void)shape(0, 0, context, paint::TextSettings::create({*id}, 16), "Truncated");
        }
    }
}

TEST(FontRegistry, MetricsAndIds) {
    Fonts f;
    const text::font::Font *light = f.context.font(f.light);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->units_per_em(), 1000);
    EXPECT_EQ(light->metrics().ascender, 935.0f);
    EXPECT_EQ(light->metrics().descender, -250.0f);
    EXPECT_EQ(light->metrics().height, 1185.0f);
    // Scaling multiplies by size over units per em: 935 × 20 / 1000 = 18.7 and −250 × 20 / 1000 =
    // −5.
    const auto scaled = light->metrics().scaled(20.0f, 1000);
    EXPECT_FLOAT_EQ(scaled.ascender, 18.7f);
    EXPECT_FLOAT_EQ(scaled.descender, -5.0f);
    EXPECT_NE(f.light, f.dejavu);
    EXPECT_EQ(f.context.font(FontId{7, 1}), nullptr);
    // The index is right but the version is not, so the lookup must compare both parts of the id.
    EXPECT_EQ(f.context.font(FontId{f.light.index, f.light.version + 1}), nullptr);
    // The registration copied the bytes.
    EXPECT_EQ(light->data().size(), text_test::rubik_light().size());
}

TEST(FontVariationAxes, WeightAxisOfTheVariableFixture) {
    TextContextImpl context;
    const FontId id = *context.add_font_mem(text_test::rubik_variable());
    const text::font::Font &font = *context.font(id);
    const auto axes = font.variation_axes();
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(axes[0].tag, paint::tag("wght"));
    EXPECT_EQ(axes[0].minimum, 300.0f);
    EXPECT_EQ(axes[0].default_value, 300.0f);
    EXPECT_EQ(axes[0].maximum, 900.0f);

    // The normalized values are 2.14 fixed point: 16384 stands for 1.0, the axis maximum, and 0
    // for the default. A weight of 2000 is first held to the maximum of 900. With the default
    // equal to the minimum, no negative values arise.
    struct Case {
        float weight;
        std::int16_t normalized;
    };
    // 600 goes through the font's axis map (avar), not the straight line (8192).
    for (const Case c : {Case{300, 0}, Case{900, 16384}, Case{600, 8397}, Case{2000, 16384}}) {
        paint::FontVariations v;
        v.set(paint::tag("wght"), c.weight);
        EXPECT_EQ(font.normalize_variations(v), std::vector<std::int16_t>{c.normalized}) << c.weight;
        EXPECT_EQ(text::normalize_variations(context, id, v), std::vector<std::int16_t>{c.normalized});
    }
    // Without any axis set the result is empty, not a list of default coordinates. An unknown font
    // below gives an empty list as well and no error.
    EXPECT_TRUE(text::normalize_variations(context, id, paint::FontVariations{}).empty());
    paint::FontVariations heavy;
    heavy.set(paint::tag("wght"), 900);
    EXPECT_TRUE(text::normalize_variations(context, FontId{9, 1}, heavy).empty());

    // Outlines follow the coordinates the face is set to, and are cached per coordinate set.
    const std::vector<std::int16_t> light_coords{0};
    const std::vector<std::int16_t> black_coords{16384};
    const text::font::Glyph *light =
        font.glyph(font.face_ref_with_normalized_coords(light_coords), 36, light_coords);
    const text::font::Glyph *black =
        font.glyph(font.face_ref_with_normalized_coords(black_coords), 36, black_coords);
    ASSERT_NE(light, nullptr);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(light->metrics.width, 531.0f);
    EXPECT_EQ(black->metrics.width, 671.0f);
    // Comparing pointers shows that the stored outline itself is returned, and that loading
    // another coordinate set in between neither replaced nor moved it.
    EXPECT_EQ(font.glyph(font.face_ref_with_normalized_coords(light_coords), 36, light_coords), light);

    // Shaping with the weight set widens the text.
    auto settings = paint::TextSettings::create({id}, 100);
    const float regular = shape(0, 0, context, settings, "Zoomfray")->width;
    // Text, font and size stay the same as in the first call, so the old width would come back if
    // the shaping caches left the variations out of their keys.
    settings.font_variations.set(paint::tag("wght"), 900);
    const float bold = shape(0, 0, context, settings, "Zoomfray")->width;
    EXPECT_GT(bold, regular + 10.0f);
}

TEST(WordSplitting, BreakOpportunitiesAndWhiteSpaceChanges) {
    // Words are half-open byte ranges, each starting where the one before it ends. A run of spaces
    // is one segment of its own, a hyphen stays with the word before it, and two letters of two
    // bytes each make a segment of length 4.
    struct Case {
        std::string text;
        Segments words;
    };
    const std::vector<Case> cases{
        {"Hello world", {{0, 5}, {5, 6}, {6, 11}}},
        {"a  b", {{0, 1}, {1, 3}, {3, 4}}},
        {"foo-bar", {{0, 4}, {4, 7}}},
        {" lead", {{0, 1}, {1, 5}}},
        {"one\ttwo", {{0, 3}, {3, 4}, {4, 7}}},
        {"", {}},
        {"\xC3\xA4\xC3\xB6 x", {{0, 4}, {4, 5}, {5, 6}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(break_segments(c.text), c.words) << c.text;
    }
    // Invalid UTF-8 is split like any other text, never past its end.
    const std::string broken = "ab\xFF\xFE cd\xE2\x98";
    const Segments words = break_segments(broken);
    ASSERT_FALSE(words.empty());
    // Starting at 0 and ending at the last byte shows that the bad bytes, including the cut-off
    // sequence at the end, are not left out.
    EXPECT_EQ(words.front().first, 0u);
    EXPECT_EQ(words.back().second, broken.size());
}

TEST(Shaping, HelloWorldCountsTheSpace) {
    Fonts f;
    const auto settings = f.settings();
    auto metrics = shape(0, 0, f.context, settings, "Hello world");
    ASSERT_TRUE(metrics.has_value());
    ASSERT_EQ(metrics->glyphs.size(), 11u);
    // Without letter spacing the width is the plain sum of the advances, the space included.
    float advances = 0;
    for (const auto &g : metrics->glyphs) {
        advances += g.advance_x;
        EXPECT_EQ(g.font_id, f.light);
    }
    EXPECT_FLOAT_EQ(metrics->width, advances);
    EXPECT_GT(metrics->glyphs[5].advance_x, 0.0f);
    EXPECT_EQ(metrics->glyphs[5].character, U' ');
    EXPECT_EQ(metrics->glyphs[5].width, 0.0f); // no outline
    EXPECT_EQ(metrics->glyphs[6].byte_index, 6u);
    EXPECT_EQ(metrics->final_byte_index, 11u);
    // Positions follow the advances.
    EXPECT_FLOAT_EQ(metrics->glyphs[1].x, metrics->glyphs[0].advance_x + metrics->glyphs[1].offset_x);
}

TEST(Shaping, OnlyTheFirstParagraph) {
    Fonts f;
    const auto settings = f.settings();
    auto both = shape(0, 0, f.context, settings, "ab\ncd");
    auto first = shape(0, 0, f.context, settings, "ab\n");
    ASSERT_TRUE(both && first);
    // The line break itself counts as a glyph, so "ab" and the break make three. The final byte
    // index of 3 is where the next paragraph starts, so a caller can carry on from there.
    EXPECT_EQ(both->glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(both->width, first->width);
    EXPECT_EQ(both->final_byte_index, 3u);
}

TEST(Shaping, RightToLeftRunsInVisualOrder) {
    Fonts f;
    auto settings = paint::TextSettings::create({f.dejavu}, 20);
    // "abc ", then two Hebrew words, then " 123".
    const std::string text = "abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D 123";
    auto metrics = shape(0, 0, f.context, settings, text);
    ASSERT_TRUE(metrics.has_value());
    // Byte positions in the text: "abc " takes 0 to 3, the first Hebrew word 4 to 11 at two bytes
    // a letter, a space 12, the second word 13 to 20, a space 21 and the digits 22 to 24.
    std::vector<std::size_t> bytes;
    for (const auto &g : metrics->glyphs) {
        bytes.push_back(g.byte_index);
    }
    // Visual order: "abc ", then the right-to-left part reversed as a whole: the number (kept left to right),
    // the space before it, the second word, the space, the first word. Inside a word the shaper's order
    // holds.
    EXPECT_EQ(bytes, (std::vector<std::size_t>{0, 1, 2, 3, 22, 23, 24, 21, 19, 17, 15, 13, 12, 10, 8, 6, 4}));
    // The glyph list is in visual order, so x must grow from one glyph to the next even where the
    // byte positions fall.
    for (std::size_t i = 1; i < metrics->glyphs.size(); ++i) {
        EXPECT_GT(metrics->glyphs[i].x, metrics->glyphs[i - 1].x) << i;
    }
}

TEST(Shaping, FallbackThroughListedThenRegisteredFonts) {
    Fonts f;
    // The order of registration is now light, DejaVu, bold, which differs from the listed order of
    // bold, light. The two searches can thus be told apart.
    const FontId bold = *f.context.add_font_mem(text_test::rubik_extra_bold());
    // Listed: bold, light. The snowman is in neither; DejaVu (registered, unlisted) has it.
    auto settings = paint::TextSettings::create({bold, f.light}, 20);
    auto metrics = shape(0, 0, f.context, settings, "A " + snowman());
    ASSERT_TRUE(metrics.has_value());
    ASSERT_EQ(metrics->glyphs.size(), 3u);
    EXPECT_EQ(metrics->glyphs[0].font_id, bold);
    EXPECT_EQ(metrics->glyphs[2].font_id, f.dejavu);
    EXPECT_NE(metrics->glyphs[2].glyph_index, 0);
    // A character no font has: the first registered font, with its missing glyph.
    auto missing = shape(0, 0, f.context, settings, "\xF4\x8F\xBF\xBD"); // U+10FFFD
    ASSERT_TRUE(missing.has_value());
    ASSERT_EQ(missing->glyphs.size(), 1u);
    // Not bold, although the settings list it first: the last resort goes by order of
    // registration.
    EXPECT_EQ(missing->glyphs[0].font_id, f.light);
    EXPECT_EQ(missing->glyphs[0].glyph_index, 0);
    // Ids that name no font are skipped; the list ends at the first empty entry.
    settings.font_ids = {};
    settings.font_ids[0] = FontId{40, 1};
    // Entry 1 stays empty, so the list ends before bold is reached and the letter comes from the
    // first registered font. A search that went on past the gap would answer bold.
    settings.font_ids[2] = bold;
    auto skipped = shape(0, 0, f.context, settings, "A");
    EXPECT_EQ(skipped->glyphs[0].font_id, f.light);
}

TEST(Shaping, ExtraGlyphsOfOneCharacterAreKept) {
    Fonts f;
    // Rubik draws U+013F (L with middle dot) as two glyphs.
    auto metrics = shape(0, 0, f.context, f.settings(), "\xC4\xBF");
    ASSERT_TRUE(metrics.has_value());
    // Both glyphs name the same character, and both advances count towards the width; keeping one
    // glyph per character would lose the dot.
    ASSERT_EQ(metrics->glyphs.size(), 2u);
    EXPECT_EQ(metrics->glyphs[0].character, U'\u013F');
    EXPECT_EQ(metrics->glyphs[1].character, U'\u013F');
    EXPECT_FLOAT_EQ(metrics->width, metrics->glyphs[0].advance_x + metrics->glyphs[1].advance_x);
}

TEST(Shaping, NoFontIsAnErrorEvenForEmptyText) {
    TextContextImpl context;
    const auto settings = paint::TextSettings::create({}, 20);
    // The empty string is included because the missing font has to be noticed before any shortcut
    // for text without glyphs.
    for (const char *t : {"", "abc"}) {
        auto r = shape(0, 0, context, settings, t);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), error::ErrorKind::FontNotFound);
    }
}

TEST(Layout, EmptyTextAndAlignment) {
    Fonts f;
    auto settings = f.settings();
    settings.align = paint::Align::Center;
    auto empty = shape(10, 20, f.context, settings, "");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->glyphs.empty());
    // Centring moves x by half the width, which is zero here, so the given position comes back
    // unchanged.
    EXPECT_EQ(empty->x, 10.0f);
    EXPECT_EQ(empty->y, 20.0f);
    EXPECT_EQ(empty->width, 0.0f);
    EXPECT_EQ(empty->height, 0.0f);

    // Measured with the default alignment; the cases below take their expected x from it, as 100
    // minus nothing, half or all of the width.
    const float width = shape(0, 0, f.context, f.settings(), "Menu")->width;
    struct Case {
        paint::Align align;
        float x;
    };
    for (const Case c : {Case{paint::Align::Left, 100.0f}, Case{paint::Align::Center, 100.0f - width / 2},
                         Case{paint::Align::Right, 100.0f - width}}) {
        settings.align = c.align;
        auto m = shape(100, 0, f.context, settings, "Menu");
        EXPECT_FLOAT_EQ(m->x, c.x);
        EXPECT_FLOAT_EQ(m->glyphs[0].x, c.x + m->glyphs[0].offset_x);
    }
}

TEST(Layout, BaselinesMoveTheGlyphsToRoundedRows) {
    Fonts f;
    // Rubik Light at 20: ascender 18.7, descender −5.
    struct Case {
        paint::Baseline baseline;
        // The given y is shifted by the metrics, then rounded. Top: 50.3 + 18.7 = 69. Middle: 50.3
        // + (18.7 − 5) / 2 = 57.15, so 57. Bottom: 50.3 − 5 = 45.3, so 45. Alphabetic: 50.3, so
        // 50.
        float glyph_y;
    };
    for (const Case c : {Case{paint::Baseline::Alphabetic, 50.0f}, Case{paint::Baseline::Top, 69.0f},
                         Case{paint::Baseline::Middle, 57.0f}, Case{paint::Baseline::Bottom, 45.0f}}) {
        auto settings = f.settings();
        settings.baseline = c.baseline;
        auto m = shape(0, 50.3f, f.context, settings, "Hx");
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->glyphs[0].y, c.glyph_y) << static_cast<int>(c.baseline);
        // y is the smallest of the given y and the glyph rows; height reaches the lowest glyph bottom.
        const float top = std::min(50.3f, c.glyph_y);
        EXPECT_FLOAT_EQ(m->y, top);
        // Starts from the given y, so the expected height reaches at least down to it even when
        // the glyphs all end higher up.
        float bottom = 50.3f;
        for (const auto &g : m->glyphs) {
            bottom = std::max(bottom, g.y + g.height);
        }
        EXPECT_FLOAT_EQ(m->height, bottom - top);
    }
}

TEST(ShapingCache, SizeKeyTruncatesTenths) {
    using pictor::text::textlayout::size_key;
    EXPECT_EQ(size_key(12.31f), 123u);
    EXPECT_EQ(size_key(12.39f), 123u);
    EXPECT_EQ(size_key(12.4f), 124u);
    // Converting a negative, NaN or too large float to an unsigned integer is undefined in C++, so
    // such sizes need defined results: 0 for the first two and the largest 32-bit value for the
    // last.
    EXPECT_EQ(size_key(-3.0f), 0u);
    EXPECT_EQ(size_key(std::nanf("")), 0u);
    EXPECT_EQ(size_key(1e30f), 4294967295u);
    Fonts f;
    (void)shape(0, 0, f.context, f.settings(12.31f), "Shared");
    (void)shape(0, 0, f.context, f.settings(12.39f), "Shared");
    // 12.31 and 12.39 both give the key 123 and share one entry; 12.4 gives 124 and needs a
    // second.
    EXPECT_EQ(f.context.shaping_run_cache().size(), 1u);
    (void)shape(0, 0, f.context, f.settings(12.4f), "Shared");
    EXPECT_EQ(f.context.shaping_run_cache().size(), 2u);
}

TEST(ShapingCache, KeysHoldTextDirectionAndSpacing) {
    // Making a key needs no context, so the id does not have to belong to a registered font.
    const auto settings = paint::TextSettings::create({FontId{0, 1}}, 10);
    ShapingId a = ShapingId::make("abc", settings, text::textlayout::Direction::LeftToRight);
    ShapingId b = a;
    b.text = "xyz"; // a text whose hash collided would still be another key
    EXPECT_NE(a, b);
    EXPECT_NE(a, ShapingId::make("abc", settings, text::textlayout::Direction::RightToLeft));
    auto spaced = settings;
    spaced.letter_spacing = 2;
    EXPECT_NE(a, ShapingId::make("abc", spaced, text::textlayout::Direction::LeftToRight));

    Fonts f;
    auto plain = f.settings();
    const float narrow = shape(0, 0, f.context, plain, "Spacing")->width;
    plain.letter_spacing = 3;
    auto wide = shape(0, 0, f.context, plain, "Spacing");
    // The spacing of 3 follows each of the seven letters, the last one included, which adds 21 to
    // the width.
    EXPECT_FLOAT_EQ(wide->width, narrow + 7 * 3);
    // The spacing shows in the positions only; advance_x remains the glyph's own advance.
    EXPECT_FLOAT_EQ(wide->glyphs[1].x - wide->glyphs[0].x, wide->glyphs[0].advance_x + 3);
}

TEST(ShapingCache, HitsReuseAndAddingAFontClearsBoth) {
    TextContextImpl context;
    const FontId light = *context.add_font_mem(text_test::rubik_light());
    const auto settings = paint::TextSettings::create({light}, 20);
    const std::string text = "Snow " + snowman();
    auto before = shape(0, 0, context, settings, text);
    EXPECT_EQ(context.shaping_run_cache().size(), 1u);
    // The three words are "Snow", the space and the snowman, while the whole string is a single
    // run.
    EXPECT_EQ(context.shaped_words_cache().size(), 3u);
    EXPECT_EQ(before->glyphs.back().glyph_index, 0); // Rubik lacks it
    (void)shape(5, 5, context, settings, text);
    // A different position gives no new entry, since x and y are not part of the key.
    EXPECT_EQ(context.shaping_run_cache().size(), 1u);
    // Words are shared between strings.
    (void)shape(0, 0, context, settings, "Snow");
    EXPECT_EQ(context.shaped_words_cache().size(), 3u);

    const FontId dejavu = *context.add_font_mem(text_test::dejavu_sans());
    // The stored run holds the missing glyph for the snowman. If it outlived the registration, the
    // new font would never be asked for that character.
    EXPECT_EQ(context.shaping_run_cache().size(), 0u);
    EXPECT_EQ(context.shaped_words_cache().size(), 0u);
    auto after = shape(0, 0, context, settings, text);
    EXPECT_EQ(after->glyphs.back().font_id, dejavu);
    EXPECT_NE(after->glyphs.back().glyph_index, 0);
    // A failed registration clears them too.
    EXPECT_FALSE(context.add_font_mem(std::vector<std::uint8_t>{1, 2, 3}).has_value());
    // The shaping just above had filled the cache again, so the zero here comes from the failed
    // call.
    EXPECT_EQ(context.shaping_run_cache().size(), 0u);
}

TEST(ShapingCache, EvictionAtCapacity) {
    TextContextImpl context;
    const FontId light = *context.add_font_mem(text_test::rubik_light());
    const auto settings = paint::TextSettings::create({light}, 12);
    // Five more strings than the caches hold. Each number is a single word, so both caches fill at
    // the same pace and lose "0" to "4".
    for (int i = 0; i < 1005; ++i) {
        (void)shape(0, 0, context, settings, std::to_string(i));
    }
    EXPECT_EQ(context.shaping_run_cache().size(), 1000u);
    EXPECT_EQ(context.shaped_words_cache().size(), 1000u);
    // Digits alone have no strong direction, so their runs are stored under None; a key with
    // another direction would not be found. Looking with contains() leaves the order of use alone.
    EXPECT_FALSE(context.shaping_run_cache().contains(
        ShapingId::make("0", settings, text::textlayout::Direction::None)));
    EXPECT_TRUE(context.shaping_run_cache().contains(
        ShapingId::make("1004", settings, text::textlayout::Direction::None)));
}

TEST(Shaping, BrokenAndRandomUtf8StaysInBounds) {
    Fonts f;
    std::mt19937 random(11);
    // In order: a byte that never occurs in UTF-8, a two-byte and a three-byte sequence cut short,
    // a code point above U+10FFFF, an encoded surrogate, and three NUL characters that must not
    // end the text early.
    std::vector<std::string> texts{
        "\xFF", "ab\xC3", "\xE2\x98", "\xF4\x90\x80\x80x", "\xED\xA0\x80 y", std::string(3, '\0')};
    for (int i = 0; i < 40; ++i) {
        // Lengths run from 0 to 23, so empty strings can occur too; the spaces are replaced by
        // random bytes below.
        std::string t(static_cast<std::size_t>(random() % 24), ' ');
        for (char &c : t) {
            c = static_cast<char>(random());
        }
        texts.push_back(t);
    }
    for (const std::string &t : texts) {
        auto m = shape(0, 0, f.context, f.settings(), t);
        ASSERT_TRUE(m.has_value());
        // Broken input is still shaped, not refused, but no reported position may lie outside the
        // string, since callers use these indices to cut it.
        EXPECT_LE(m->final_byte_index, t.size());
        for (const auto &g : m->glyphs) {
            EXPECT_LT(g.byte_index, std::max<std::size_t>(t.size(), 1));
            EXPECT_TRUE(std::isfinite(g.x) && std::isfinite(g.y));
        }
    }
}
