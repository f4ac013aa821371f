// The fighter-select lobby: the category header, the cells' accents and cursors, the line under the
// grid, the slot panels and the ratings.
#include <gtest/gtest.h>

#include <testkit/shell.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/layout/panels.hpp>
#include <zoomfray/ui/screens/select/lobby.hpp>

#include "scene_fixture.hpp"

namespace {

namespace select = zoomfray::ui::screens::select;
using quadrel::vector::Vector;
using zoomfray::shell::lobby::Slot;
using zoomfray::ui::layout::Rect;
using zoomfray::ui::screens::kit::Accent;
using Device = zoomfray::versus::device::Device;
using Level = zoomfray::versus::device::Level;

constexpr Vector view{1280, 720};

// Appends one fighter with a null definition after the roster's, so with the default of four,
// index 4 is the fighter without a definition. The tests below use that index for the plain accent
// and the missing description.
std::unique_ptr<zoomfray::shell::Shell> make_shell(std::size_t fighters = 4) {
    auto all = testkit::roster_fighters(fighters);
    all.push_back(zoomfray::shell::Fighter{"plain", "Plain", vellum::Shapes{}, nullptr});
    return testkit::recording_shell(std::move(all)).shell;
}

TEST(LobbyHeader, TitleArrowsAndDotsOnlyForTwoCategoriesOrMore) {
    auto shell = make_shell();
    shell->categories.clear();
    EXPECT_EQ(select::category_title(*shell), "Fighters");
    EXPECT_FALSE(select::category_marks(view, 0, 0).has_value());
    EXPECT_FALSE(select::category_marks(view, 1, 0).has_value());

    shell->categories = {{{0, 1}, "AI Creators"}, {{2, 3}, "Stickmen"}, {{4}, "Fighters"}};
    shell->lobby.focused_category = 1;
    EXPECT_EQ(select::category_title(*shell), "Stickmen");
    const auto marks = select::category_marks(view, 3, 1);
    ASSERT_TRUE(marks.has_value());
    // Band 520 wide from 380, b = 50.4: the left chevron's tip at 380 + 0.32 × 60.48 − 7.15.
    const float cx = 380.0f + 0.32f * 1.2f * 50.4f;
    // The band's top is 0.19 × 720 = 136.8 and half its height of 50.4 is 25.2, so the chevron's
    // tip sits at y = 162.
    const float cy = 0.19f * 720 + 25.2f;
    EXPECT_NEAR(marks->chevrons[0][2].x, cx - 7.15f, 1e-3f);
    EXPECT_NEAR(marks->chevrons[0][2].y, cy, 1e-3f);
    for (std::size_t i = 0; i < 6; ++i) {
        // The right chevron is the left one mirrored about x = 640: the tip at 392.20 comes back
        // at 887.80. The heights are compared exactly because mirroring leaves them alone.
        EXPECT_NEAR(marks->chevrons[1][i].x, 1280.0f - marks->chevrons[0][i].x, 1e-3f);
        EXPECT_EQ(marks->chevrons[1][i].y, marks->chevrons[0][i].y);
    }
    ASSERT_EQ(marks->diamonds.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        // Three dots stand 18 apart around the middle: 622, 640 and 658. Only the focused
        // category, index 1 here, is marked as shown and gets the larger radius.
        EXPECT_NEAR(marks->diamonds[k].centre.x, 622.0f + 18.0f * float(k), 1e-3f);
        EXPECT_NEAR(marks->diamonds[k].centre.y, 0.19f * 720 + 0.85f * 50.4f, 1e-3f);
        EXPECT_EQ(marks->diamonds[k].shown, k == 1);
        EXPECT_EQ(marks->diamonds[k].radius, k == 1 ? 5.0f : 3.5f);
    }
}

TEST(LobbyCells, AccentsAndNestedCursors) {
    auto shell = make_shell();
    shell->lobby.current = 2;
    // Nobody joined: the lobby's fighter is selected, the others wear their colours or none.
    EXPECT_EQ(select::cell_accent(*shell, 2), Accent::selected());
    // The cell's index is also its place in the roster, so fighter 1 must wear the colour of
    // roster entry 1.
    const auto &c = zoomfray::roster::ROSTER[1].color;
    EXPECT_EQ(select::cell_accent(*shell, 1), Accent::custom(zoomfray::ui::theme::pack(c[0], c[1], c[2])));
    EXPECT_EQ(select::cell_accent(*shell, 4), Accent::plain());
    EXPECT_TRUE(select::cell_cursors(*shell, 2, {0, 0, 100, 100}).empty());

    // Slots 0 and 2 share fighter 2 while slot 1 sits on fighter 0, so the cell below must skip a
    // slot in the middle.
    shell->lobby.slots = {Slot{2, Device::arrow_keys(), true}, Slot{0, Device::letter_keys(), false},
                          Slot{2, Device::computer(Level::Hard), false}};
    EXPECT_EQ(select::cell_accent(*shell, 2).kind, Accent::Kind::Custom);
    const Rect cell{100, 200, 200, 150};
    const auto cursors = select::cell_cursors(*shell, 2, cell);
    ASSERT_EQ(cursors.size(), 2u);
    EXPECT_EQ(cursors[0].slot, 0u);
    EXPECT_EQ(cursors[1].slot, 2u);
    // Cursors on one cell nest by their order in the cell, not by slot number: the first grows the
    // cell by 3 on each side, the next by 4 more. Slot 2 comes second here, so its box starts at
    // 100 − 7 = 93 and is 200 + 14 = 214 wide.
    EXPECT_EQ(cursors[0].outline, (Rect{97, 197, 206, 156}));
    EXPECT_EQ(cursors[1].outline, (Rect{93, 193, 214, 164}));
    EXPECT_EQ(cursors[0].text, "P1 READY");
    EXPECT_EQ(cursors[1].text, "P3");
    // The slant of the cell is min(33, 24, 50) = 24.
    EXPECT_FLOAT_EQ(cursors[0].badge.x, 100 + 14 + 0.6f * 24);
    // The first badge lies 16 below the cell's top, at 200 + 16, and the next cursor's badge is 22
    // lower, so the two stand one under the other.
    EXPECT_FLOAT_EQ(cursors[0].badge.y, 216);
    EXPECT_FLOAT_EQ(cursors[1].badge.y - cursors[0].badge.y, 22);
}

TEST(LobbyUnderGrid, ReadyBannerDescriptionOrNothing) {
    auto shell = make_shell();
    shell->lobby.current = 1;
    EXPECT_EQ(select::under_grid(*shell), select::UnderGrid::Description);
    shell->lobby.current = 4; // no definition
    EXPECT_EQ(select::under_grid(*shell), select::UnderGrid::Nothing);

    // A lone ready CPU cannot start; two ready CPUs can.
    shell->lobby.slots = {Slot{0, Device::computer(Level::Easy), true}};
    EXPECT_NE(select::under_grid(*shell), select::UnderGrid::ReadyBanner);
    shell->lobby.slots.push_back(Slot{1, Device::computer(Level::Normal), true});
    EXPECT_EQ(select::under_grid(*shell), select::UnderGrid::ReadyBanner);
    shell->lobby.slots[1].ready = false;
    EXPECT_NE(select::under_grid(*shell), select::UnderGrid::ReadyBanner);
}

TEST(LobbySlots, PanelsLabelsAndRatings) {
    auto shell = make_shell();
    EXPECT_EQ(select::slot_rects(*shell, view).size(), 4u);
    EXPECT_EQ(select::slot_rects(*shell, view)[1], zoomfray::ui::layout::slot_panels(view)[1]);
    // A capacity of one switches from the four panels to the single solo panel. The size is
    // asserted first because the next line indexes the list.
    shell->lobby.capacity = 1;
    ASSERT_EQ(select::slot_rects(*shell, view).size(), 1u);
    EXPECT_EQ(select::slot_rects(*shell, view)[0], zoomfray::ui::layout::solo_panel(view));

    EXPECT_EQ(select::device_label(Device::arrow_keys()), "Arrows");
    EXPECT_EQ(select::device_label(Device::letter_keys()), "WASD");
    // Pads are numbered from zero in the code and from one on screen, so pad 2 reads as 3.
    EXPECT_EQ(select::device_label(Device::gamepad(2)), "Pad 3");
    EXPECT_EQ(select::device_label(Device::computer(Level::Hard)), "CPU Hard");

    // A copy, so the changes below leave the shared roster entry as it was. The five stats pass
    // through as the first five ratings, and only the sixth varies with the tuning.
    zoomfray::roster::CharacterDef def = zoomfray::roster::ROSTER[0];
    def.stats = {1, 2, 3, 4, 5};
    struct Case {
        std::size_t count;
        float value;
        std::uint8_t rating;
    };
    // Count and value decide the sixth rating together: with a count of 1, 162 gives 1 and 208
    // gives 2, yet 180 with a count of 4 outranks 238 with a count of 3.
    for (const Case &c : {Case{3, 238, 4}, Case{1, 162, 1}, Case{1, 208, 2}, Case{4, 180, 5}}) {
        def.tuning.a0 = c.count;
        def.tuning.a1 = c.value;
        EXPECT_EQ(select::rating_values(def), (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, c.rating}))
            << c.count;
    }
}

// Every slot panel of an empty lobby is the join prompt: the same drawing as slot 0's, moved.
TEST(LobbyDrawing, EveryEmptySlotShowsTheJoinPromptAndTheScreenKeepsTheStack) {
    auto shell = make_shell();
    auto canvas = scene_test::make_canvas();
    zoomfray::ui::Ui ui;
    const auto fonts = ui.fonts(canvas);
    ASSERT_TRUE(fonts.has_value());
    const zoomfray::ui::screens::Frame frame{{fonts->light, fonts->extra_bold}, 1280, 720, 0, 1};
    const auto rects = select::slot_rects(*shell, view);
    std::vector<std::size_t> counts;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        auto one = scene_test::make_canvas();
        zoomfray::ui::Ui own;
        const auto f = own.fonts(one);
        const zoomfray::ui::screens::Frame of{{f->light, f->extra_bold}, 1280, 720, 0, 1};
        select::draw_slot(one, of, *shell, i, rects[i]);
        counts.push_back(one.commands().size());
    }
    EXPECT_EQ(counts, std::vector<std::size_t>(4, counts[0]));
    // A joined slot draws more: badge, device, name, status and six rating rows.
    shell->lobby.slots = {Slot{0, Device::arrow_keys(), false}};
    auto joined = scene_test::make_canvas();
    zoomfray::ui::Ui own;
    const auto f = own.fonts(joined);
    select::draw_slot(joined, {{f->light, f->extra_bold}, 1280, 720, 0, 1}, *shell, 0, rects[0]);
    EXPECT_GT(joined.commands().size(), counts[0] + 30);

    // The lobby now holds one joined slot beside empty ones, so drawing the whole screen passes
    // through both kinds of panel before the depth is compared.
    const std::size_t depth = canvas.state_count();
    select::draw_select(canvas, frame, *shell);
    EXPECT_EQ(canvas.state_count(), depth);
}

} // namespace
