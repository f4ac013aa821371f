// The menu screens scene: one shell state per screen, drawn by the screens' own drawing at half its
// size.
#include <ui_gallery/menus_scenes.hpp>

#include <array>
#include <functional>
#include <memory>

#include <pictor/canvas.hpp>
#include <testkit/paths.hpp>
#include <testkit/services.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/screens/screens.hpp>
#include <zoomfray/ui/theme.hpp>

namespace ui_gallery {

namespace {

namespace battle = zoomfray::versus::battle;
namespace theme = zoomfray::ui::theme;
using zoomfray::shell::Screen;
using zoomfray::shell::Shell;
using zoomfray::shell::lobby::Slot;
using Device = zoomfray::versus::device::Device;

// The screens are laid out at full size and shrunk by the canvas, so a 1280 by 720 layout fills a
// cell of 640 by 360 pixels.
constexpr float scale = 0.5f;

// Builds a fresh shell with the first six roster fighters, given empty shapes, and the recording
// audio and effects of the testkit. The roster must have at least six entries.
std::unique_ptr<Shell> menu_shell() {
    std::vector<zoomfray::shell::Fighter> fighters;
    for (std::size_t i = 0; i < 6; ++i) {
        fighters.push_back(zoomfray::shell::Fighter::create(zoomfray::roster::ROSTER[i], vellum::Shapes{}));
    }
    const auto root = testkit::source_dir();
    // A campaign that fails to load becomes an empty one, so the shell is still built; code that
    // picks levels by index has to check how many there are.
    auto shell = std::make_unique<Shell>(
        std::move(fighters),
        zoomfray::campaign::Campaign::load(root / "assets/levels").value_or(zoomfray::campaign::Campaign{}),
        std::nullopt, std::make_unique<testkit::RecordingAudio>(),
        std::make_unique<testkit::RecordingEffects>(), zoomfray::editor::EditorFactory{});
    // Whatever the working directory holds, the repository's arenas.
    shell->arenas =
        zoomfray::campaign::Campaign::load(root / "assets/arenas").value_or(zoomfray::campaign::Campaign{});
    return shell;
}

// Puts a versus session that is already over into the shell. The match is made by hand in an empty
// world, without playing it, and its statistics are filled in afterwards.
void finished_session(Shell &shell) {
    std::vector<std::pair<battle::Entrant, zoomfray::character::Character>> entrants;
    for (std::uint8_t i = 0; i < 3; ++i) {
        entrants.emplace_back(
            battle::Entrant{std::string(zoomfray::roster::ROSTER[i].id), i, Device::arrow_keys()},
            zoomfray::character::Character({0, 0}, vellum::Shapes{}));
    }
    battle::Match match(zoomfray::world::World{}, {}, std::move(entrants));
    // Set after the match is built, because the entrants carry no statistics. Fighter 1 has the
    // knockouts and stands first in the {1, 0, 2} below; fighter 0 has the falls.
    match.fighters[1].stats.knockouts = 3;
    match.fighters[0].stats.falls = 2;
    match.stage = battle::Stage::Finished{{1, 0, 2}, 94.31f, false, 1};
    // Has to be made before the next statement, which moves the match away: the fighter count is
    // read from it here.
    zoomfray::shell::split::SplitView split(match.fighters.size(), false);
    shell.versus.emplace(zoomfray::shell::versus::VersusSession{
        std::move(match), {}, std::move(split), std::nullopt, std::nullopt, zoomfray::camera::Camera{}, {}});
}

// Starts from one fixed run with a better earlier time and varies it by medal. The initializer is
// positional, so it depends on the field order of LevelResult.
zoomfray::shell::LevelResult result_with(std::optional<zoomfray::shell::Medal> medal) {
    zoomfray::shell::LevelResult result{48.27f, 46.9f, 2, 5, 3, 1.25f, medal, false};
    // An empty optional compares unequal to Gold, so the run without a medal keeps the plain
    // values. Gold becomes its own best: best takes the run's time, new_best is set and the falls
    // are cleared.
    if (medal == zoomfray::shell::Medal::Gold) {
        result.best = result.time;
        result.new_best = true;
        result.falls = 0;
    }
    return result;
}

// One picture to take: `set_up` fills a fresh shell with the state the screen reads, and draw_shot
// then switches the shell to `screen`, so a set_up need not do that itself.
struct Shot {
    Screen screen;
    std::function<void(Shell &)> set_up;
};

// The order of this list is the order on the grid, so an entry put in the middle shifts every
// later cell. As written it gives fourteen shots.
std::vector<Shot> shots() {
    using zoomfray::shell::Medal;
    std::vector<Shot> list;
    list.push_back({Screen::Title, [](Shell &) {}});
    list.push_back({Screen::FighterSelect, [](Shell &shell) {
                        // The first two slots carry the same number with different devices, and
                        // the third has its flag off, so one picture covers a repeated pick and
                        // both states of the flag.
                        shell.lobby.slots = {
                            Slot{1, Device::arrow_keys(), true},
                            Slot{1, Device::computer(zoomfray::versus::device::Level::Hard), true},
                            Slot{3, Device::gamepad(0), false}};
                    }});
    list.push_back({Screen::StageSelect, [](Shell &shell) {
                        shell.menu_cursor = 1;
                        // Both entries need a level to take their key from. With fewer than two
                        // levels loaded the screen is drawn without best times instead of indexing
                        // past the end.
                        if (shell.levels.size() > 1) {
                            shell.save.best[shell.levels[0].key] = 30.0f;
                            shell.save.best[shell.levels[1].key] = 400.0f;
                        }
                    }});
    // The same screen a second time, now with two lobby slots filled and no best times, which is
    // how the two stage select pictures differ.
    list.push_back(
        {Screen::StageSelect, [](Shell &shell) {
             shell.lobby.slots = {Slot{0, Device::arrow_keys(), true}, Slot{1, Device::letter_keys(), true}};
             shell.menu_cursor = 1;
         }});
    list.push_back({Screen::VersusPaused, [](Shell &shell) { shell.menu_cursor = 1; }});
    list.push_back({Screen::VersusResults, finished_session});
    list.push_back({Screen::ArcadeResults, [](Shell &shell) {
                        zoomfray::shell::ArcadeRun run;
                        run.rung = 2;
                        run.total_time = 101.5f;
                        run.last = zoomfray::shell::RungResult::Won;
                        shell.arcade = run;
                    }});
    list.push_back({Screen::LevelPaused, [](Shell &) {}});
    // The last entry is the empty optional, the finish without a medal. Each closure captures its
    // own copy of the medal, since it runs after the loop is over.
    for (const std::optional<Medal> medal : {std::optional(Medal::Gold), std::optional(Medal::Silver),
                                             std::optional(Medal::Bronze), std::optional<Medal>()}) {
        list.push_back({Screen::LevelFinished, [medal](Shell &shell) { shell.result = result_with(medal); }});
    }
    list.push_back({Screen::Settings, [](Shell &) {}});
    list.push_back({Screen::Credits, [](Shell &) {}});
    return list;
}

// How strongly the backdrop is darkened behind a screen. The versus and level pauses and results
// get the heavier 0.6; everything else falls to 0.25, and that includes ArcadeResults.
float dim_of(Screen screen) {
    switch (screen) {
    case Screen::VersusPaused:
    case Screen::VersusResults:
    case Screen::LevelPaused:
    case Screen::LevelFinished:
        return 0.6f;
    default:
        return 0.25f;
    }
}

// Draws one shot for a layout of w by h, both in unscaled units. Each call makes its own shell, so
// the wide and the narrow cell of a shot share no state.
void draw_shot(pictor::Canvas &canvas, const Shot &shot, float w, float h) {
    auto shell = menu_shell();
    shot.set_up(*shell);
    // Comes after set_up, so the shot's screen wins over whatever the setup may have left there.
    shell->screen = shot.screen;
    // From here to restore() coordinates are in layout units, and w and h cover the whole cell
    // once scaled.
    canvas.save();
    canvas.scale(scale, scale);
    pictor::path::Path sky;
    // A radius of zero makes this a plain rectangle over the full layout, so the dim and the
    // screen have an opaque gradient under them.
    sky.rounded_rect({0, 0}, {w, h}, 0);
    canvas.fill_path(sky, pictor::paint::Paint::linear_gradient({0, 0}, {0, h},
                                                                theme::to_color(theme::pack(70, 60, 130)),
                                                                theme::to_color(theme::pack(200, 110, 120))));
    zoomfray::ui::Ui ui;
    // If the fonts fail to load, the dim and the screen are both skipped and the cell shows the
    // bare gradient.
    if (const auto fonts = ui.fonts(canvas)) {
        // pi / 10: the pulses at their brightest; a second into the screen, every entrance done.
        const zoomfray::ui::screens::Frame frame{{fonts->light, fonts->extra_bold}, w, h, 0.31415927f, 1.0f};
        // The dim goes under the screen: drawn after it, it would darken the text as well.
        zoomfray::ui::screens::draw_dim(canvas, frame, dim_of(shot.screen));
        zoomfray::ui::screens::draw(canvas, frame, *shell);
    }
    canvas.restore();
}

} // namespace

// Places each shot as a pair, the wide layout with the narrow one to its right, three pairs to a
// row. At half size a pair is 640 + 500 = 1140 pixels, so the picture is 3420 wide.
Scene menus_scene() {
    const auto list = shots();
    constexpr auto wide = std::uint32_t(1280 * scale), narrow = std::uint32_t(1000 * scale),
                   tall = std::uint32_t(720 * scale), per_row = 3u;
    // The row count is rounded up so that a part-filled last row still fits: 14 shots give (14 +
    // 2) / 3 = 5 rows, or 1800 pixels.
    Scene scene{
        "menus", per_row * (wide + narrow), tall * std::uint32_t((list.size() + per_row - 1) / per_row), {}};
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Shot 4 is in column 1 of row 1, so its wide cell starts at x = 1140, y = 360 and its
        // narrow one at x = 1780.
        const std::uint32_t x = std::uint32_t(i % per_row) * (wide + narrow);
        const std::uint32_t y = std::uint32_t(i / per_row) * tall;
        // Copied so that the closures own their shot; `list` is destroyed when this function
        // returns, before any cell is drawn.
        const Shot shot = list[i];
        scene.cells.push_back(
            {x, y, wide, tall, [shot](pictor::Canvas &canvas) { draw_shot(canvas, shot, 1280, 720); }});
        scene.cells.push_back({x + wide, y, narrow, tall,
                               [shot](pictor::Canvas &canvas) { draw_shot(canvas, shot, 1000, 720); }});
    }
    return scene;
}

} // namespace ui_gallery
