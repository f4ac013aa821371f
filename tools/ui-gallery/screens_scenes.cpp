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
#include <zoomfray/ui/screens/select/results.hpp>
#include <zoomfray/ui/screens/select/versus.hpp>
#include <zoomfray/ui/theme.hpp>

namespace ui_gallery {

namespace {

namespace card = zoomfray::ui::screens::card;
namespace screens = zoomfray::ui::screens;
namespace theme = zoomfray::ui::theme;
using zoomfray::ui::layout::Rect;
using zoomfray::ui::screens::Frame;

// Radius 0 makes the rounded rectangle a plain one that covers the canvas. The gradient axis runs
// from y = 0 to y = h, so `top` is the colour at the first edge and `bottom` the colour at the
// last, with no sideways change.
void background(pictor::Canvas &canvas, float w, float h, theme::Packed top, theme::Packed bottom) {
    pictor::path::Path path;
    path.rounded_rect({0, 0}, {w, h}, 0);
    canvas.fill_path(path, pictor::paint::Paint::linear_gradient({0, 0}, {0, h}, theme::to_color(top),
                                                                 theme::to_color(bottom)));
}

// Bundles the two fonts, the canvas size and both clocks into the Frame that the draw calls take.
// It is empty when the fonts cannot be had; the scenes then return with only their background
// painted.
std::optional<Frame> frame_for(pictor::Canvas &canvas, float w, float h, float time, float screen_time) {
    zoomfray::ui::Ui ui;
    const auto fonts = ui.fonts(canvas);
    if (!fonts) {
        return std::nullopt;
    }
    return Frame{{fonts->light, fonts->extra_bold}, w, h, time, screen_time};
}

// A shell that no input or clock drives: the scenes fill in its state by hand and draw it once.
// Its fighters are the first four of ROSTER in order, which must hold at least that many, and
// gallery_match takes the same four, so index i means the same fighter in both.
std::unique_ptr<zoomfray::shell::Shell> gallery_shell() {
    std::vector<zoomfray::shell::Fighter> fighters;
    for (std::size_t i = 0; i < 4; ++i) {
        fighters.push_back(zoomfray::shell::Fighter::create(zoomfray::roster::ROSTER[i], vellum::Shapes{}));
    }
    return std::make_unique<zoomfray::shell::Shell>(std::move(fighters), zoomfray::campaign::Campaign{},
                                                    std::nullopt, std::make_unique<testkit::RecordingAudio>(),
                                                    std::make_unique<testkit::RecordingEffects>(),
                                                    zoomfray::editor::EditorFactory{});
}

// A match of the first four roster fighters, standing where the default world puts them.
zoomfray::versus::battle::Match gallery_match(zoomfray::versus::battle::Rules rules) {
    namespace battle = zoomfray::versus::battle;
    // Each character is made at the origin, because the match places them from its world. The
    // index i doubles as the entrant's second field, which keeps entrants, roster and shell
    // fighters in one order.
    std::vector<std::pair<battle::Entrant, zoomfray::character::Character>> entrants;
    for (std::uint8_t i = 0; i < 4; ++i) {
        entrants.emplace_back(battle::Entrant{std::string(zoomfray::roster::ROSTER[i].id), i,
                                              zoomfray::versus::device::Device::arrow_keys()},
                              zoomfray::character::Character({0, 0}, vellum::Shapes{}));
    }
    return battle::Match(zoomfray::world::World{}, rules, std::move(entrants));
}

// Takes the match over and makes it the shell's running versus session, the state from which
// draw_versus_results draws. The match must be complete by now, stats and stage included, since
// the caller's copy is moved from afterwards.
void start_session(zoomfray::shell::Shell &shell, zoomfray::versus::battle::Match match) {
    // Built before the session, because it reads the fighter count and the match is moved away in
    // the next statement.
    zoomfray::shell::split::SplitView split(match.fighters.size(), false);
    shell.versus.emplace(zoomfray::shell::versus::VersusSession{
        std::move(match), {}, std::move(split), std::nullopt, std::nullopt, zoomfray::camera::Camera{}, {}});
}

} // namespace

long long versus_score(unsigned knockouts, unsigned falls) {
    auto shell = gallery_shell();
    zoomfray::versus::battle::Rules rules;
    // The mode has to be set before gallery_match, which takes the rules by value; a later change
    // to `rules` would not reach the match.
    rules.mode = zoomfray::versus::battle::Mode::Time{120};
    auto match = gallery_match(rules);
    // Only fighter 0 gets counts, as the card below is asked for with 0 as its last argument. The
    // match goes straight to versus_card, so no session is started here.
    match.fighters[0].stats.knockouts = knockouts;
    match.fighters[0].stats.falls = falls;
    return zoomfray::ui::screens::select::versus_card(*shell, match, {}, 0).tally.score;
}

void versus_results_scene(pictor::Canvas &canvas) {
    constexpr float W = 960, H = 540;
    background(canvas, W, H, theme::pack(30, 26, 60), theme::pack(14, 12, 28));
    const auto frame = frame_for(canvas, W, H, 0.7f, 1.0f);
    if (!frame) {
        return;
    }
    auto shell = gallery_shell();
    auto match = gallery_match({});
    struct Stats {
        unsigned knockouts, falls, hits;
        float dealt, taken;
    };
    // By fighter index; the ranking below is 2, 0, 3, 1.
    const std::array<Stats, 4> stats{{{2, 3, 25, 140.0f, 188.6f},
                                      {0, 3, 7, 31.5f, 142.9f},
                                      {4, 1, 38, 212.4f, 96.0f},
                                      {1, 3, 19, 88.2f, 201.0f}}};
    // Copies the table row by row, so row i belongs to fighter i and not to the fighter in rank i.
    for (std::size_t i = 0; i < 4; ++i) {
        auto &s = match.fighters[i].stats;
        s.knockouts = stats[i].knockouts;
        s.falls = stats[i].falls;
        s.hits = stats[i].hits;
        s.damage_dealt = stats[i].dealt;
        s.damage_taken = stats[i].taken;
    }
    // The ranking is written by hand and not worked out from the stats, so the two must be kept in
    // step. Knock-outs less falls give 3, -1, -2 and -3 for fighters 2, 0, 3 and 1, which is the
    // order given here.
    match.stage = zoomfray::versus::battle::Stage::Finished{{2, 0, 3, 1}, 75.456f, false, 2};
    start_session(*shell, std::move(match));
    zoomfray::ui::screens::select::draw_versus_results(canvas, *frame, *shell);
}

void arcade_results_scene(pictor::Canvas &canvas, bool clear) {
    constexpr float W = 960, H = 540;
    background(canvas, W, H, theme::pack(30, 26, 60), theme::pack(14, 12, 28));
    // pi / 10: the current rung at its largest.
    const auto frame = frame_for(canvas, W, H, 0.31415927f, 1.0f);
    if (!frame) {
        return;
    }
    auto shell = gallery_shell();
    zoomfray::shell::ArcadeRun run;
    // The fields below have to tell one story, as nothing derives one from another: rung 3 goes
    // with Won, and rung 6 with Complete and a longer total time.
    run.rung = clear ? 6 : 3;
    run.total_time = clear ? 412.37f : 163.92f;
    run.losses = clear ? 2 : 1;
    run.last = clear ? zoomfray::shell::RungResult::Complete : zoomfray::shell::RungResult::Won;
    shell->arcade = run;
    zoomfray::ui::screens::select::draw_arcade_results(canvas, *frame, *shell);
}

void cards_scene(pictor::Canvas &canvas) {
    constexpr float W = 1280, H = 720;
    background(canvas, W, H, theme::pack(40, 70, 110), theme::pack(22, 20, 44));
    // pi / 10: the pulses at their brightest.
    const auto frame = frame_for(canvas, W, H, 0.31415927f, 1.0f);
    if (!frame) {
        return;
    }
    // The cards are filled in directly, without a shell or a match. Fields that a card does not
    // set keep their defaults, as with the second card, which has no dashes, speed or charge of
    // its own.
    std::array<card::Card, 4> cards{};
    cards[0].name = "Gummet";
    cards[0].vitals = card::Vitals::damage(49.6f, false);
    cards[0].tally = card::Tally::of_stocks(3);
    // Wherever dashes are set in this row, one fewer is left than the card has, so a spent dash
    // shows beside the ready ones.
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
    // A negative score, so that the sign has to fit on the card too.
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
        // The slot follows the position in the row and must be set before the draw. hud_cards has
        // to give a rectangle for each of the four cards.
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
    // Borrows the column and size of the first card of the row but sets its own y, so both kinds
    // of card can be compared in one picture.
    card::draw(canvas, *frame, Rect{rects[0].x, 120, rects[0].w, rects[0].h}, run);
    // A copy, so the dashes and the speed stay the same and just the vitals and the name differ
    // from the card beside it.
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
    // The saved values must be in place before item_rows, which is given the shell to build the
    // rows from.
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
    // The two escapes are the UTF-8 bytes of a middle dot. A hex escape runs on as long as hex
    // digits follow, so the space after \xB7 is needed to end it.
    screens::hint(canvas, *frame,
                  "Left / Right: change  \xC2\xB7  Enter / A: select  \xC2\xB7  Esc / B: back");
    // Drawn last, so the toast lies over the list and the hint.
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
        // Five levels to a world, both numbers counted from 1: i = 7 gives 7 / 5 + 1 = 2 and 7 % 5
        // + 1 = 3, hence "2-3 Sky Gardens".
        row.label = fmt::format("{}-{} {}", i / 5 + 1, i % 5 + 1, names[i % 5]);
        // Medals gold, silver, bronze, slower than bronze, then no time at all, in turn.
        const std::size_t kind = i % 5;
        // Times grow with i, so each row shows a different one: i = 7 gives 20 + 51.59 = 71.59
        // seconds.
        row.value = kind == 4 ? std::string("-:--.--") : screens::format_time(20.0f + 7.37f * float(i));
        // The medal goes by the place within the world and not by the time: i = 0 at 20.00 and i =
        // 5 at 56.85 are both gold. Kind 3 keeps its time but has no medal.
        row.medal = kind < 3 ? std::uint8_t(kind) : screens::medal_none;
        rows.push_back(std::move(row));
    }
    // Row 10 of 20, "3-1 Rolling Hills", is the cursor, far enough down that the list has to
    // scroll.
    screens::draw_list(canvas, *frame, rows, 10, zoomfray::shell::Screen::StageSelect);
    screens::hint(canvas, *frame, "Enter / A: play  \xC2\xB7  Esc / B: back");
}

} // namespace ui_gallery
