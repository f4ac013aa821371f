/*
 * Pins the numbers of the layout functions: where fighter cells, menu rows, stage cards and bottom
 * panels land for a given view size, and which item a point hits. The functions take the view with
 * counts and a cursor and return plain rectangles, windows or indices, so no window or renderer is
 * needed. Expected values are mainly worked out for a 1280 by 720 view, with odd sizes bringing
 * out the limits. Hit points are chosen from the same geometry, so changing a size or gap means
 * updating both the rectangles and the points.
 */
#include <zoomfray/shell/screen_list.hpp>
#include <zoomfray/ui/layout/grid.hpp>
#include <zoomfray/ui/layout/panels.hpp>
#include <zoomfray/ui/layout/stage.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using quadrel::vector::Vector;
using zoomfray::shell::Screen;
using zoomfray::ui::layout::ListWindow;
using zoomfray::ui::layout::Rect;
namespace layout = zoomfray::ui::layout;

// Positions given as fractions of the view become the literals below, for example 0.27 × 720 =
// 194.4 and 0.05 × 1280 = 64.
const Vector hd{1280.0f, 720.0f};

// The tolerance absorbs float rounding, which is below 0.0002 at these magnitudes. EXPECT carries
// on after a mismatch, so one run shows the wrong sides together.
void expect_rect(const Rect &r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.w, w, 1e-3f);
    EXPECT_NEAR(r.h, h, 1e-3f);
}

// Both ends are inclusive: x runs from 10 to 10 + 30 = 40 and y from 20 to 20 + 40 = 60.
TEST(Rects, TheEdgesBelongToTheRectangle) {
    const Rect r{10.0f, 20.0f, 30.0f, 40.0f};
    EXPECT_TRUE(r.contains({10.0f, 20.0f}));
    EXPECT_TRUE(r.contains({40.0f, 60.0f}));
    EXPECT_FALSE(r.contains({40.01f, 60.0f}));
    EXPECT_FALSE(r.contains({10.0f, 19.99f}));
}

TEST(FighterGrid, SquareCellsUnlessTheRowsDoNotFit) {
    EXPECT_TRUE(layout::grid(hd, 0).empty());
    // With no cells the bottom falls back to the top of the grid, so content placed under it still
    // has a position.
    EXPECT_FLOAT_EQ(layout::grid_bottom(hd, 0), 0.27f * 720.0f);

    // Four cells of 216 with gaps of 12 take 4 × 216 + 3 × 12 = 900, centred at (1280 − 900) / 2 =
    // 190.
    const auto four = layout::grid(hd, 4);
    expect_rect(four[0], 190.0f, 194.4f, 216.0f, 216.0f);
    expect_rect(four[3], 874.0f, 194.4f, 216.0f, 216.0f);

    // The fifth cell opens a second row. Two square rows would need 444 of height, so the height
    // alone shrinks: 2 × 152.4 + 12 = 316.8, ending at 194.4 + 316.8 = 511.2. The width stays 216.
    const auto five = layout::grid(hd, 5);
    ASSERT_EQ(five.size(), 5u);
    expect_rect(five[0], 190.0f, 194.4f, 216.0f, 152.4f);
    EXPECT_NEAR(five[1].x, 418.0f, 1e-3f);
    EXPECT_NEAR(five[2].x, 646.0f, 1e-3f);
    expect_rect(five[4], 190.0f, 358.8f, 216.0f, 152.4f);
    EXPECT_NEAR(layout::grid_bottom(hd, 5), 511.2f, 1e-3f);

    // A narrow view: the grid is 0.76 of the width.
    const auto narrow = layout::grid({500.0f, 720.0f}, 1);
    // 0.76 × 500 = 380, less three gaps is 344, and a quarter of that is 86. The single cell stays
    // in the first of four columns, at (500 − 380) / 2 = 60.
    expect_rect(narrow[0], 60.0f, 194.4f, 86.0f, 86.0f);
}

TEST(FighterGrid, HitsIncludeTheCellEdgesAndNotTheGaps) {
    // Column 0 spans 190 to 406 and row 1 spans 358.8 to 511.2, so the index is 1 × 4 + 0 = 4.
    EXPECT_EQ(layout::grid_hit(hd, 5, {200.0f, 400.0f}), 4u);
    EXPECT_EQ(layout::grid_hit(hd, 5, {200.0f, 350.0f}), std::nullopt); // the gap between the rows
    EXPECT_EQ(layout::grid_hit(hd, 5, {410.0f, 300.0f}), std::nullopt); // between columns
    const Rect first = layout::grid(hd, 5)[0];
    EXPECT_EQ(layout::grid_hit(hd, 5, {first.x + first.w, first.y + first.h}),
              0u);                                                      // the right and bottom edges
    // This point lies in row 1, column 1, which would be index 5, and the count of 5 rules it out.
    EXPECT_EQ(layout::grid_hit(hd, 5, {420.0f, 400.0f}), std::nullopt); // no sixth cell
    EXPECT_EQ(layout::grid_hit(hd, 0, {640.0f, 300.0f}), std::nullopt);
}

TEST(MenuList, TopsPerScreen) {
    // These are fractions of the view height, not pixels; the row rectangles further down start
    // from them.
    EXPECT_FLOAT_EQ(layout::list_top(Screen::Title), 0.32f);
    EXPECT_FLOAT_EQ(layout::list_top(Screen::StageSelect), 0.27f);
    EXPECT_FLOAT_EQ(layout::list_top(Screen::EditorTestPaused), 0.28f);
    EXPECT_FLOAT_EQ(layout::list_top(Screen::ArcadeResults), 0.66f);
    EXPECT_FLOAT_EQ(layout::list_top(Screen::LevelFinished), 0.54f);
    EXPECT_FLOAT_EQ(layout::list_top(Screen::Credits), 0.70f);
    EXPECT_FLOAT_EQ(layout::list_top(Screen::Settings), 0.24f);
}

// The start is the cursor minus 3, held between 0 and the count minus the rows shown. With ten
// items, cursor 9 gives 6, cut to 3; cursor 5 gives 2; cursor 2 gives 0.
TEST(MenuList, TheWindowKeepsTheCursorNearTheMiddle) {
    // 720 high on stage select: 7.67 rows fit, 7 show.
    EXPECT_EQ(layout::list_window(Screen::StageSelect, hd, 10, 9), (ListWindow{3, 7}));
    EXPECT_EQ(layout::list_window(Screen::StageSelect, hd, 10, 5), (ListWindow{2, 7}));
    EXPECT_EQ(layout::list_window(Screen::StageSelect, hd, 10, 2), (ListWindow{0, 7}));
    EXPECT_EQ(layout::list_window(Screen::StageSelect, hd, 7, 6), (ListWindow{0, 7}));
    EXPECT_EQ(layout::list_window(Screen::Title, hd, 0, 0), (ListWindow{0, 0}));
    // A tiny view still shows one row.
    EXPECT_EQ(layout::list_window(Screen::Credits, {1280.0f, 50.0f}, 3, 2), (ListWindow{2, 1}));
    // A view that is not a number shows everything rather than a wild count.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting a NaN float to an integer is undefined in C++, so the row count must not come
    // from the view here.
    EXPECT_EQ(layout::list_window(Screen::Title, {nan, nan}, 5, 0), (ListWindow{0, 5}));
}

TEST(MenuList, RowsLeanAndHitsMatchThem) {
    // Rows are 62 apart, 52 of height and 10 of gap: 194.4 + 62 = 256.4. Each row down shifts x
    // left by 0.11 × 62 = 6.82, and row 3 sits centred at 420.
    expect_rect(layout::list_row(Screen::StageSelect, hd, 1), 433.64f, 256.4f, 440.0f, 52.0f);
    expect_rect(layout::list_row(Screen::StageSelect, hd, 3), 420.0f, 380.4f, 440.0f, 52.0f);
    EXPECT_NEAR(layout::list_row(Screen::StageSelect, hd, 4).x, 413.18f, 1e-3f);

    // Cursor 9 of 10 starts the window at item 3. The point is in row 1, which begins at x 433.64,
    // so the hit is item 3 + 1 = 4.
    EXPECT_EQ(layout::list_hit(Screen::StageSelect, 10, 9, hd, {436.0f, 270.0f}), 4u);
    // y 210 falls in the window's first row, whose left edge leans out to 440.46, so x 436 misses
    // it.
    EXPECT_EQ(layout::list_hit(Screen::StageSelect, 10, 9, hd, {436.0f, 210.0f}),
              std::nullopt); // row 3 is at 433.64
    EXPECT_EQ(layout::list_hit(Screen::StageSelect, 10, 9, hd, {640.0f, 250.0f}), std::nullopt); // the gap
    EXPECT_EQ(layout::list_hit(Screen::StageSelect, 10, 9, hd, {640.0f, 220.0f}), 3u);
    EXPECT_EQ(layout::list_hit(Screen::Title, 0, 0, hd, {640.0f, 250.0f}), std::nullopt);
    // Title: seven rows from 0.32 of the height.
    EXPECT_EQ(layout::list_hit(Screen::Title, 7, 0, hd, {640.0f, 230.4f}), 0u);
    // The lower left corner of the last row still counts, as the rectangle's edges are inclusive.
    const Rect last = layout::list_row(Screen::Title, hd, 6);
    EXPECT_EQ(layout::list_hit(Screen::Title, 7, 0, hd, {last.x, last.y + last.h}), 6u);
}

TEST(StageCards, PagesOfTwelve) {
    EXPECT_TRUE(layout::stage_cards(hd, 0, 0).empty());
    // The lone card keeps the first of four columns: 4 × 200.32 + 3 × 18 = 855.28, centred at
    // 212.36. Its index counts across the pages, so it is 12 and not 0.
    const auto second_page = layout::stage_cards(hd, 13, 12);
    ASSERT_EQ(second_page.size(), 1u);
    EXPECT_EQ(second_page[0].first, 12u);
    expect_rect(second_page[0].second, 212.36f, 183.96f, 200.32f, 112.68f);
    // A cursor past the end shows the last page.
    EXPECT_EQ(layout::stage_cards(hd, 13, 40).size(), 1u);
    // Cursor 11 is the last place on the first page, which is full.
    EXPECT_EQ(layout::stage_cards(hd, 13, 11).size(), 12u);

    // Two rows leave room for wider cards: (0.88 × 1280 − 54) / 4 = 268.1, with a height of 9/16
    // of that. The next row is 150.80625 + 28 of label + 18 of gap lower.
    const auto six = layout::stage_cards(hd, 6, 0);
    ASSERT_EQ(six.size(), 6u);
    expect_rect(six[0].second, 76.8f, 183.96f, 268.1f, 150.80625f);
    expect_rect(six[5].second, 362.9f, 380.76625f, 268.1f, 150.80625f);
}

TEST(StageCards, ALabelCountsAsItsCard) {
    // The card ends at 334.77 and its label at 362.77, so y 350 hits and y 370 falls in the gap.
    EXPECT_EQ(layout::stage_hit(hd, 6, 0, {100.0f, 350.0f}), 0u);
    EXPECT_EQ(layout::stage_hit(hd, 6, 0, {100.0f, 370.0f}), std::nullopt);
    EXPECT_EQ(layout::stage_hit(hd, 6, 0, {400.0f, 400.0f}), 5u);
    EXPECT_EQ(layout::stage_hit(hd, 13, 12, {300.0f, 200.0f}), 12u);
    EXPECT_EQ(layout::stage_hit(hd, 0, 0, {300.0f, 200.0f}), std::nullopt);
}

TEST(StageCards, MarkerAndLabelSize) {
    const Vector marker = layout::stage_marker(hd, 6, 0);
    EXPECT_FLOAT_EQ(marker.x, 640.0f);
    // The marker sits 22 below the label of the bottom row.
    EXPECT_NEAR(marker.y, 380.76625f + 150.80625f + 28.0f + 22.0f, 1e-3f);
    EXPECT_NEAR(layout::stage_marker(hd, 12, 0).y, 646.0f, 1e-3f); // held above the hints
    EXPECT_NEAR(layout::stage_marker(hd, 0, 0).y, 183.96f + 22.0f, 1e-3f);
    // The size follows the card width between the limits 11 and 18.
    EXPECT_FLOAT_EQ(layout::stage_label_size({0, 0, 50.0f, 10.0f}), 11.0f);
    EXPECT_FLOAT_EQ(layout::stage_label_size({0, 0, 100.0f, 10.0f}), 13.0f);
    EXPECT_FLOAT_EQ(layout::stage_label_size({0, 0, 200.0f, 10.0f}), 18.0f);
}

TEST(Panels, HudCardsInOneRowOrTwo) {
    // Four cards share 0.9 of the width: (1152 − 3 × 12) / 4 = 279, so the next card starts 291
    // further on.
    const auto wide = layout::hud_cards(hd);
    for (std::size_t k = 0; k < 4; ++k) {
        expect_rect(wide[k], 64.0f + static_cast<float>(k) * 291.0f, 547.2f, 279.0f, 108.0f);
    }
    const auto narrow = layout::hud_cards({1000.0f, 720.0f});
    // Two columns give (900 − 12) / 2 = 444. The lower pair keeps the single row's y and the upper
    // pair goes 108 + 12 = 120 above it.
    expect_rect(narrow[0], 50.0f, 427.2f, 444.0f, 108.0f);
    expect_rect(narrow[1], 506.0f, 427.2f, 444.0f, 108.0f);
    expect_rect(narrow[2], 50.0f, 547.2f, 444.0f, 108.0f);
    expect_rect(narrow[3], 506.0f, 547.2f, 444.0f, 108.0f);
    // A short view keeps cards at least 96 high.
    EXPECT_FLOAT_EQ(layout::hud_cards({1280.0f, 400.0f})[0].h, 96.0f);
}

TEST(Panels, LobbySlotsAndPips) {
    const auto slots = layout::slot_panels(hd);
    expect_rect(slots[0], 64.0f, 547.2f, 279.0f, 108.0f);
    expect_rect(slots[3], 937.0f, 547.2f, 279.0f, 108.0f);
    // The solo panel covers the two middle slots and their gap: 2 × 279 + 12 = 570, starting at
    // slot 1's x of 355.
    expect_rect(layout::solo_panel(hd), 355.0f, 547.2f, 570.0f, 108.0f);
    expect_rect(layout::rating_pip({100.0f, 60.0f, 200.0f, 120.0f}, 2, 1, 5), 200.8f, 105.0f, 22.8f, 10.0f);
    // No pips counts as one.
    EXPECT_FLOAT_EQ(layout::rating_pip({0, 0, 100.0f, 60.0f}, 0, 0, 0).w, 60.0f);
}

} // namespace
