// The skyline packer of glyph slots.
#include <gtest/gtest.h>

#include <pictor/text/atlas.hpp>

using pictor::text::atlas::Atlas;
using pictor::text::atlas::Node;

TEST(SkylineAtlas, FirstSlotAtOriginNextToItsRight) {
    Atlas atlas(512, 512);
    EXPECT_EQ(atlas.add_rect(20, 30), (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_EQ(atlas.add_rect(10, 10), (std::pair<std::size_t, std::size_t>{20, 0}));
    EXPECT_EQ(atlas.nodes(), (std::vector<Node>{{0, 30, 20}, {20, 10, 10}, {30, 0, 482}}));
}

TEST(SkylineAtlas, SlotsAsTallAsTheAtlasAreRefused) {
    Atlas atlas(512, 512);
    EXPECT_EQ(atlas.add_rect(10, 512), std::nullopt);
    EXPECT_EQ(atlas.add_rect(513, 4), std::nullopt);
    EXPECT_NE(atlas.add_rect(10, 511), std::nullopt);
    // A full-width slot fits only while its top stays under the atlas height.
    Atlas wide(64, 64);
    EXPECT_NE(wide.add_rect(64, 10), std::nullopt);
    EXPECT_EQ(wide.nodes(), (std::vector<Node>{{0, 10, 64}}));
}

TEST(SkylineAtlas, PrefersTheLowestTopThenTheNarrowestNode) {
    Atlas atlas(100, 100);
    ASSERT_NE(atlas.add_rect(50, 40), std::nullopt); // (0,0)
    ASSERT_NE(atlas.add_rect(30, 10), std::nullopt); // (50,0)
    // Nodes: {0,40,50} {50,10,30} {80,0,20}. A 20x5 slot fits lowest on the last node.
    EXPECT_EQ(atlas.add_rect(20, 5), (std::pair<std::size_t, std::size_t>{80, 0}));
    // Now {0,40,50} {50,10,30} {80,5,20}: a 25-wide slot spans to y 10 at x 50 (top 20) rather than 40.
    EXPECT_EQ(atlas.add_rect(25, 10), (std::pair<std::size_t, std::size_t>{50, 10}));
    EXPECT_EQ(atlas.nodes(), (std::vector<Node>{{0, 40, 50}, {50, 20, 25}, {75, 10, 5}, {80, 5, 20}}));
}

TEST(SkylineAtlas, SpanningSlotTrimsAndMergesNodes) {
    Atlas atlas(100, 100);
    ASSERT_NE(atlas.add_rect(30, 10), std::nullopt);
    ASSERT_NE(atlas.add_rect(30, 10), std::nullopt);
    // Both at y 10 merge into one node.
    EXPECT_EQ(atlas.nodes(), (std::vector<Node>{{0, 10, 60}, {60, 0, 40}}));
    // A 70-wide slot spans both nodes and lands at the higher one.
    EXPECT_EQ(atlas.add_rect(70, 5), (std::pair<std::size_t, std::size_t>{0, 10}));
    EXPECT_EQ(atlas.nodes(), (std::vector<Node>{{0, 15, 70}, {70, 0, 30}}));
}

TEST(SkylineAtlas, FillsUpAndRefusesWithoutOverlap) {
    Atlas atlas(64, 64);
    std::vector<std::pair<std::size_t, std::size_t>> placed;
    while (auto p = atlas.add_rect(10, 10)) {
        placed.push_back(*p);
        ASSERT_LT(placed.size(), 100u);
    }
    // 6 columns x 6 rows; a seventh row would reach past the height.
    EXPECT_EQ(placed.size(), 36u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const bool apart =
                placed[i].first + 10 <= placed[j].first || placed[j].first + 10 <= placed[i].first ||
                placed[i].second + 10 <= placed[j].second || placed[j].second + 10 <= placed[i].second;
            EXPECT_TRUE(apart) << i << " " << j;
        }
    }
}
