// The fighter cards and the menu lists of the UI gallery.
#include <ui_gallery/screens_scenes.hpp>

#include <array>
#include <vector>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <testkit/services.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/layout/panels.hpp>
#include <zoomfray/ui/screens/card.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/screens/list.hpp>
#include <zoomfray/ui/screens/rows.hpp>
#include <zoomfray/ui/theme.hpp>

namespace ui_gallery {

namespace {

namespace card = zoomfray::ui::screens::card;
namespace screens = zoomfray::ui::screens;
namespace theme = zoomfray::ui::theme;
using zoomfray::ui::layout::Rect;
using zoomfray::ui::screens::Frame;

void background(pictor::Canvas &canvas, float w, float h, theme::Packed top, theme::Packed bottom) {
    pictor::path::Path path;
    path.rounded_rect({0, 0}, {w, h}, 0);
    canvas.fill_path(path, pictor::paint::Paint::linear_gradient({0, 0}, {0, h}, theme::to_color(top),
                                                                 theme::to_color(bottom)));
}

std::optional<Frame> frame_for(pictor::Canvas &canvas, float w, float h, float time, float screen_time) {
    zoomfray::ui::Ui ui;
    const auto fonts = ui.fonts(canvas);
    if (!fonts) {
        return std::nullopt;
    }
    return Frame{{fonts->light, fonts->extra_bold}, w, h, time, screen_time};
}

} // namespace

void cards_scene(pictor::Canvas &canvas) {
    constexpr float W = 1280, H = 720;
    background(canvas, W, H, theme::pack(40, 70, 110), theme::pack(22, 20, 44));
    // pi / 10: the pulses at their brightest.
    const auto frame = frame_for(canvas, W, H, 0.31415927f, 1.0f);
    if (!frame) {
        return;
    }
    std::array<card::Card, 4> cards{};
    cards[0].name = "Gummet";
    cards[0].vitals = card::Vitals::damage(49.6f, false);
    cards[0].tally = card::Tally::of_stocks(3);
    cards[0].dashes = 3;
    cards[0].dashes_left = 2;
    cards[0].speed = 0.6f;
    cards[0].super_meter = card::SuperMeter{0.4f, card::SuperState::Charging};
    cards[0].charge = card::Charge{0.45f, 0.0f, false};

    cards[1].name = "Quillo";
    cards[1].vitals = card::Vitals::out();
    cards[1].tally = card::Tally::of_stocks(0);
    cards[1].super_meter = card::SuperMeter{0.0f, card::SuperState::Charging};

    cards[2].name = "Hoodwren";
    cards[2].vitals = card::Vitals::damage(120.0f, false);
    cards[2].tally = card::Tally::of_score(-3);
    cards[2].dashes = 2;
    cards[2].dashes_left = 1;
    cards[2].speed = 1.8f;
    cards[2].super_meter = card::SuperMeter{1.0f, card::SuperState::Ready};
    cards[2].charge = card::Charge{1.0f, 0.6f, true};

    cards[3].name = "Numbrix";
    cards[3].vitals = card::Vitals::damage(164.0f, true);
    cards[3].tally = card::Tally::of_stocks(7);
    cards[3].dashes = 5;
    cards[3].dashes_left = 4;
    cards[3].speed = 1.0f;
    cards[3].super_meter = card::SuperMeter{0.55f, card::SuperState::Active};

    const auto rects = zoomfray::ui::layout::hud_cards({W, H});
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i].slot = i;
        card::draw(canvas, *frame, rects[i], cards[i]);
    }

    // A level run's card: hearts, two of four full, no meters.
    card::Card run;
    run.name = "Zephrine";
    run.vitals = card::Vitals::hearts(2, 4, false);
    run.dashes = 1;
    run.dashes_left = 1;
    run.speed = 0.3f;
    card::draw(canvas, *frame, Rect{rects[0].x, 120, rects[0].w, rects[0].h}, run);
    card::Card blink = run;
    blink.vitals = card::Vitals::hearts(3, 4, true);
    blink.name = "";
    card::draw(canvas, *frame, Rect{rects[1].x, 120, rects[1].w, rects[1].h}, blink);
}

void settings_list_scene(pictor::Canvas &canvas) {
    constexpr float W = 960, H = 540;
    background(canvas, W, H, theme::pack(30, 26, 60), theme::pack(14, 12, 28));
    const auto frame = frame_for(canvas, W, H, 0.31415927f, 1.0f);
    if (!frame) {
        return;
    }
    std::vector<zoomfray::shell::Fighter> fighters;
    fighters.push_back(zoomfray::shell::Fighter::create(zoomfray::roster::ROSTER[0], vellum::Shapes{}));
    zoomfray::shell::Shell shell(std::move(fighters), {}, std::nullopt,
                                 std::make_unique<testkit::RecordingAudio>(),
                                 std::make_unique<testkit::RecordingEffects>(), {});
    shell.save.volume = 0.8f;
    shell.save.fullscreen = false;
    shell.save.debug = true;
    shell.toast = "Saving progress failed: disk full";
    shell.toast_age = 0.1f;
    using zoomfray::phase::Item;
    const std::array<Item, 5> items{Item::Volume, Item::Effects, Item::Fullscreen, Item::ShowDebug,
                                    Item::Back};
    const auto rows = screens::item_rows(items, shell);
    screens::draw_list(canvas, *frame, rows, 0, zoomfray::shell::Screen::Settings);
    screens::hint(canvas, *frame,
                  "Left / Right: change  \xC2\xB7  Enter / A: select  \xC2\xB7  Esc / B: back");
    screens::draw_toast(canvas, *frame, shell);
}

void level_list_scene(pictor::Canvas &canvas) {
    constexpr float W = 960, H = 540;
    background(canvas, W, H, theme::pack(30, 26, 60), theme::pack(14, 12, 28));
    const auto frame = frame_for(canvas, W, H, 0.31415927f, 1.0f);
    if (!frame) {
        return;
    }
    static constexpr std::array<const char *, 5> names{"Rolling Hills", "Gear Works", "Sky Gardens",
                                                       "Ruin Layers", "Orbit"};
    std::vector<screens::Row> rows;
    for (std::size_t i = 0; i < 20; ++i) {
        screens::Row row;
        row.label = fmt::format("{}-{} {}", i / 5 + 1, i % 5 + 1, names[i % 5]);
        // Medals gold, silver, bronze, slower than bronze, then no time at all, in turn.
        const std::size_t kind = i % 5;
        row.value = kind == 4 ? std::string("-:--.--") : screens::format_time(20.0f + 7.37f * float(i));
        row.medal = kind < 3 ? std::uint8_t(kind) : screens::medal_none;
        rows.push_back(std::move(row));
    }
    screens::draw_list(canvas, *frame, rows, 10, zoomfray::shell::Screen::StageSelect);
    screens::hint(canvas, *frame, "Enter / A: play  \xC2\xB7  Esc / B: back");
}

} // namespace ui_gallery
