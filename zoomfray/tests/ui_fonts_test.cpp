// The built-in UI fonts: stored whole in the program, registered once.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include <pictor/canvas.hpp>
#include <pictor/renderer/recording.hpp>
#include <pictor/text/context.hpp>
#include <testkit/paths.hpp>
#include <zoomfray/ui/fonts.hpp>

using zoomfray::ui::Ui;
using RecordingCanvas = pictor::CanvasWith<pictor::renderer::recording::RecordingRenderer>;

namespace {

// Reads one font file of the source tree as raw bytes. A file that does not open gives an empty
// vector, not an error, so a wrong path shows up as a failed comparison in the tests.
std::vector<std::uint8_t> asset(const char *name) {
    std::ifstream in(testkit::source_dir() / "assets/fonts" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RecordingCanvas canvas() {
    return RecordingCanvas{pictor::renderer::recording::RecordingRenderer{}};
}

} // namespace

TEST(UiFonts, TheProgramHoldsTheFontFilesWhole) {
    const auto light = zoomfray::ui::rubik_light_bytes();
    const auto bold = zoomfray::ui::rubik_extra_bold_bytes();
    // Compares length and content at once, so a cut or padded copy in the program fails as surely
    // as a changed byte.
    EXPECT_EQ(std::vector<std::uint8_t>(light.begin(), light.end()), asset("Rubik-Light.ttf"));
    EXPECT_EQ(std::vector<std::uint8_t>(bold.begin(), bold.end()), asset("Rubik-ExtraBold.ttf"));
}

TEST(UiFonts, RegisteredOnceInOrder) {
    RecordingCanvas c = canvas();
    Ui ui;
    const auto fonts = ui.fonts(c);
    ASSERT_TRUE(fonts.has_value());
    EXPECT_NE(fonts->light, fonts->extra_bold);
    auto &context = c.text_context().borrow();
    EXPECT_EQ(context.font_count(), 2u);
    // Comparing the ids as a list pins the order too: the light face is registered first, the
    // extra-bold one second.
    EXPECT_EQ(context.font_ids(), (std::vector<pictor::text::FontId>{fonts->light, fonts->extra_bold}));
    // The second call on the same Ui must hand back the first result: same id, and still two faces
    // in the context, not four.
    const auto again = ui.fonts(c);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->light, fonts->light);
    EXPECT_EQ(context.font_count(), 2u);
    // The faces differ: the same word is wider in the extra-bold face.
    auto light_width =
        c.measure_text(0, 0, "Zoomfray", pictor::paint::TextSettings::create({fonts->light}, 40));
    auto bold_width =
        c.measure_text(0, 0, "Zoomfray", pictor::paint::TextSettings::create({fonts->extra_bold}, 40));
    ASSERT_TRUE(light_width && bold_width);
    EXPECT_GT(bold_width->width, light_width->width);
}

TEST(UiFonts, FailuresStoreNoneForGood) {
    // Four bytes that cannot be parsed as a font. The Ui takes the light face's bytes first and
    // the extra-bold face's second, so the position of the junk picks which registration fails.
    const std::vector<std::uint8_t> junk{1, 2, 3, 4};
    const std::vector<std::uint8_t> light = asset("Rubik-Light.ttf");
    {
        RecordingCanvas c = canvas();
        Ui ui(junk, light);
        EXPECT_FALSE(ui.fonts(c).has_value());
        EXPECT_EQ(c.text_context().borrow().font_count(), 0u); // the extra-bold face is not tried
        EXPECT_FALSE(ui.fonts(c).has_value());
        EXPECT_EQ(c.text_context().borrow().font_count(), 0u); // no retry
    }
    {
        // A fresh canvas and Ui, so the counts below start from zero again.
        RecordingCanvas c = canvas();
        Ui ui(light, junk);
        EXPECT_FALSE(ui.fonts(c).has_value());
        EXPECT_EQ(c.text_context().borrow().font_count(), 1u); // the light face stays registered
        EXPECT_FALSE(ui.fonts(c).has_value());
        EXPECT_EQ(c.text_context().borrow().font_count(), 1u);
    }
}
