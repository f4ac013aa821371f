// Menu lists, rows and the pieces around them, on the recording renderer; the level rows' course cache.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>

#include <testkit/paths.hpp>
#include <testkit/services.hpp>
#include <testkit/shell.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/screens/level_courses.hpp>
#include <zoomfray/ui/screens/list.hpp>
#include <zoomfray/ui/screens/rows.hpp>

#include "scene_fixture.hpp"

namespace {

namespace screens = zoomfray::ui::screens;
namespace fs = std::filesystem;
using quadrel::vector::Vector;
using screens::Frame;
using screens::Row;
using screens::RowKind;
using zoomfray::phase::Item;
using zoomfray::shell::Screen;
using zoomfray::shell::Shell;
using zoomfray::ui::layout::Rect;

// Fed to the time and alpha helpers to pin what they return when a clock is not a number:
// format_time gives zero, row_slide the full offset and dim_alpha 0. It compares unequal to
// everything, itself included, so it serves as an input here and not as an expected value.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// A frame whose font ids name nothing the canvas knows: texts draw nothing and measure 0.6 × size
// per character.
Frame frame_at(float screen_time = 1.0f, float time = 0.0f, float w = 1280, float h = 720) {
    return Frame{{pictor::text::FontId{7, 7}, pictor::text::FontId{8, 8}}, w, h, time, screen_time};
}

std::unique_ptr<Shell> make_shell(zoomfray::campaign::Campaign levels = {}) {
    return testkit::recording_shell(testkit::roster_fighters(1), std::move(levels)).shell;
}

// A world whose course has these par times.
zoomfray::world::World par_world(float gold, float silver, float bronze) {
    zoomfray::world::World world;
    // A best time is measured against these limits from gold to bronze, and lower is better, so
    // callers pass them in rising order.
    world.markers.par_times = zoomfray::world::markers::ParTimes{gold, silver, bronze};
    return world;
}

// Level files in memory: a modification time per path (none: missing) and the world it loads (none:
// broken), counting the loads.
struct MemoryFiles final : screens::LevelFiles {
    // The two optionals are independent, which gives three states: readable (both set), broken (a
    // time but no world) and missing (no time, or no entry in the map at all).
    struct File {
        std::optional<fs::file_time_type> time;
        std::optional<zoomfray::world::World> world;
    };
    // Borrowed, not owned. LevelCourses takes the MemoryFiles object itself, so the test keeps the
    // map and the counter outside to edit files and read the count later; both must outlive the
    // cache. The pointers also let the const load() raise the counter.
    std::map<fs::path, File> *files;
    std::size_t *loads;

    MemoryFiles(std::map<fs::path, File> *files, std::size_t *loads) : files(files), loads(loads) {}

    // A path that is not in the map and an entry without a time give the same answer, so a test
    // can make a file go missing by erasing it.
    std::optional<fs::file_time_type> modified(const fs::path &path) const override {
        const auto found = files->find(path);
        return found != files->end() ? found->second.time : std::nullopt;
    }
    std::expected<zoomfray::world::World, zoomfray::campaign::LoadError>
    load(const zoomfray::campaign::LevelEntry &entry) const override {
        // Counted before the lookup, so a failed load counts as well. The broken level's single
        // attempt is part of the 3 loads expected below.
        ++*loads;
        const auto found = files->find(entry.path);
        if (found == files->end() || !found->second.world) {
            return std::unexpected(zoomfray::campaign::LoadError("broken"));
        }
        // Returns a copy, so the entry in the map stays intact for a later load.
        return *found->second.world;
    }
};

zoomfray::campaign::LevelEntry level(std::string key, std::string name, std::uint32_t world) {
    // The key is copied into the first field and not moved, because the path is built from it
    // afterwards: "1-1-a" gives levels/1-1-a.world.
    return {key, std::move(name), fs::path("levels") / (key + ".world"), world};
}

// Keeps the order of drawing. Leaving out strokes matters for the counts by colour: the empty
// medal ring is stroked in the same grey as the slider's track and the Off badge.
std::vector<scene_test::Draw> fills_of(const scene_test::RecordingCanvas &canvas) {
    std::vector<scene_test::Draw> out;
    for (auto &d : scene_test::draws(canvas)) {
        if (d.kind == scene_test::Kind::Fill) {
            out.push_back(std::move(d));
        }
    }
    return out;
}

bool same_color(const std::array<float, 4> &a, const std::array<float, 4> &b) {
    for (std::size_t i = 0; i < 4; ++i) {
        // One step of an 8-bit channel is about 0.0039, far above this tolerance, so neighbouring
        // colours still count as different.
        if (std::fabs(a[i] - b[i]) > 1e-4f) {
            return false;
        }
    }
    return true;
}

TEST(FormatTime, HundredthsRoundedAndSaturated) {
    struct Case {
        float seconds;
        const char *text;
    };
    // Rounding to hundredths comes before the split into minutes: 59.999 becomes 6000 hundredths
    // and so 1:00.00, not 0:60.00. Minutes do not roll over into hours. The ceiling is 4294967295
    // hundredths, the largest 32-bit unsigned value: 715827 minutes and 52.95 seconds. Negative
    // input and NaN both read as zero.
    for (const Case &c :
         {Case{-3, "0:00.00"}, Case{0, "0:00.00"}, Case{59.999f, "1:00.00"}, Case{3600, "60:00.00"},
          Case{75.456f, "1:15.46"}, Case{83.456f, "1:23.46"}, Case{1e10f, "715827:52.95"},
          Case{nan, "0:00.00"}, Case{std::numeric_limits<float>::infinity(), "715827:52.95"}}) {
        EXPECT_EQ(screens::format_time(c.seconds), c.text) << c.seconds;
    }
}

TEST(List, WindowsFollowTheScreenAndTheCursor) {
    const Frame frame = frame_at();
    EXPECT_EQ(screens::plan_list(frame, 7, 0, Screen::Title).rows.size(), 7u);
    EXPECT_EQ(screens::plan_list(frame, 40, 0, Screen::StageSelect).window.visible, 7u);
    EXPECT_EQ(screens::plan_list(frame, 40, 0, Screen::Credits).window.visible, 2u);

    struct Case {
        std::size_t cursor, first;
        bool up, down;
    };
    // With 7 of 20 rows visible, the window starts three rows above the cursor, held between 0 and
    // 13. Cursor 4 gives 1, 15 gives 12, and 19 would give 16 but stops at 13. An arrow shows when
    // rows are hidden on its side: 12 + 7 = 19 leaves one below, 13 + 7 = 20 leaves none.
    for (const Case &c : {Case{0, 0, false, true}, Case{3, 0, false, true}, Case{4, 1, true, true},
                          Case{15, 12, true, true}, Case{19, 13, true, false}}) {
        const auto plan = screens::plan_list(frame, 20, c.cursor, Screen::StageSelect);
        EXPECT_EQ(plan.window.first, c.first) << c.cursor;
        EXPECT_EQ(plan.up_arrow, c.up) << c.cursor;
        EXPECT_EQ(plan.down_arrow, c.down) << c.cursor;
        // Must stop the test on failure, since front() on an empty list is undefined.
        ASSERT_EQ(plan.rows.size(), 7u);
        // A row's index counts from the start of the whole list, not from the top of the window.
        EXPECT_EQ(plan.rows.front().index, c.first);
        for (const auto &row : plan.rows) {
            EXPECT_EQ(row.selected, row.index == c.cursor);
        }
    }
}

TEST(List, RowsSlideInOneAfterAnother) {
    // The resting place of slot k. The Title screen shows all 7 rows, so a row's list index is
    // also its slot and can be passed here directly.
    const auto rest = [](std::size_t k) {
        return zoomfray::ui::layout::list_row(Screen::Title, {1280, 720}, k);
    };
    const auto start = screens::plan_list(frame_at(0.0f), 7, 6, Screen::Title);
    for (const auto &row : start.rows) {
        // The selected row is shifted 14 px further right, added on top of the slide.
        const float selected = row.selected ? 14.0f : 0.0f;
        EXPECT_FLOAT_EQ(row.rect.x, rest(row.index).x + 120.0f + selected) << row.index;
        EXPECT_FLOAT_EQ(row.rect.y, rest(row.index).y);
    }
    // Each row is offset half of 62 × 0.22 further left than the one above.
    EXPECT_NEAR(rest(0).x - rest(1).x, 6.82f, 1e-4f);
    // Row 3 is the middle one of seven and sits centred: 640 less half of the 440 px width. With
    // 6.82 px per row, row 0 rests 20.46 px to the right of it.
    EXPECT_FLOAT_EQ(rest(3).x, 640.0f - 220.0f);
    // Later rows start later: row 0 is half way through its time at 0.125 s, whereas row 2 only
    // comes to rest at about 0.31 s.
    EXPECT_NEAR(screens::row_slide(0.31f, 2), 0.0f, 1e-3f);
    EXPECT_GT(screens::row_slide(0.3f, 2), 0.0f);
    EXPECT_NEAR(screens::row_slide(0.125f, 0), 30.0f, 1e-4f); // half way: a quarter of the distance left
    EXPECT_FLOAT_EQ(screens::row_slide(nan, 0), 120.0f);
}

TEST(Rows, ItemRowsReadTheSettings) {
    auto shell = make_shell();
    shell->save.volume = 0.8f;
    shell->save.fullscreen = false;
    shell->save.debug = true;
    // The quality is set on the effects object and not in the save, because that is where the
    // Effects row is expected to read it.
    shell->fx->set_quality(zoomfray::fx::Quality::Low);
    const std::vector<Item> items{Item::Volume, Item::Effects, Item::Fullscreen, Item::ShowDebug, Item::Back};
    const auto rows = screens::item_rows(items, *shell);
    ASSERT_EQ(rows.size(), 5u);
    // After the kind come the toggle's state, the slider's fraction and the medal. Kinds that do
    // not use a field leave it at false or 0, and the comparison covers those too.
    EXPECT_EQ(rows[0], (Row{"Volume", "80%", RowKind::Slider, false, 0.8f, screens::no_badge}));
    EXPECT_EQ(rows[1], (Row{"Effects", "Low", RowKind::Plain, false, 0.0f, screens::no_badge}));
    EXPECT_EQ(rows[2], (Row{"Fullscreen", "Off", RowKind::Toggle, false, 0.0f, screens::no_badge}));
    EXPECT_EQ(rows[3], (Row{"Show Debug", "On", RowKind::Toggle, true, 0.0f, screens::no_badge}));
    EXPECT_EQ(rows[4], (Row{"Back", std::nullopt, RowKind::Plain, false, 0.0f, screens::no_badge}));
    shell->fx->set_quality(zoomfray::fx::Quality::Medium);
    EXPECT_EQ(screens::item_value(*shell, Item::Effects), "Medium");
    // An item without a setting has no value at all, which is different from an empty text: such a
    // row draws its label alone, centred.
    EXPECT_EQ(screens::item_value(*shell, Item::Play), std::nullopt);
}

TEST(List, DrawsSlidersTogglesMedalsAndArrows) {
    auto shell = make_shell();
    shell->save.volume = 0.8f;
    const std::vector<Item> items{Item::Volume, Item::Fullscreen, Item::Back};
    auto rows = screens::item_rows(items, *shell);
    // Medal 255 asks for the empty ring. The item rows above carry no_badge and draw none, which
    // is why exactly one ring is expected below.
    rows.push_back(Row{"1-1 Hills", "0:42.00", RowKind::Plain, false, 0, 255});
    const Frame frame = frame_at();
    auto canvas = scene_test::make_canvas();
    screens::draw_list(canvas, frame, rows, 2, Screen::Settings);
    // Planned with the same frame, count, cursor and screen as the draw, so the rectangles are
    // those that were drawn. A different cursor would move a row by the selection's 14 px.
    const auto plan = screens::plan_list(frame, rows.size(), 2, Screen::Settings);
    const auto fills = fills_of(canvas);

    // The slider of the unselected Volume row: an orange fill 80 % of the 120 px track.
    const Rect bar = screens::slider_bar(plan.rows[0].rect);
    // Found by colour and horizontal extent, so the test does not depend on the order of the
    // fills. 0.8 of 120 px is 96 px, with a pixel of slack for soft edges.
    bool slider = false;
    for (const auto &d : fills) {
        const auto box = scene_test::box_of(d.vertices);
        if (same_color(scene_test::solid_color(d), scene_test::rgba(255, 138, 30)) &&
            std::fabs(box.min_x - bar.x) < 1.0f && std::fabs(box.max_x - (bar.x + 96.0f)) < 1.0f) {
            slider = true;
        }
    }
    EXPECT_TRUE(slider);
    // Fullscreen off: the grey badge.
    const auto grey = std::count_if(fills.begin(), fills.end(), [](const auto &d) {
        return same_color(scene_test::solid_color(d), scene_test::rgba(96, 92, 128));
    });
    EXPECT_GE(grey, 2); // the slider's track and the badge
    // The selected row's two chevrons.
    const auto chevrons = std::count_if(fills.begin(), fills.end(), [](const auto &d) {
        return same_color(scene_test::solid_color(d), scene_test::rgba(255, 208, 64, 140));
    });
    // Both chevrons are expected in a single fill, hence 1 and not 2.
    EXPECT_EQ(chevrons, 1);
    // The level row's empty ring: a stroke only, 2 px wide.
    const auto draws = scene_test::draws(canvas);
    const auto ring = std::count_if(draws.begin(), draws.end(), [](const auto &d) {
        return d.kind == scene_test::Kind::Stroke &&
               same_color(scene_test::solid_color(d), scene_test::rgba(96, 92, 128)) &&
               std::fabs(scene_test::stroke_width(d) - 2.0f) < 1e-3f;
    });
    EXPECT_EQ(ring, 1);

    // With no rows the cursor 0 points at nothing, and neither rows nor arrows may be drawn.
    auto empty = scene_test::make_canvas();
    screens::draw_list(empty, frame, std::span<const Row>{}, 0, Screen::Title);
    EXPECT_TRUE(scene_test::draws(empty).empty());
}

TEST(List, ScrollArrowsPointAndBob) {
    // The points are the left and right ends of the base, 14 px either side of the view's middle
    // at 640, and then the tip. The last argument is the direction: -1 up, 1 down.
    const auto up = screens::scroll_arrow_points(1280, 0, 100, -1);
    EXPECT_FLOAT_EQ(up[0].x, 626.0f);
    EXPECT_FLOAT_EQ(up[1].x, 654.0f);
    EXPECT_LT(up[2].y, up[0].y); // the tip above the base
    const auto down = screens::scroll_arrow_points(1280, 0, 100, 1);
    EXPECT_GT(down[2].y, down[0].y);
    // The bob: 3 px along the direction at its top.
    const float top = std::asin(1.0f) / 5.0f;
    EXPECT_NEAR(screens::scroll_arrow_points(1280, top, 100, 1)[2].y - down[2].y, 1.5f, 1e-4f);
}

TEST(Chrome, HintShrinksToFitTheView) {
    auto canvas = scene_test::make_canvas();
    const Frame frame = frame_at();
    EXPECT_FLOAT_EQ(screens::hint_size(canvas, frame, "Enter / A: results"), 18.0f);
    const std::string wide(200, 'x'); // 0.6 × 18 × 200 = 2160 px
    const float size = screens::hint_size(canvas, frame, wide);
    EXPECT_LT(size, 18.0f);
    // The text is scaled to the view's width less 32 px: 18 × 1248 / 2160 gives a size of 10.4.
    EXPECT_NEAR(size * 0.6f * 200.0f, 1280.0f - 32.0f, 0.1f);
    screens::hint(canvas, frame, wide);
    const auto drawn = scene_test::draws(canvas);
    ASSERT_EQ(drawn.size(), 2u); // the band and its top line; the text needs fonts
    scene_test::expect_color(scene_test::solid_color(drawn[0]), scene_test::rgba(20, 18, 36, 209));
    const auto band = scene_test::box_of(drawn[0].vertices);
    // The band reaches 20 px past both sides of the view, and its top lies 42 px above the bottom
    // edge.
    EXPECT_NEAR(band.min_x, -20.0f, 1.0f);
    EXPECT_NEAR(band.max_x, 1300.0f, 1.0f);
    EXPECT_NEAR(band.min_y, 678.0f, 1.0f);
}

TEST(Chrome, DimToastAndMedals) {
    // The product is cut off, not rounded: 0.5 × 255 = 127.5 gives 127. Values past 1 stop at 255.
    EXPECT_EQ(screens::dim_alpha(0.5f), 127);
    EXPECT_EQ(screens::dim_alpha(3.0f), 255);
    EXPECT_EQ(screens::dim_alpha(nan), 0);
    // A toast is gone at 2.5 s; a tenth of a second earlier it still has 0.3 of its alpha.
    EXPECT_NEAR(screens::toast_alpha(2.4f), 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(screens::toast_alpha(2.5f), 0.0f);
    EXPECT_FLOAT_EQ(screens::toast_alpha(0.0f), 1.0f);
    const Frame frame = frame_at();
    EXPECT_FLOAT_EQ(screens::toast_panel(frame, 0).y, 720.0f - 110.0f);
    EXPECT_FLOAT_EQ(screens::toast_panel(frame, 1).y, 720.0f - 130.0f);

    auto shell = make_shell();
    auto none = scene_test::make_canvas();
    screens::draw_toast(none, frame, *shell);
    EXPECT_TRUE(scene_test::draws(none).empty());
    shell->toast = "Checkpoint!";
    shell->toast_age = 2.4f;
    auto canvas = scene_test::make_canvas();
    // draw_toast must leave the state stack as deep as it found it, or a state it saved would
    // still be in force for whatever is drawn next.
    const std::size_t depth = canvas.state_count();
    screens::draw_toast(canvas, frame, *shell);
    EXPECT_EQ(canvas.state_count(), depth);
    const auto drawn = scene_test::draws(canvas);
    ASSERT_FALSE(drawn.empty());
    // The panel's shadow, at the toast's alpha.
    EXPECT_NEAR(scene_test::solid_color(drawn[0])[3], 208.0f / 255.0f * 0.3f, 0.01f);

    auto medals = scene_test::make_canvas();
    screens::medal_badge(medals, {50, 50}, 10, 0);
    screens::medal_badge(medals, {50, 50}, 10, 2);
    screens::medal_badge(medals, {50, 50}, 10, 254);
    const auto discs = scene_test::draws(medals);
    // Gold (0) and bronze (2) each take a filled disc and an outline, which accounts for all four
    // draws; 254 adds nothing. Silver is 1.
    ASSERT_EQ(discs.size(), 4u);
    scene_test::expect_color(scene_test::solid_color(discs[0]), scene_test::rgba(255, 200, 50));
    EXPECT_EQ(discs[1].kind, scene_test::Kind::Stroke);
    EXPECT_NEAR(scene_test::stroke_width(discs[1]), 1.5f, 1e-3f);
    scene_test::expect_color(scene_test::solid_color(discs[2]), scene_test::rgba(208, 128, 72));
}

// The order of the members matters: files and loads are declared before courses, whose MemoryFiles
// points at them, so they are destroyed after it. Each test gets a fresh fixture and so starts
// with no loads and an empty cache.
struct LevelRows : testing::Test {
    std::map<fs::path, MemoryFiles::File> files;
    std::size_t loads = 0;
    zoomfray::campaign::Campaign levels;
    std::unique_ptr<Shell> shell = make_shell();
    screens::LevelCourses courses{std::make_unique<MemoryFiles>(&files, &loads)};

    void SetUp() override {
        levels.levels = {level("1-1-a", "Hills", 1), level("1-2-b", "Caves", 1), level("2-1-c", "Sky", 2),
                         level("1-3-d", "Broken", 1)};
        // The value itself means nothing; the tests only need later edits to carry a different
        // time.
        const fs::file_time_type t0{};
        files[levels[0].path] = {t0, par_world(30, 40, 50)};
        files[levels[1].path] = {t0, par_world(30, 40, 50)};
        files[levels[2].path] = {t0, par_world(30, 40, 50)};
        files[levels[3].path] = {t0, std::nullopt};
        // Caves has no best time on purpose, so one row has no time to judge and its file need not
        // be read. 45.5 lies between silver at 40 and bronze at 50, and 30.0 sits exactly on gold
        // to pin that a limit counts as reached.
        shell->save.best = {{"1-1-a", 30.0f}, {"2-1-c", 45.5f}, {"1-3-d", 12.0f}};
    }
};

TEST_F(LevelRows, LabelsTimesAndMedals) {
    const auto rows = screens::level_rows(levels, *shell, courses);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (Row{"1-1 Hills", "0:30.00", RowKind::Plain, false, 0, 0})); // equal to gold
    EXPECT_EQ(rows[1], (Row{"1-2 Caves", "-:--.--", RowKind::Plain, false, 0, 255}));
    EXPECT_EQ(rows[2], (Row{"2-1 Sky", "0:45.50", RowKind::Plain, false, 0, 2}));
    // The time comes from the save, so it still shows when the course cannot be loaded; only the
    // medal is lost.
    EXPECT_EQ(rows[3], (Row{"1-3 Broken", "0:12.00", RowKind::Plain, false, 0, 255})); // unreadable
}

TEST_F(LevelRows, EachFileIsReadOnceUntilItChanges) {
    for (int frame = 0; frame < 100; ++frame) {
        (void)screens::level_rows(levels, *shell, courses);
    }
    // Caves is not loaded, since without a best time there is nothing to compare. A failure is
    // remembered like a success, otherwise the broken level alone would add 100 loads.
    EXPECT_EQ(loads, 3u); // the three levels with a best time, the broken one included
    // A saved edit: the new par times show at once.
    files[levels[0].path] = {fs::file_time_type{} + std::chrono::seconds(5), par_world(20, 30, 35)};
    const auto rows = screens::level_rows(levels, *shell, courses);
    EXPECT_EQ(loads, 4u);
    // The best time of 30 now misses gold at 20 and equals silver at 30.
    EXPECT_EQ(rows[0].medal, 1);
    // A file that goes missing shows the ring and is looked at again when it is back.
    files.erase(levels[2].path);
    EXPECT_EQ(screens::level_rows(levels, *shell, courses)[2].medal, 255);
    // A missing file is noticed from its modification time alone, without an attempt to load it.
    EXPECT_EQ(loads, 4u);
    // The file returns with the very time it had before, yet must be read again, so the cache may
    // not keep the old course while the file is gone. The old limits would still give bronze;
    // against the new gold of 50, 45.5 earns gold.
    files[levels[2].path] = {fs::file_time_type{}, par_world(50, 60, 70)};
    EXPECT_EQ(screens::level_rows(levels, *shell, courses)[2].medal, 0);
    EXPECT_EQ(loads, 5u);
}

TEST(LevelCourses, ReadsTheDiskAgainWhenAFileIsTouched) {
    const fs::path dir = testkit::scratch_dir("level_courses");
    const fs::path path = dir / "1-1-hills.world";
    // The stream closes when the lambda returns, so all bytes are on file before a caller sets the
    // modification time; a later flush could overwrite that time.
    const auto write = [&](const zoomfray::world::World &world) {
        const auto bytes = world.store();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    };
    write(par_world(10, 20, 30));
    const zoomfray::campaign::LevelEntry entry{"1-1-hills", "Hills", path, 1};
    screens::LevelCourses courses;
    const auto *course = courses.course(entry);
    ASSERT_NE(course, nullptr);
    EXPECT_FLOAT_EQ(course->gold, 10.0f);
    write(par_world(11, 21, 31));
    // Two quick writes can get the same timestamp on a coarse file clock, and the cache would then
    // keep the 10. Moving the time forward makes the change certain to be seen.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(3));
    course = courses.course(entry);
    ASSERT_NE(course, nullptr);
    EXPECT_FLOAT_EQ(course->gold, 11.0f);
    // A broken file keeps its time and its failure; the next edit is read.
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "not a world";
    }
    // Writing has set the time back to the present, while the cache remembers one moved 3 s ahead.
    // Adding 3 again could land on that same time; 6 always ends up later.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(6));
    EXPECT_EQ(courses.course(entry), nullptr);
    // The second call meets an unchanged file and must still report the failure, not an older
    // course.
    EXPECT_EQ(courses.course(entry), nullptr);
    fs::remove(path);
    EXPECT_EQ(courses.course(entry), nullptr);
}

} // namespace

namespace {

// The box of every text the canvas recorded (glyph quads), in order.
std::vector<scene_test::Box> text_boxes(const pictor::Canvas &canvas) {
    std::vector<scene_test::Box> out;
    for (const auto &command : canvas.commands()) {
        if (std::holds_alternative<pictor::renderer::kind::Triangles>(command.kind) &&
            command.triangles_range) {
            const auto &r = *command.triangles_range;
            out.push_back(scene_test::box_of(std::span(canvas.vertices()).subspan(r.first, r.count)));
        }
    }
    return out;
}

TEST(List, LabelsAndValuesSitWhereTheyBelong) {
    auto canvas = scene_test::make_canvas();
    zoomfray::ui::Ui ui;
    const auto fonts = ui.fonts(canvas);
    ASSERT_TRUE(fonts.has_value());
    // The fonts must come from the canvas that is drawn on, because their ids are looked up there.
    // Unknown ids, as in frame_at, would record no glyphs and leave nothing to measure.
    const Frame frame{{fonts->light, fonts->extra_bold}, 1280, 720, 0, 1};
    const std::vector<Row> rows{Row{"Back", std::nullopt, RowKind::Plain, false, 0, screens::no_badge},
                                Row{"Effects", "High", RowKind::Plain, false, 0, screens::no_badge}};
    // Cursor 5 lies past the two rows, so no row gets the selection's shift and both labels can be
    // measured from their resting places.
    screens::draw_list(canvas, frame, rows, 5, Screen::Settings); // nothing selected
    const auto plan = screens::plan_list(frame, rows.size(), 5, Screen::Settings);
    const auto boxes = text_boxes(canvas);
    // Three and not four, since "Back" has no value. They come row by row, the label before the
    // value.
    ASSERT_EQ(boxes.size(), 3u);
    // "Back" is centred on its row; "Effects" starts 28 px in; "High" ends at x + 412.
    EXPECT_NEAR((boxes[0].min_x + boxes[0].max_x) / 2, plan.rows[0].rect.x + 220.0f, 2.0f);
    EXPECT_NEAR(boxes[1].min_x, plan.rows[1].rect.x + 28.0f, 3.0f);
    // The value is aligned by its right end: 412 leaves the same 28 px margin in the 440 px row as
    // the label has on the left.
    EXPECT_NEAR(boxes[2].max_x, plan.rows[1].rect.x + 412.0f, 3.0f);
    EXPECT_NEAR((boxes[2].min_y + boxes[2].max_y) / 2, plan.rows[1].rect.y + 26.0f, 3.0f);
}

} // namespace
