// The kit scene (every panel accent, a banner, plates, badges, bars, streaks, display text) and the
// slash scene (the wipe at five progresses).
#include <ui_gallery/scenes.hpp>
#include <ui_gallery/menus_scenes.hpp>
#include <ui_gallery/screens_scenes.hpp>

#include <ui_gallery/combat_view.hpp>
#include <ui_gallery/intro_view.hpp>
#include <ui_gallery/panes_view.hpp>

#include <array>
#include <cstring>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/frame.hpp>
#include <zoomfray/ui/kit.hpp>
#include <zoomfray/ui/theme.hpp>
#include <zoomfray/ui/transition/transition.hpp>

namespace ui_gallery {

namespace {

namespace kit = zoomfray::ui::screens::kit;
namespace theme = zoomfray::ui::theme;
using pictor::paint::Align;
using zoomfray::ui::layout::Rect;
using zoomfray::ui::screens::Face;
using zoomfray::ui::screens::Frame;
using zoomfray::ui::screens::TextStyle;

// Covers the given area with one color, so that what is drawn later does not sit on empty pixels.
void background(pictor::Canvas &canvas, float w, float h, theme::Packed color) {
    pictor::path::Path path;
    path.rounded_rect({0, 0}, {w, h}, 0);
    canvas.fill_path(path, pictor::paint::Paint::color(theme::to_color(color)));
}

void kit_scene(pictor::Canvas &canvas) {
    constexpr float W = 1280, H = 720;
    background(canvas, W, H, theme::pack(16, 12, 32));
    zoomfray::ui::Ui ui;
    const auto fonts = ui.fonts(canvas);
    // Nearly everything below needs text, so without fonts the picture stays an empty background.
    if (!fonts) {
        return;
    }
    // Both times are constants, which keeps anything animated in the kit at the same point in
    // every run.
    const Frame frame{{fonts->light, fonts->extra_bold}, W, H, 0.3f, 1.0f};
    const theme::Packed paper = theme::pack(242, 240, 255);
    kit::title_banner(canvas, frame, "SLANTED KIT", 52);

    struct Panel {
        kit::Accent accent;
        const char *label;
        Face face;
    };
    // One panel for each kind of accent. The labels also carry characters beyond ASCII, written as
    // UTF-8 bytes, to show that both faces can draw them.
    const std::array<Panel, 3> panels{
        {{kit::Accent::plain(), "Plain \xC2\xB7 light", Face::Light},
         {kit::Accent::selected(), "Selected \xC3\x97 2", Face::ExtraBold},
         {kit::Accent::custom(theme::player_color(1)), "Custom \xE2\x80\xA6", Face::ExtraBold}}};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        // The panels start at x = 60, 460 and 860. At 340 wide they leave gaps of 60, and the last
        // ends at 1200, inside the 1280 of the picture.
        const Rect r{60 + float(i) * 400, 120, 340, 100};
        kit::slanted_panel(canvas, frame, r, panels[i].accent);
        frame.display(canvas, {r.x + 40, r.y + r.h / 2}, panels[i].label,
                      TextStyle{30, paper, Align::Left, panels[i].face});
    }

    const std::array<const char *, 4> names{"Gummet", "Quillo", "Hoodwren", "Numbrix"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A step of 300 and a width of 260 leave 40 between plates; the fourth ends at 1220. The
        // index also picks the player color.
        kit::name_plate(canvas, frame, Rect{60 + float(i) * 300, 250, 260, 44},
                        theme::player_color(std::uint32_t(i)), names[i]);
    }

    // The left edge of the next badge, moved along as badges are drawn, since their widths depend
    // on their text.
    float x = 60;
    struct Tag {
        const char *text;
        theme::Packed color;
    };
    for (const Tag &tag :
         {Tag{"P1", theme::player_color(0)}, Tag{"CPU", theme::player_color(1)},
          Tag{"GOLD", theme::pack(255, 208, 64)}, Tag{"\xC3\x97 3", theme::pack(242, 240, 255)},
          Tag{"\xE2\x88\x92 120%", theme::damage_color(120)}}) {
        // badge() draws and returns how far to advance, so the call cannot be dropped or reordered
        // without shifting the badges after it; 12 is the gap.
        x += kit::badge(canvas, frame, {x, 330}, tag.text, tag.color) + 12;
    }

    // Goes past 1 on purpose, so that the bars are also seen with values above a full one.
    const std::array<float, 5> values{0, 0.5f, 1, 1.5f, 3};
    const TextStyle label{16, paper, Align::Right, Face::Light};
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Rows start at 380 and step by 34, so the fifth is at 516 and its bar ends at 534, above
        // the streak box. The labels sit at y + 9, the middle of a bar 18 high.
        const float y = 380 + float(i) * 34;
        const std::string text = fmt::format("{}", values[i]);
        frame.text(canvas, {120, y + 9}, text, label);
        kit::stat_bar(canvas, Rect{140, y, 360, 18}, values[i], theme::player_color(2));
        frame.text(canvas, {660, y + 9}, text, label);
        kit::speed_bar(canvas, Rect{680, y, 360, 18}, values[i], theme::player_color(0));
    }

    // These four overlap, so their order matters: the panel is the base, the streaks lie on it,
    // then come the outline and the text. The outline's box is the panel's grown by 10 on each
    // side.
    const Rect streak_box{60, 570, 1160, 110};
    kit::slanted_panel(canvas, frame, streak_box, kit::Accent::plain());
    kit::streaks(canvas, frame, Rect{90, 580, 1100, 90}, 14, theme::pack(242, 240, 255, 220));
    kit::slanted_outline(canvas, Rect{50, 560, 1180, 130}, theme::pack(255, 138, 30), 2);
    frame.display(canvas, {640, 625}, "Display: ExtraBold",
                  TextStyle{40, theme::pack(255, 208, 64), Align::Center, Face::ExtraBold});
}

// All strictly between 0 and 1, so each cell shows the wipe under way.
constexpr std::array<float, 5> slash_progress{0.1f, 0.3f, 0.5f, 0.7f, 0.9f};

// Builds the full list in the order in which main passes it on.
std::vector<Scene> make_scenes() {
    std::vector<Scene> list;
    list.push_back({"kit", 1280, 720, {{0, 0, 1280, 720, kit_scene}}});
    Scene slash{"slash", 320 * std::uint32_t(slash_progress.size()), 180, {}};
    for (std::size_t i = 0; i < slash_progress.size(); ++i) {
        // Copied into a local so that the closure holds its own progress value when it is drawn
        // later.
        const float p = slash_progress[i];
        slash.cells.push_back({std::uint32_t(i) * 320, 0, 320, 180, [p](pictor::Canvas &canvas) {
                                   background(canvas, 320, 180, theme::pack(70, 96, 128));
                                   const auto pieces = zoomfray::ui::transition::pieces({320, 180}, p);
                                   zoomfray::ui::transition::draw_pieces(canvas, pieces);
                               }});
    }
    list.push_back(std::move(slash));
    list.push_back({"cards", 1280, 720, {{0, 0, 1280, 720, cards_scene}}});
    list.push_back(
        {"lists", 1920, 540, {{0, 0, 960, 540, settings_list_scene}, {960, 0, 960, 540, level_list_scene}}});
    list.push_back(
        {"results",
         2880,
         540,
         {{0, 0, 960, 540, versus_results_scene},
          {960, 0, 960, 540, [](pictor::Canvas &canvas) { arcade_results_scene(canvas, false); }},
          {1920, 0, 960, 540, [](pictor::Canvas &canvas) { arcade_results_scene(canvas, true); }}}});
    // The returned vector lives until the loop ends, so its scenes can be moved out one by one.
    for (Scene &scene : overlay_scenes()) {
        list.push_back(std::move(scene));
    }
    // A fixture that cannot load its fighters paints magenta, which no golden image matches.
    list.push_back({"combat",
                    COMBAT_WIDTH,
                    COMBAT_HEIGHT,
                    {{0, 0, COMBAT_WIDTH, COMBAT_HEIGHT, [](pictor::Canvas &canvas) {
                          const auto view = combat_view();
                          if (!view) {
                              canvas.clear_rect(0, 0, float(COMBAT_WIDTH), float(COMBAT_HEIGHT),
                                                pictor::color::Color::rgb(1, 0, 1));
                              return;
                          }
                          draw_combat_view(canvas, *view);
                      }}}});
    list.push_back(menus_scene());
    list.push_back(panes_scene());
    list.push_back(intro_scene());
    list.push_back(outro_scene());
    return list;
}

} // namespace

// Built on the first call and kept until the program ends. Callers may hold references into the
// list, as main does in its closures, because it is not changed afterwards.
const std::vector<Scene> &scenes() {
    static const std::vector<Scene> list = make_scenes();
    return list;
}

// Renders each cell on a canvas of its own and copies the pixels into one picture. The first cell
// that fails ends the whole render with its error, so no partial picture is returned.
std::expected<testkit::Pixels, std::string> render(const testkit::CanvasHarness &harness,
                                                   const Scene &scene) {
    // Four bytes per pixel, all zero at first, so areas that no cell covers stay transparent
    // black. The cast comes first so that the product is not computed in 32 bits.
    testkit::Pixels out{scene.width, scene.height,
                        std::vector<std::uint8_t>(std::size_t(scene.width) * scene.height * 4)};
    for (const Cell &cell : scene.cells) {
        auto pixels = harness.render(cell.width, cell.height, cell.draw);
        if (!pixels) {
            return std::unexpected(pixels.error());
        }
        // Rows that would fall below the picture are left out, so a cell may reach past the bottom
        // edge.
        for (std::uint32_t row = 0; row < cell.height && cell.y + row < out.height; ++row) {
            // Clips the cell at the right edge: at x = 1200, a cell 200 wide in a picture 1280
            // wide gives 80 columns. The inner min keeps the unsigned subtraction from wrapping
            // when a cell starts beyond the picture.
            const std::uint32_t columns = std::min(cell.width, out.width - std::min(out.width, cell.x));
            // The two sides have different row lengths: the target steps by the picture's width
            // and the source by the cell's full width, even when fewer columns are copied. Where
            // cells overlap, the later one wins.
            std::memcpy(&out.rgba[(std::size_t(cell.y + row) * out.width + cell.x) * 4],
                        &pixels->rgba[std::size_t(row) * cell.width * 4], std::size_t(columns) * 4);
        }
    }
    return out;
}

} // namespace ui_gallery
