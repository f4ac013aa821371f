// The menu screens: the stage select's levels and arena cards, the title's entrance, the level
// results and the pause menus. Run where assets/arenas holds thirteen arenas (zoomfray_thirteen_arenas).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>

#include <testkit/paths.hpp>
#include <testkit/shell.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/kit.hpp>
#include <zoomfray/ui/layout/stage.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/screens/list.hpp>
#include <zoomfray/ui/screens/menus.hpp>
#include <zoomfray/ui/screens/rows.hpp>
#include <zoomfray/ui/screens/screens.hpp>

#include "scene_fixture.hpp"

namespace {

namespace screens = zoomfray::ui::screens;
namespace fs = std::filesystem;
using quadrel::vector::Vector;
using zoomfray::shell::LevelResult;
using zoomfray::shell::Medal;
using zoomfray::shell::Screen;
using zoomfray::shell::Shell;
using zoomfray::shell::lobby::Slot;
using zoomfray::ui::layout::Rect;

// Font ids the canvas does not know: texts draw nothing, so only shapes are recorded.
screens::Frame frame_at(float screen_time = 1.0f, float time = 0.0f, float w = 1280, float h = 720) {
    // The parameter order differs from Frame's: the screen clock comes first here and last there.
    // Its default of one second lies past the entrances, such as the title's slide that ends after
    // a third of a second, so shapes are drawn at rest.
    return screens::Frame{{pictor::text::FontId{7, 7}, pictor::text::FontId{8, 8}}, w, h, time, screen_time};
}

std::unique_ptr<Shell> make_shell() {
    return testkit::recording_shell(testkit::roster_fighters(2)).shell;
}

// Arenas whose files do not exist: their cards show no thumbnail.
zoomfray::campaign::Campaign arenas(std::size_t n) {
    zoomfray::campaign::Campaign out;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string key = "missing-" + std::to_string(i);
        out.levels.push_back(
            {key, "Arena " + std::to_string(i), fs::path("no-such-dir") / (key + ".world"), 0});
    }
    return out;
}

// Two entrants are what turns the stage select from the level list to the arenas, so the arena
// tests call this before drawing.
void join_two(Shell &shell) {
    shell.lobby.slots = {Slot{0, zoomfray::versus::device::Device::arrow_keys(), true},
                         Slot{1, zoomfray::versus::device::Device::letter_keys(), true}};
}

// Picks the draws of one kind and colour, which lets a test count a screen's parts by their
// colours. Each channel may differ by less than 2e-3, about half a byte step of 1/255 on a 0 to 1
// scale, so two colours one step apart are not mixed up.
std::vector<scene_test::Draw> colored(const scene_test::RecordingCanvas &canvas, scene_test::Kind kind,
                                      std::array<float, 4> color) {
    std::vector<scene_test::Draw> out;
    for (auto &d : scene_test::draws(canvas)) {
        const auto c = scene_test::solid_color(d);
        bool same = d.kind == kind;
        for (std::size_t i = 0; i < 4; ++i) {
            same = same && std::fabs(c[i] - color[i]) < 2e-3f;
        }
        if (same) {
            out.push_back(std::move(d));
        }
    }
    return out;
}

TEST(StageSelect, OneEntrantListsLevelsTwoListArenas) {
    auto shell = make_shell();
    EXPECT_FALSE(screens::lists_arenas(*shell));
    shell->lobby.slots = {Slot{}};
    EXPECT_FALSE(screens::lists_arenas(*shell));
    join_two(*shell);
    EXPECT_TRUE(screens::lists_arenas(*shell));

    struct Case {
        std::string_view name, shown;
    };
    // Only a leading word with its space is cut. Without the space the name stays whole, as in
    // Arenas, and a name that is nothing but the prefix becomes empty.
    for (const Case &c : {Case{"Arena Docks", "Docks"}, Case{"Arena", "Arena"}, Case{"Arenas", "Arenas"},
                          Case{"Arena ", ""}, Case{"Docks Arena", "Docks Arena"}}) {
        EXPECT_EQ(screens::arena_display_name(c.name), c.shown) << c.name;
    }
}

TEST(StageSelect, SixArenaCardsWithTheRingAroundTheCursor) {
    auto shell = make_shell();
    join_two(*shell);
    shell->screen = Screen::StageSelect;
    shell->arenas = arenas(6);
    const auto cards = zoomfray::ui::layout::stage_cards({1280, 720}, 6, 0);
    ASSERT_EQ(cards.size(), 6u);
    // The numbers fit four columns between margins of 76.8 with gaps of 18: (1280 − 153.6 − 54) /
    // 4 = 268.1 for the width, and 268.1 × 9 / 16 = 150.80625 for the height.
    EXPECT_NEAR(cards[0].second.x, 76.8f, 1e-3f);
    EXPECT_NEAR(cards[0].second.y, 183.96f, 1e-3f);
    EXPECT_NEAR(cards[0].second.w, 268.1f, 1e-3f);
    EXPECT_NEAR(cards[0].second.h, 150.80625f, 1e-3f);
    EXPECT_NEAR(cards[1].second.x - (cards[0].second.x + cards[0].second.w), 18.0f, 1e-3f);
    EXPECT_EQ(zoomfray::ui::layout::stage_label_size(cards[0].second), 18.0f);
    // The ring's alpha is a function of time. The frame below is drawn at time 0, so its ring can
    // be looked up by this exact value.
    EXPECT_EQ(screens::card_ring_alpha(0.0f), 140);

    auto canvas = scene_test::make_canvas();
    screens::draw(canvas, frame_at(1.0f, 0.0f), *shell);
    const auto rings = colored(canvas, scene_test::Kind::Stroke, scene_test::rgba(255, 208, 64, 140));
    ASSERT_EQ(rings.size(), 1u);
    const auto ring = scene_test::box_of(rings[0].vertices);
    const Rect &c = cards[0].second;
    // The ring runs 5 outside the card and its stroke reaches 2 further, which puts the left edge
    // near 76.8 − 7 = 69.8.
    EXPECT_NEAR(ring.min_x, c.x - 5 - 2, 1.5f);
    EXPECT_NEAR(ring.max_x, c.x + c.w + 5 + 2, 1.5f);
    EXPECT_NEAR(ring.min_y, c.y - 5 - 2, 1.5f);
    // The cursor's card is framed in orange; the five others are veiled and rimmed.
    EXPECT_EQ(colored(canvas, scene_test::Kind::Stroke, scene_test::rgba(255, 138, 30)).size(), 1u);
    EXPECT_EQ(colored(canvas, scene_test::Kind::Fill, scene_test::rgba(20, 18, 36, 89)).size(), 5u);
    EXPECT_EQ(colored(canvas, scene_test::Kind::Stroke, scene_test::rgba(242, 240, 255, 114)).size(), 5u);
    EXPECT_EQ(colored(canvas, scene_test::Kind::Fill, scene_test::rgba(20, 18, 36, 204)).size(),
              6u); // label pills
    EXPECT_TRUE(
        colored(canvas, scene_test::Kind::Fill, scene_test::rgba(20, 18, 36, 216)).empty()); // no pages
}

TEST(StageSelect, ThirteenArenasMakeTwoPages) {
    auto shell = make_shell();
    join_two(*shell);
    shell->screen = Screen::StageSelect;
    // The working directory's thirteen arenas, as the shell lists them.
    ASSERT_EQ(shell->arenas.size(), 13u);
    shell->menu_cursor = 12;
    // A page holds twelve cards. With 12 arenas there is a single page and no label; with 13,
    // cursor 12 falls on page 12 / 12 + 1 = 2.
    EXPECT_FALSE(screens::page_label(12, 11).has_value());
    EXPECT_EQ(screens::page_label(13, 12), "Page 2 / 2");
    EXPECT_EQ(screens::page_label(13, 0), "Page 1 / 2");
    const auto cards = zoomfray::ui::layout::stage_cards({1280, 720}, 13, 12);
    ASSERT_EQ(cards.size(), 1u);
    // Only the cursor's page is laid out, and a card keeps its index in the whole list, so the
    // lone card is 12 and not 0.
    EXPECT_EQ(cards[0].first, 12u);
    // The card keeps the first of four columns although it is alone: four widths of 200.32 and
    // three gaps of 18 make 855.28, and (1280 − 855.28) / 2 = 212.36.
    EXPECT_NEAR(cards[0].second.x, 212.36f, 1e-2f);
    EXPECT_NEAR(cards[0].second.y, 183.96f, 1e-2f);
    EXPECT_NEAR(cards[0].second.w, 200.32f, 1e-2f);
    EXPECT_NEAR(cards[0].second.h, 112.68f, 1e-2f);
    const Vector marker = zoomfray::ui::layout::stage_marker({1280, 720}, 13, 12);
    EXPECT_NEAR(marker.x, 640.0f, 1e-3f);
    // The marker sits 50 below the card: 183.96 + 112.68 + 50 = 346.64.
    EXPECT_NEAR(marker.y, 346.64f, 1e-2f);

    auto canvas = scene_test::make_canvas();
    screens::draw(canvas, frame_at(), *shell);
    const auto pill = colored(canvas, scene_test::Kind::Fill, scene_test::rgba(20, 18, 36, 216));
    ASSERT_EQ(pill.size(), 1u);
    const auto box = scene_test::box_of(pill[0].vertices);
    EXPECT_NEAR((box.min_x + box.max_x) / 2, 640.0f, 1.0f);
    EXPECT_NEAR((box.min_y + box.max_y) / 2, 346.64f, 1.0f);
    // Two dots: the second page's large and orange, the first small and dim.
    auto big = colored(canvas, scene_test::Kind::Fill, scene_test::rgba(255, 138, 30));
    std::erase_if(big, [](const scene_test::Draw &d) { // the banner's orange bar
        const auto box = scene_test::box_of(d.vertices);
        return box.max_x - box.min_x > 20.0f;
    });
    const auto small = colored(canvas, scene_test::Kind::Fill, scene_test::rgba(156, 152, 192));
    ASSERT_EQ(big.size(), 1u);
    ASSERT_EQ(small.size(), 1u);
    const auto b = scene_test::box_of(big[0].vertices);
    const auto s = scene_test::box_of(small[0].vertices);
    EXPECT_NEAR(b.max_x - b.min_x, 12.0f, 1.5f);
    EXPECT_NEAR(s.max_x - s.min_x, 9.0f, 1.5f);
    EXPECT_NEAR((b.min_x + b.max_x) / 2 - (s.min_x + s.max_x) / 2, 22.0f, 0.5f);
    // The one card shows its thumbnail: four spawn markers inside the card.
    const auto markers = colored(canvas, scene_test::Kind::Stroke, scene_test::rgba(20, 18, 36, 204));
    ASSERT_EQ(markers.size(), 4u);
    for (const auto &m : markers) {
        const auto box = scene_test::box_of(m.vertices);
        EXPECT_TRUE(cards[0].second.contains({(box.min_x + box.max_x) / 2, (box.min_y + box.max_y) / 2}));
    }
}

TEST(StageSelect, NoArenasAndTheLevelsWorldLine) {
    auto shell = make_shell();
    join_two(*shell);
    shell->screen = Screen::StageSelect;
    shell->arenas = {};
    auto none = scene_test::make_canvas();
    screens::draw(none, frame_at(), *shell); // "No arenas found": no cards
    EXPECT_TRUE(colored(none, scene_test::Kind::Fill, scene_test::rgba(30, 28, 54, 246)).empty());

    // The room offered is a quarter of the height. From 720 to 600 it shrinks by 30 but the need
    // by only 14.4, so a low window loses the facts.
    EXPECT_TRUE(screens::arena_facts_fit(720));  // 180 ≥ 174.96
    EXPECT_FALSE(screens::arena_facts_fit(600)); // 150 < 160.56

    // Without entrants the screen goes back to the level list. The cursor then picks the level of
    // world 2, and that world's colour is used to find the line's bar.
    shell->lobby.slots.clear();
    shell->levels.levels = {{"0-1-a", "A", "levels/0-1-a.world", 0}, {"2-1-b", "B", "levels/2-1-b.world", 2}};
    shell->menu_cursor = 1;
    auto levels = scene_test::make_canvas();
    screens::draw(levels, frame_at(), *shell);
    const auto info = zoomfray::campaign::world_info(2);
    const auto bars = colored(levels, scene_test::Kind::Fill,
                              scene_test::rgba(info.color[0], info.color[1], info.color[2], info.color[3]));
    // Asserted before the first entry is used. The bar is 240 wide around the middle at 640, and
    // its centre lies 16 above 0.27 × 720 = 194.4, at 178.4.
    ASSERT_FALSE(bars.empty());
    const auto bar = scene_test::box_of(bars[0].vertices);
    EXPECT_NEAR(bar.min_x, 520.0f, 1.0f);
    EXPECT_NEAR(bar.max_x, 760.0f, 1.0f);
    EXPECT_NEAR((bar.min_y + bar.max_y) / 2, 0.27f * 720 - 16, 1.0f);
    // Past the list there is no world line.
    shell->menu_cursor = 2;
    auto outside = scene_test::make_canvas();
    screens::draw(outside, frame_at(), *shell);
    EXPECT_TRUE(colored(outside, scene_test::Kind::Fill,
                        scene_test::rgba(info.color[0], info.color[1], info.color[2], info.color[3]))
                    .empty());
}

TEST(StageSelect, TheLevelListReadsALevelFileAgainOnlyWhenItChanges) {
    const fs::path dir = testkit::scratch_dir("stage_select_level_file");
    const fs::path file = dir / "1-1-hills.world";
    // Truncating leaves no tail of a longer old file. The stream is a temporary, so it is closed
    // at the end of the statement and the bytes are written out before a later line sets the
    // modification time.
    const auto write = [&](const std::vector<std::uint8_t> &bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    };
    zoomfray::world::World world;
    world.markers.par_times = zoomfray::world::markers::ParTimes{30, 40, 50};
    write(world.store());
    auto shell = make_shell();
    shell->screen = Screen::StageSelect;
    shell->levels.levels = {{"1-1-hills", "Hills", file, 1}};
    // The medal discs of the list, by colour: gold, silver.
    const auto discs = [&] {
        auto canvas = scene_test::make_canvas();
        screens::draw(canvas, frame_at(), *shell);
        return std::pair{colored(canvas, scene_test::Kind::Fill, scene_test::rgba(255, 200, 50)).size(),
                         colored(canvas, scene_test::Kind::Fill, scene_test::rgba(200, 210, 224)).size()};
    };
    using Discs = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(discs(), (Discs{0, 0})); // no best time yet
    shell->save.best["1-1-hills"] = 29.0f;
    // The best time of 29 lies under the gold time of 30. It shows although the file has not
    // changed since the last draw, so the save is consulted apart from the file.
    ASSERT_EQ(discs(), (Discs{1, 0})); // a recorded time shows its medal at once

    // Bytes that no longer load under the same modification time: the file is not read again.
    const auto time = fs::last_write_time(file);
    write({'j', 'u', 'n', 'k'});
    // Writing moved the file's time, so the old one is put back after the write. In the other
    // order the screen would see a change.
    fs::last_write_time(file, time);
    EXPECT_EQ(discs(), (Discs{1, 0}));
    // A changed time is followed: the file now reads as broken and shows the empty ring; then new par times.
    fs::last_write_time(file, time + std::chrono::seconds(2));
    EXPECT_EQ(discs(), (Discs{0, 0}));
    // With gold now at 28 the best time of 29 misses it but stays within 40, hence one silver disc
    // below.
    world.markers.par_times = zoomfray::world::markers::ParTimes{28, 40, 50};
    write(world.store());
    // The time is set by hand to a value not used before, so the check does not depend on how
    // finely the file system's clock ticks.
    fs::last_write_time(file, time + std::chrono::seconds(4));
    EXPECT_EQ(discs(), (Discs{0, 1}));
}

TEST(TitleAndResults, EntrancesFollowTheScreenClock) {
    // The three points fit a cubic ease-out over a third of a second: halfway, 400 × 0.5³ = 50 is
    // left.
    EXPECT_FLOAT_EQ(screens::title_slide(0.0f), 400.0f);
    EXPECT_FLOAT_EQ(screens::title_slide(1.0f / 6.0f), 50.0f);
    EXPECT_FLOAT_EQ(screens::title_slide(1.0f / 3.0f), 0.0f);
    EXPECT_EQ(screens::format_time(screens::shown_time(83.45f, 0.0f)), "0:00.00");
    EXPECT_EQ(screens::format_time(screens::shown_time(83.45f, 0.625f)), "1:23.45");
    // The count-up eases the same way over 0.625 s: halfway it shows 10 × (1 − 0.125) = 8.75.
    // Later the time stays at its final value, which the check at 5 seconds covers.
    EXPECT_FLOAT_EQ(screens::shown_time(10.0f, 0.3125f), 8.75f);
    EXPECT_EQ(screens::format_time(screens::shown_time(83.45f, 5.0f)), "1:23.45");
}

TEST(TitleAndResults, MedalsAndRunFacts) {
    EXPECT_EQ(screens::medal_name(std::nullopt), "No medal");
    EXPECT_EQ(screens::medal_name(Medal::Silver), "Silver");
    EXPECT_EQ(screens::medal_accent(std::nullopt), screens::kit::Accent::plain());
    EXPECT_EQ(screens::medal_accent(Medal::Gold),
              screens::kit::Accent::custom(zoomfray::ui::theme::pack(255, 200, 50)));
    EXPECT_EQ(screens::medal_accent(Medal::Bronze),
              screens::kit::Accent::custom(zoomfray::ui::theme::pack(208, 128, 72)));

    LevelResult result;
    result.best_combo = 1;
    // A combo of 1 counts as no combo, so every fact is left out and the text is empty.
    EXPECT_EQ(screens::run_facts(result), "");
    result.time_bonus = 1.5f;
    result.defeated = 3;
    result.best_combo = 4;
    result.falls = 2;
    // The literal is split after \x92 because a hex escape takes in all hex digits that follow it,
    // and 1.50 begins with one.
    EXPECT_EQ(screens::run_facts(result),
              "Combat bonus \xE2\x88\x92"
              "1.50 s  \xC2\xB7  Defeated 3  \xC2\xB7  Best combo 4  \xC2\xB7  Falls 2");
    // Facts at zero vanish together with their separator, so the text does not begin with one.
    result.time_bonus = 0.0f;
    result.defeated = 0;
    EXPECT_EQ(screens::run_facts(result), "Best combo 4  \xC2\xB7  Falls 2");
}

TEST(TitleAndResults, LevelFinishedWithoutAResultDrawsItsBannerAlone) {
    auto shell = make_shell();
    shell->screen = Screen::LevelFinished;
    auto finished = scene_test::make_canvas();
    screens::draw(finished, frame_at(), *shell);
    auto banner = scene_test::make_canvas();
    screens::kit::title_banner(banner, frame_at(), "Finished!", 0.12f * 720);
    EXPECT_EQ(finished.commands().size(), banner.commands().size());

    shell->result = LevelResult{61.0f, 58.0f, 0, 0, 1, 0.0f, std::nullopt, false};
    auto with = scene_test::make_canvas();
    screens::draw(with, frame_at(), *shell);
    EXPECT_GT(with.commands().size(), banner.commands().size() + 3);
    // No medal: the empty ring, at full size after a third of a second.
    const auto rings = colored(with, scene_test::Kind::Stroke, scene_test::rgba(96, 92, 128));
    ASSERT_EQ(rings.size(), 1u);
    const auto box = scene_test::box_of(rings[0].vertices);
    // The ring's centre is 190 left of the middle, at 450. Its outer width of 74.8 is made up of
    // 68 and another 6.8, a tenth of that.
    EXPECT_NEAR((box.min_x + box.max_x) / 2, 640.0f - 190.0f, 0.5f);
    EXPECT_NEAR(box.max_x - box.min_x, 68.0f + 6.8f, 2.0f);
}

TEST(PauseMenus, TheTutorialsHasFourRows) {
    auto shell = make_shell();
    shell->screen = Screen::LevelPaused;
    // Draws a plain list of the given length as a yardstick. The row texts do not matter, because
    // frame_at's fonts draw none, so the command count can be compared with that of the real menu.
    auto draws_of = [&](std::size_t rows) {
        auto canvas = scene_test::make_canvas();
        std::vector<screens::Row> list(
            rows, screens::Row{"x", std::nullopt, screens::RowKind::Plain, false, 0, screens::no_badge});
        screens::draw_list(canvas, frame_at(), list, 0, Screen::LevelPaused);
        return canvas.commands().size();
    };
    auto menu_draws = [&] {
        auto canvas = scene_test::make_canvas();
        screens::draw_menu_list(canvas, frame_at(), *shell, Screen::LevelPaused);
        return canvas.commands().size();
    };
    EXPECT_EQ(menu_draws(), draws_of(5));
    // Setting the tutorial takes one row off the level's pause menu: five become four.
    shell->tutorial.emplace();
    EXPECT_EQ(shell->menu(Screen::LevelPaused).size(), 4u);
    EXPECT_EQ(menu_draws(), draws_of(4));

    // Every screen keeps the canvas's state stack as it found it.
    for (const Screen screen :
         {Screen::Title, Screen::FighterSelect, Screen::StageSelect, Screen::VersusPaused,
          Screen::VersusResults, Screen::ArcadeResults, Screen::LevelPaused, Screen::LevelFinished,
          Screen::Settings, Screen::Credits, Screen::EditorTestPaused}) {
        shell->screen = screen;
        auto canvas = scene_test::make_canvas();
        const std::size_t depth = canvas.state_count();
        screens::draw(canvas, frame_at(), *shell);
        EXPECT_EQ(canvas.state_count(), depth) << int(screen);
    }
}

} // namespace
