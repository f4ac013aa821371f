// The ui-layout report of the 1280 × 720 view and of bad command lines.
#include "report.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits on whitespace, so an empty argument can't be passed this way. A refusal comes back with
// the prefix the program prints before it.
std::string run(const std::string &line) {
    std::istringstream words(line);
    std::vector<std::string> storage;
    for (std::string word; words >> word;) {
        storage.push_back(word);
    }
    // The views point into storage, so they are made only once it is complete; a later push_back
    // could move the strings and leave the views dangling.
    const std::vector<std::string_view> args(storage.begin(), storage.end());
    const auto out = ui_layout::report(args);
    return out ? *out : "Error: " + out.error();
}

TEST(UiLayout, FighterGrid) {
    // Four cards of 216 with gaps of 12 make a row of 900, centred in 1280 from x = (1280 - 900) /
    // 2 = 190. The fifth card starts a second row at the left edge, 152.4 + 12 lower.
    EXPECT_EQ(run("1280 720 grid 5"), "190.000 194.400 216.000 152.400\n"
                                      "418.000 194.400 216.000 152.400\n"
                                      "646.000 194.400 216.000 152.400\n"
                                      "874.000 194.400 216.000 152.400\n"
                                      "190.000 358.800 216.000 152.400\n");
    EXPECT_EQ(run("1280 720 grid 5 200 400"), "4\n");
    // The first row ends at y = 194.4 + 152.4 = 346.8 and the second starts at 358.8, so 350 falls
    // in the gap between them.
    EXPECT_EQ(run("1280 720 grid 5 200 350"), "none\n");
    // Here the gap is between columns: the first card ends at x = 406 and the second starts at
    // 418.
    EXPECT_EQ(run("1280 720 grid 5 410 300"), "none\n");
    // No cards is a valid layout with empty output, not an error.
    EXPECT_EQ(run("1280 720 grid 0"), "");
}

TEST(UiLayout, LevelList) {
    // With the cursor on the last of ten rows only the rows 3 to 9 are laid out, each led by its
    // index in the whole list.
    const std::string rows = run("1280 720 list StageSelect 10 9");
    EXPECT_EQ(rows.substr(0, 2), "3 ");
    EXPECT_NE(rows.find("\n4 433.640 256.400 440.000 52.000\n"), std::string::npos);
    // The search starts before the final newline, so it finds the one that ends the last but one
    // line.
    EXPECT_EQ(rows.substr(rows.rfind('\n', rows.size() - 2) + 1, 2), "9 ");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 7);
    EXPECT_EQ(run("1280 720 list StageSelect 10 9 436 270"), "4\n");
    EXPECT_EQ(run("1280 720 list StageSelect 10 9 436 210"), "none\n");
    // Row 4 starts at y = 256.4, so 250 is just above it.
    EXPECT_EQ(run("1280 720 list StageSelect 10 9 640 250"), "none\n");
}

TEST(UiLayout, StageCards) {
    // Only the card 12 is laid out here, and it keeps its index among all 13 instead of restarting
    // at 0.
    EXPECT_EQ(run("1280 720 stage 13 12"), "12 212.360 183.960 200.320 112.680\n");
    EXPECT_EQ(run("1280 720 stage 6 0 100 350"), "0\n");
    EXPECT_EQ(run("1280 720 stage 6 0 100 370"), "none\n");
    EXPECT_EQ(run("1280 720 stage 6 0 400 400"), "5\n");
}

TEST(UiLayout, Panels) {
    // Four panels of 279 and three gaps of 12 fill the 1152 left between margins of 64.
    EXPECT_EQ(run("1280 720 hud"), "64.000 547.200 279.000 108.000\n"
                                   "355.000 547.200 279.000 108.000\n"
                                   "646.000 547.200 279.000 108.000\n"
                                   "937.000 547.200 279.000 108.000\n");
    // At a width of 1000 the panels wrap to two rows of two, 2 × 444 + 12 = 900 wide. The lower
    // row keeps y = 547.2 and the other goes above it.
    EXPECT_EQ(run("1000 720 hud"), "50.000 427.200 444.000 108.000\n"
                                   "506.000 427.200 444.000 108.000\n"
                                   "50.000 547.200 444.000 108.000\n"
                                   "506.000 547.200 444.000 108.000\n");
    // The solo panel covers the two middle hud panels and their gap: 279 + 12 + 279 = 570.
    EXPECT_EQ(run("1280 720 solo"), "355.000 547.200 570.000 108.000\n");
    EXPECT_EQ(run("1280 720 slots").substr(0, 31), "64.000 547.200 279.000 108.000\n");
}

TEST(UiLayout, BadCommandLines) {
    const std::pair<const char *, const char *> cases[] = {
        {"1280", "Error: missing arguments"},
        {"1280 720 grid", "Error: grid takes 1 arguments and an optional point"},
        {"1280 720 grid 5 1", "Error: grid takes 1 arguments and an optional point"},
        {"1280 720 grid -3", "Error: not a count: -3"},
        {"1280 720 grid 99999999999", "Error: not a count: 99999999999"},
        {"1280 720 grid 5 x 3", "Error: not a point: x 3"},
        {"0 720 hud", "Error: not a view size: 0 720"},
        {"nan 720 hud", "Error: not a view size: nan 720"},
        {"1280 720 hud 1 2", "Error: hud takes no arguments"},
        {"1280 720 list Lobby 3 0", "Error: not a screen: Lobby"},
        {"1280 720 circle", "Error: not a layout kind: circle"},
    };
    for (const auto &[line, expected] : cases) {
        EXPECT_EQ(run(line), expected) << line;
    }
    // Calls report directly, so the message comes without the prefix that run adds; the escape
    // character must appear as readable text.
    const std::vector<std::string_view> control{"1280", "720", "list", "Title\x1b", "1", "0"};
    EXPECT_EQ(ui_layout::report(control).error(), "not a screen: Title\\x1b");
}

TEST(UiLayout, RandomCommandLinesNeverCrash) {
    const std::vector<std::string_view> pool{"1280", "720",         "0",      "-1",     "1e39", "nan",
                                             "inf",  "grid",        "list",   "stage",  "hud",  "slots",
                                             "solo", "Title",       "5",      "100000", "3.5",  "",
                                             "x",    "StageSelect", "Editor", "12",     "1e-40"};
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a few calls, so they are dropped before
        // the modulo.
        return seed >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string_view> args(next() % 8);
        for (auto &arg : args) {
            arg = pool[next() % pool.size()];
        }
        const auto out = ui_layout::report(args);
        if (out) {
            EXPECT_TRUE(out->empty() || out->back() == '\n');
        } else {
            EXPECT_FALSE(out.error().empty());
        }
    }
}

} // namespace
