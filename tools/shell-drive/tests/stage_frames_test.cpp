// The last frames of the committed stage-select and level HUD scripts, written by shell-drive --frames
// to the files named by STAGE_LEVELS_FRAME, STAGE_ARENAS_FRAME, LEVEL_HUD_FRAME and TUTORIAL_HUD_FRAME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <testkit/image.hpp>

namespace {

// The frame in the file named by the variable.
testkit::Pixels frame_of(const char *variable) {
    const char *path = std::getenv(variable);
    if (path == nullptr) {
        ADD_FAILURE() << variable << " is not set";
        return {};
    }
    const auto pixels = testkit::read_png(path);
    if (!pixels) {
        ADD_FAILURE() << pixels.error();
        return {};
    }
    return *pixels;
}

TEST(StageFrames, TheLevelListShowsTheFirstLevelsWorldBar) {
    const testkit::Pixels frame = frame_of("STAGE_LEVELS_FRAME");
    ASSERT_EQ(frame.width, 1280u);
    ASSERT_EQ(frame.height, 720u);
    EXPECT_EQ(frame.at(640, 178), (testkit::Pixels::Rgba{200, 196, 224, 255}));
}

TEST(StageFrames, TheArenaCardsFrameTheFirstCardInOrange) {
    const testkit::Pixels frame = frame_of("STAGE_ARENAS_FRAME");
    ASSERT_EQ(frame.width, 1280u);
    ASSERT_EQ(frame.height, 720u);
    EXPECT_EQ(frame.at(76, 259), (testkit::Pixels::Rgba{255, 138, 30, 255}));
}

TEST(HudFrames, TheCampaignPanelsShowTheirAccentStrips) {
    const testkit::Pixels frame = frame_of("LEVEL_HUD_FRAME");
    ASSERT_EQ(frame.width, 1280u);
    ASSERT_EQ(frame.height, 720u);
    EXPECT_EQ(frame.at(1052, 62), (testkit::Pixels::Rgba{80, 74, 144, 255})); // the time panel
    EXPECT_EQ(frame.at(28, 44), (testkit::Pixels::Rgba{80, 74, 144, 255}));   // the level name's
}

TEST(HudFrames, TheLessonPanelShowsItsOrangeStrip) {
    const testkit::Pixels frame = frame_of("TUTORIAL_HUD_FRAME");
    ASSERT_EQ(frame.width, 1280u);
    ASSERT_EQ(frame.height, 720u);
    EXPECT_EQ(frame.at(355, 99), (testkit::Pixels::Rgba{255, 138, 30, 255}));
}

} // namespace
