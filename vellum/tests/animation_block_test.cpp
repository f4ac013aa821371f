/*
 * Tests how the lines of an animation frame are read. The helper frame() hands lines straight to
 * the frame parser and suits checks of single values, while the tests that merge a whole document
 * also cover line numbers in errors and the grouping of frames into animations.
 */
#include <gtest/gtest.h>

#include <vellum/animation_block.hpp>

#include "doc_helpers.hpp"

namespace {

using vellum::Edge;
using vellum::sections::AnimationFrame;
using vellum::sections::PointOverride;
using vellum::sections::ValueOverride;
using vellum_test::message;
using vellum_test::text;

// A failed parse is recorded without stopping the test, so an empty frame is returned in place of
// reading a value that is not there.
AnimationFrame frame(std::initializer_list<std::string> lines, std::string number = "0") {
    sectdoc::Instance block{number, lines, {}, 10};
    auto read = vellum::sections::parse_frame(block);
    EXPECT_TRUE(read) << sectdoc::to_string(read.error());
    return read ? *read : AnimationFrame{};
}

// Every frame error is reported at the frame block's first kept line (here 7, after a blank line),
// whichever of its lines is at fault.
TEST(FrameBlock, EveryErrorAtTheFramesFirstLine) {
    // Errors about durations quote only the bad word, while those about easings quote the whole
    // line. A second easing line is refused even when it repeats a valid one.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"duration", "invalid duration 'duration'"},
        {"duration fast", "invalid duration 'fast'"},
        {"easing smooth", "invalid easing 'easing smooth'"},
        {"easing Linear", "invalid easing 'easing Linear'"},
        {"easing linear\neasing linear", "invalid easing 'easing linear'"},
        {"nose x 4", "invalid frame line 'nose x 4'"},
        {"nose", "invalid frame line 'nose'"},
        {"easing", "invalid frame line 'easing'"},
        {"easing a b", "invalid frame line 'easing a b'"},
        {"hand top 4", "invalid frame line 'hand top 4'"},
        {"hand 4 left", "invalid frame line 'hand 4 left'"},
        {"hand left+ 4", "invalid frame line 'hand left+ 4'"},
    };
    for (const auto &[line, error] : cases) {
        // The faulty line is the document's ninth, two below the reported one.
        std::string document = text({"# Points", "nose 0 0", "# Animations", "## walk", "### 0", "",
                                     "duration 0.25", "nose 1 1", line});
        EXPECT_EQ(message(vellum_test::merge(document)),
                  fmt::format("failed to parse shapes: line 7: {}", error))
            << line;
    }
    EXPECT_EQ(message(vellum_test::merge(text({"# Points", "a 0 0", "# Animations", "## walk", "### 0",
                                               "duration 1", "### 1", "nose 3 4"}))),
              "failed to parse shapes: line 8: frame has no 'duration' line");
}

TEST(FrameBlock, ErrorOnTheFourthLineOfAFrameAtLine41) {
    std::string document;
    for (int i = 0; i < 36; ++i) {
        document += "@note padding\n";
    }
    document += text(
        {"# Animations", "## walk", "### 0", "", "duration 0.2", "nose 3 4", "squash 1", "duration fast"});
    // Line 37 "# Animations", 38 "## walk", 39 "### 0", 40 blank, 41 the first kept line.
    EXPECT_EQ(message(vellum_test::merge(document)),
              "failed to parse shapes: line 41: invalid duration 'fast'");
}

TEST(FrameBlock, LinesOfAFrame) {
    auto plain = frame({"duration 0.25"});
    EXPECT_EQ(plain.duration, 0.25f);
    EXPECT_EQ(plain.easing, vellum::Easing::Step);
    EXPECT_TRUE(plain.points.empty());
    EXPECT_TRUE(plain.values.empty());
    EXPECT_EQ(plain.number, "0");

    auto f = frame({"duration 0.2 0.3", "easing ease-in", "nose 3 4 5", "hand left+6 9", "squash 1.5",
                    "skin ff8800", "nose 5 6", "duration -1"},
                   "00");
    // The later duration line replaces the earlier one, and neither the extra word on the first
    // nor the negative value is refused at this stage.
    EXPECT_EQ(f.duration, -1.0f);
    EXPECT_EQ(f.easing, vellum::Easing::EaseIn);
    EXPECT_EQ(f.number, "00");
    // Overrides stay in written order with duplicates kept, so both nose lines appear; the third
    // number on the first is dropped. An edge word becomes the anchor and the signed number its
    // offset: left+6 is 6 from Start.
    EXPECT_EQ(f.points, (std::vector<PointOverride>{{"nose", 3, 4, std::nullopt, std::nullopt},
                                                    {"hand", 6, 9, Edge::Start, std::nullopt},
                                                    {"nose", 5, 6, std::nullopt, std::nullopt}}));
    EXPECT_EQ(f.values, (std::vector<ValueOverride>{{"squash", "1.5"}, {"skin", "ff8800"}}));

    // A two-word line is a value override, whatever its words.
    EXPECT_EQ(frame({"duration 0", "nose 3"}).values, (std::vector<ValueOverride>{{"nose", "3"}}));
    // An edge without an offset counts as 0, so center becomes 0 with Edge::Center.
    EXPECT_EQ(frame({"duration 0", "hand right-2 center"}).points,
              (std::vector<PointOverride>{{"hand", -2, 0, Edge::End, Edge::Center}}));
}

TEST(FrameBlock, AnimationsAreTheirFramesInOrder) {
    // The line before the first frame and the block under the deeper heading must be skipped: a
    // lone word such as 'bogus' would be an error if it were read as part of frame 0.
    auto merged = vellum_test::merge(text(
        {"# Points", "a 0 0", "# Animations", "## idle", "ignored line here", "### 0", "duration 0.5",
         "#### deeper", "bogus", "### 1", "duration 0.25", "## empty", "## idle", "### 0", "duration 1"}));
    ASSERT_TRUE(merged) << message(merged);
    const auto &items = merged->animations.animations.items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "idle");
    ASSERT_EQ(items[0].value.frames.size(), 2u);
    EXPECT_EQ(items[0].value.frames[1].number, "1");
    EXPECT_EQ(items[0].value.frames[1].duration, 0.25f);
    // A heading with no frames still yields an animation.
    EXPECT_TRUE(items[1].value.frames.empty());
    // Two blocks of one name both stay in the root's list.
    EXPECT_EQ(items[2].name, "idle");
}

} // namespace
