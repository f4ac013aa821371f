// combat-sheet: a Walker's pixels in each state, the sheet against its golden image (rendered on the
// software driver and looked at; regenerate with ZOOMFRAY_UPDATE_GOLDEN=1) and the command line.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include <combat_sheet/sheet.hpp>
#include <testkit/command.hpp>
#include <testkit/image.hpp>
#include <testkit/paths.hpp>

namespace {

using combat_sheet::EnemyKind;
using combat_sheet::EnemyState;

// args is a single string appended to the path of the program, so a test quotes what has to stay
// one argument.
testkit::Outcome run(const std::string &args) {
    return testkit::run_command(std::string(COMBAT_SHEET_PATH) + " " + args);
}

TEST(CombatSheet, AWalkersPixelsInEachState) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    struct Probe {
        const char *what;
        EnemyState state;
        bool back;
        std::uint32_t x, y;
        std::array<int, 3> rgb;
    };
    // The colours can be worked out from the idle body. Down mixes it half and half with white:
    // (219 + 255) / 2 = 237 in red. Windup moves it 0.475 of the way to the tell colour: 219 +
    // 0.475 × 36 = 236 in red. The point 108, 160 serves both for the body and for the pupil of
    // the mirrored walker, which shows that back turns the figure round.
    const Probe probes[] = {
        {"the body", EnemyState::Idle, false, 108, 160, {219, 92, 82}},
        {"the foot", EnemyState::Idle, false, 108, 196, {140, 61, 61}},
        {"the shadow over white", EnemyState::Idle, false, 90, 200, {209, 209, 209}},
        {"the body mixed by the pulse 0.475 toward the tell",
         EnemyState::Windup,
         false,
         108,
         160,
         {236, 163, 116}},
        {"the foot of a white body", EnemyState::Hurt, false, 108, 196, {161, 159, 165}},
        {"the body at alpha 0.5 over white", EnemyState::Down, false, 108, 160, {237, 173, 168}},
        {"the mirrored pupil", EnemyState::Idle, true, 108, 160, {20, 15, 31}},
        {"white away from it", EnemyState::Idle, false, 20, 20, {255, 255, 255}},
    };
    for (const Probe &p : probes) {
        SCOPED_TRACE(p.what);
        auto pixels = combat_sheet::render_enemy(*harness, {EnemyKind::Walker, p.state, p.back});
        ASSERT_TRUE(pixels) << pixels.error();
        // An assertion that stops the test, so that the pixel below is not read from an image of
        // another width.
        ASSERT_EQ(pixels->width, combat_sheet::ENEMY_SIZE);
        const auto at = pixels->at(p.x, p.y);
        // Each colour channel may be off by 3, while the alpha must be exactly 255, as the figure
        // is drawn onto an opaque square.
        EXPECT_NEAR(at.r, p.rgb[0], 3);
        EXPECT_NEAR(at.g, p.rgb[1], 3);
        EXPECT_NEAR(at.b, p.rgb[2], 3);
        EXPECT_EQ(at.a, 255);
    }
}

TEST(CombatSheet, TheSheetMatchesItsGoldenImage) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    auto rows = combat_sheet::load_rows();
    ASSERT_TRUE(rows) << rows.error();
    auto pixels = combat_sheet::render_sheet(*harness, *rows);
    ASSERT_TRUE(pixels) << pixels.error();
    const auto golden =
        testkit::source_dir() / "zoomfray" / "tests" / "golden" / "combat-sheet" / "sheet.png";
    // Within 3 per channel; at most 0.5 % of the pixels (edges, glyphs) may land differently.
    const std::size_t allowed = std::size_t(pixels->width) * pixels->height / 200;
    // With 2 rows the sheet has 1000 × 1082 pixels, so up to 5410 of them may differ by more than
    // 3.
    auto checked = testkit::check_golden(*pixels, golden, 3, allowed);
    EXPECT_TRUE(checked.has_value()) << checked.error();
}

TEST(CombatSheet, CommandLine) {
    const auto out = testkit::scratch_dir("combat_sheet_cli") / "enemy.png";
    // The longest accepted form, six words counting the program's name. Success prints the path of
    // the image and nothing else.
    const auto written = run("--enemy Boss Windup --back " + out.string());
    EXPECT_EQ(written.status, 0) << written.out;
    EXPECT_EQ(written.out, out.string() + "\n");
    auto image = testkit::read_png(out);
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(image->width, 256u);
    EXPECT_EQ(image->height, 256u);

    struct Case {
        std::string args;
        int status;
        std::string starts;
    };
    // Status 2 marks a command line of the wrong shape, status 1 a failure after the shape was
    // accepted. The raw escape byte after Walker must come back as the visible characters \x1b.
    // The failed write is checked by its prefix alone.
    const Case cases[] = {
        {"", 2, "Usage: combat-sheet OUT.png"},
        {"--enemy Walker " + out.string(), 2, "Usage:"},
        {"--enemy Walker Idle --front " + out.string(), 2, "Usage:"},
        {"--enemy Goblin Idle " + out.string(), 1, "Error: unknown enemy kind \"Goblin\""},
        {"--enemy Walker Asleep " + out.string(), 1, "Error: unknown enemy state \"Asleep\""},
        {"--enemy 'Walker\x1b[2J' Idle " + out.string(), 1, "Error: unknown enemy kind \"Walker\\x1b[2J\""},
        {"--enemy Walker Idle /nonexistent-dir/x.png", 1, "Error: "},
    };
    for (const Case &c : cases) {
        const auto outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.args << "\n" << outcome.out;
        EXPECT_TRUE(outcome.out.starts_with(c.starts)) << c.args << "\n" << outcome.out;
    }
}

} // namespace
