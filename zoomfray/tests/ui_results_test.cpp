// The versus overlay's cards and clock, the versus results table and the arcade ladder screen.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <testkit/services.hpp>
#include <testkit/shell.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/screens/select/results.hpp>
#include <zoomfray/ui/screens/select/versus.hpp>

#include "scene_fixture.hpp"
#include "versus_match_fixture.hpp"

namespace {

namespace select = zoomfray::ui::screens::select;
namespace card = zoomfray::ui::screens::card;
namespace battle = zoomfray::versus::battle;
using zoomfray::shell::ArcadeRun;
using zoomfray::shell::RungResult;
using zoomfray::shell::Shell;
using zoomfray::ui::screens::Frame;

// The parameters run screen_time then time, while Frame takes time before screen_time, so the two
// are swapped in the initializer. The default of 1 is past the entrance slide checked below, where
// row 3 has no offset left at 0.875, so results drawn with it stand at their final places.
Frame fontless(float screen_time = 1.0f, float time = 0.0f) {
    return Frame{{pictor::text::FontId{7, 7}, pictor::text::FontId{8, 8}}, 1280, 720, time, screen_time};
}

// A shell with two roster fighters and one without a definition.
std::unique_ptr<Shell> make_shell() {
    // The order matters to the tests: VersusCard expects match slots 0 and 1 to carry the names of
    // shell fighters 0 and 1, and the appended "plain" entry with its null definition to answer
    // for the default id.
    auto fighters = testkit::roster_fighters(2, 1);
    fighters.push_back(zoomfray::shell::Fighter{"plain", "Plain", vellum::Shapes{}, nullptr});
    return testkit::recording_shell(std::move(fighters)).shell;
}

// Slot 2 asks for the default id, which this shell has only through its "plain" entry, and slot 3
// asks for "nobody", which no fighter carries, so its card must come out with an empty name. With
// default rules the match counts stocks; passing rules with Mode::Time makes it count a score.
battle::Match four_fighters(battle::Rules rules = {}) {
    return versus_fixture::match_of({{std::string(zoomfray::roster::ROSTER[1].id), -90},
                                     {std::string(zoomfray::roster::ROSTER[2].id), -30},
                                     {std::string(zoomfray::roster::default_fighter_id), 30},
                                     {"nobody", 90}},
                                    rules);
}

// Puts a new session in place of one already in the shell, so a test can call it twice. The split
// view takes its size from the fighter list and therefore has to be built before the match is
// moved into the session.
void start_session(Shell &shell, battle::Match match) {
    zoomfray::shell::split::SplitView split(match.fighters.size(), false);
    shell.versus.emplace(zoomfray::shell::versus::VersusSession{
        std::move(match), {}, std::move(split), std::nullopt, std::nullopt, zoomfray::camera::Camera{}, {}});
}

// Counts only fills, so a stroke of the same colour adds nothing. One byte step in a channel is
// 1/255, about 0.0039, so the 1e-4 tolerance absorbs float rounding but still tells neighbouring
// byte colours apart.
std::size_t fills_colored(const scene_test::RecordingCanvas &canvas, std::array<float, 4> color) {
    std::size_t n = 0;
    for (const auto &d : scene_test::draws(canvas)) {
        const auto c = scene_test::solid_color(d);
        bool same = d.kind == scene_test::Kind::Fill;
        for (std::size_t i = 0; i < 4; ++i) {
            same = same && std::fabs(c[i] - color[i]) < 1e-4f;
        }
        n += same ? 1 : 0;
    }
    return n;
}

// One card is built per fighter index from the same match, so each fighter is put into a different
// state first: fighting, waiting, out, and unknown to the shell.
TEST(VersusCard, NamesVitalsAndTallies) {
    auto shell = make_shell();
    shell->gauges = {0.1f, 0.2f, 0.3f, 0.4f};
    battle::Rules timed;
    timed.mode = battle::Mode::Time{120};
    battle::Match match = four_fighters(timed);
    // A timed match scores knockouts minus falls, so 2 and 5 give the -3 expected below.
    match.fighters[0].stats.knockouts = 2;
    match.fighters[0].stats.falls = 5;
    match.fighters[0].damage = 49.6f;
    // Waiting keeps the damage reading and only sets the second argument of the vitals, whereas
    // Out replaces the reading altogether.
    match.fighters[1].standing = battle::Standing::Waiting{0.5f};
    match.fighters[1].damage = 12;
    match.fighters[2].standing = battle::Standing::Out{};
    const zoomfray::shell::versus::Flashes flashes{};

    const card::Card first = select::versus_card(*shell, match, flashes, 0);
    EXPECT_EQ(first.tally, card::Tally::of_score(-3));
    EXPECT_EQ(first.vitals, card::Vitals::damage(49.6f, false));
    EXPECT_EQ(first.name, shell->fighters[0].name);
    EXPECT_EQ(first.slot, 0u);
    EXPECT_FLOAT_EQ(first.speed, 0.1f);
    const card::Card second = select::versus_card(*shell, match, flashes, 1);
    EXPECT_EQ(second.vitals, card::Vitals::damage(12, true));
    EXPECT_EQ(second.name, shell->fighters[1].name);
    const card::Card third = select::versus_card(*shell, match, flashes, 2);
    EXPECT_EQ(third.vitals, card::Vitals::out());
    EXPECT_EQ(third.name, "Plain"); // the fighter without a definition stands for the default id
    EXPECT_TRUE(select::versus_card(*shell, match, flashes, 3).name.empty());

    // The score is wide and signed: far apart counts keep their sign.
    match.fighters[0].stats.knockouts = 0;
    // This count does not fit a signed 32-bit integer, and 0 minus it in unsigned 32-bit
    // arithmetic would wrap to +294967296. The expected tally therefore requires widening before
    // the subtraction.
    match.fighters[0].stats.falls = 4'000'000'000u;
    EXPECT_EQ(select::versus_card(*shell, match, flashes, 0).tally, card::Tally::of_score(-4'000'000'000ll));

    // Default rules switch the tally from the score to the stocks left.
    battle::Match stock = four_fighters();
    stock.fighters[3].stocks = 2;
    EXPECT_EQ(select::versus_card(*shell, stock, flashes, 3).tally, card::Tally::of_stocks(2));
}

TEST(VersusCard, SuperAndChargeMeters) {
    auto shell = make_shell();
    battle::Match match = four_fighters();
    zoomfray::shell::versus::Flashes flashes{};
    struct Case {
        bool transformed;
        float left, length, charge;
        card::SuperMeter meter;
    };
    // While not transformed, the level is charge out of 100 and turns Ready when full. While
    // transformed, it is the time left over the length, 2 / 8 = 0.25, and the charge no longer
    // counts. A length of 0 must give a full meter instead of a division by zero.
    for (const Case &c : {Case{false, 0, 0, 50, {0.5f, card::SuperState::Charging}},
                          Case{false, 0, 0, 100, {1.0f, card::SuperState::Ready}},
                          Case{true, 2, 8, 100, {0.25f, card::SuperState::Active}},
                          Case{true, 2, 0, 0, {1.0f, card::SuperState::Active}}}) {
        auto &m = match.fighters[0].meter;
        m.transformed = c.transformed;
        m.left = c.left;
        m.length = c.length;
        m.charge = c.charge;
        EXPECT_EQ(select::versus_card(*shell, match, flashes, 0).super_meter, c.meter) << c.charge;
    }

    // The holds used here fit a level that starts from 0.2 and ends at the charge time: (0.7 -
    // 0.2) / (1.2 - 0.2) = 0.5, and 1.2 gives 1. A hold of 0.1 lies below that start, so there is
    // no meter.
    battle::Fighter &f = match.fighters[1];
    f.special.charge_time = 1.2f;
    f.hold = 0.1f;
    EXPECT_FALSE(select::versus_card(*shell, match, flashes, 1).charge.has_value());
    // A running flash keeps the meter on the card even though the hold alone is too short, with a
    // level of 0. It is cleared again below so that the next checks depend on the hold only.
    flashes[1] = 0.5f;
    EXPECT_EQ(select::versus_card(*shell, match, flashes, 1).charge, (card::Charge{0.0f, 0.5f, false}));
    flashes[1] = 0.0f;
    f.hold = 0.7f;
    const auto half = select::versus_card(*shell, match, flashes, 1).charge;
    ASSERT_TRUE(half.has_value());
    EXPECT_NEAR(half->level, 0.5f, 1e-5f);
    EXPECT_FALSE(half->full);
    f.hold = 1.2f;
    EXPECT_EQ(select::versus_card(*shell, match, flashes, 1).charge, (card::Charge{1.0f, 0.0f, true}));
}

TEST(VersusOverlay, ClockHintAndIntro) {
    battle::Match match = four_fighters();
    EXPECT_FALSE(select::clock_left(match).has_value());
    // The time limit applies while the mode is not a timed one: 60 - 10 = 50. Once the mode is
    // Time{30}, its length is used instead, and 45 elapsed seconds clamp to 0 and not to -15.
    match.rules.time_limit = 60.0f;
    match.elapsed = 10.0f;
    EXPECT_FLOAT_EQ(*select::clock_left(match), 50.0f);
    match.rules.mode = battle::Mode::Time{30};
    EXPECT_FLOAT_EQ(*select::clock_left(match), 20.0f); // the timed match's own length
    match.elapsed = 45.0f;
    EXPECT_FLOAT_EQ(*select::clock_left(match), 0.0f);

    auto shell = make_shell();
    // The text itself draws nothing without a usable font, so the hint is recognised by the fill
    // colour of the band behind it.
    const auto hint_band = scene_test::rgba(20, 18, 36, 209);
    auto none = scene_test::make_canvas();
    select::draw_versus(none, fontless(), *shell);
    EXPECT_TRUE(scene_test::draws(none).empty());

    battle::Match finished = four_fighters();
    // The hint belongs to a finished match, so the stage is set up front. The steps below change
    // only the intro and the prompts, which shows that each of them can hold the hint back.
    finished.stage = battle::Stage::Finished{{0, 1, 2, 3}, 12.0f, false, 0};
    start_session(*shell, std::move(finished));
    shell->versus->intro = zoomfray::ui::intro::MatchIntro{};
    shell->versus->intro->clock = 1.0f;
    auto intro = scene_test::make_canvas();
    select::draw_versus(intro, fontless(), *shell);
    EXPECT_TRUE(scene_test::draws(intro).empty());
    // An intro past its end draws the cards but withholds the hint.
    shell->versus->intro->clock = zoomfray::ui::intro::MatchIntro::end_at;
    auto ended = scene_test::make_canvas();
    select::draw_versus(ended, fontless(), *shell);
    EXPECT_FALSE(scene_test::draws(ended).empty());
    EXPECT_EQ(fills_colored(ended, hint_band), 0u);
    shell->versus->intro.reset();
    // This canvas, drawn with no intro and with prompts on, is also the one searched for the
    // colour strips at the end of the test.
    auto canvas = scene_test::make_canvas();
    select::draw_versus(canvas, fontless(), *shell);
    EXPECT_EQ(fills_colored(canvas, hint_band), 1u);
    // Footage has no player to press for the results: no hint under the outro's banners.
    shell->prompts = false;
    auto footage = scene_test::make_canvas();
    select::draw_versus(footage, fontless(), *shell);
    EXPECT_EQ(fills_colored(footage, hint_band), 0u);
    shell->prompts = true;
    // Four cards, each with its slot's colour strip.
    for (std::uint32_t slot = 0; slot < 4; ++slot) {
        const auto c = zoomfray::ui::theme::player_color(slot);
        EXPECT_GE(
            fills_colored(canvas, scene_test::rgba(zoomfray::ui::theme::red(c), zoomfray::ui::theme::green(c),
                                                   zoomfray::ui::theme::blue(c))),
            2u)
            << slot;
    }
}

TEST(VersusResults, TitlesRowsAndEntrance) {
    const battle::Stage::Finished draw{{0, 1}, 75.456f, true, 0};
    EXPECT_EQ(select::results_title(draw), "Draw!");
    EXPECT_EQ(select::results_color(draw), zoomfray::ui::theme::pack(255, 208, 64));
    const battle::Stage::Finished team2{{2, 0}, 10.0f, false, 2};
    EXPECT_EQ(select::results_title(team2), "P3 wins!");
    EXPECT_EQ(select::results_color(team2), zoomfray::ui::theme::pack(80, 208, 112));
    EXPECT_EQ(select::place_text(0), "1st");
    EXPECT_EQ(select::place_text(2), "3rd");
    EXPECT_EQ(select::place_text(3), "4th");
    // Places from the fourth on share one text, so an index past the last name stays in range.
    EXPECT_EQ(select::place_text(9), "4th");

    const battle::Match match = four_fighters();
    // The list is indexed by place and holds fighter indices. Fighter 7 does not exist, so its row
    // is dropped, but the later rows keep their places 2 and 3 and do not close up.
    const battle::Stage::Finished gaps{{1, 7, 0, 3}, 1.0f, false, 1};
    EXPECT_EQ(select::ranked_rows(match, gaps),
              (std::vector<select::RankedRow>{{0, 1}, {2, 0}, {3, 3}})); // place 1 names no fighter

    // A row starts 60 to the side and slides to 0. Later rows set off later: at 0.5 row 1 still
    // has 15 to go, and at 0.875 row 3 has arrived.
    EXPECT_FLOAT_EQ(select::row_offset(0, 0), 60.0f);
    EXPECT_FLOAT_EQ(select::row_offset(0.5f, 1), 15.0f);
    EXPECT_FLOAT_EQ(select::row_offset(0.875f, 3), 0.0f);

    auto shell = make_shell();
    auto nothing = scene_test::make_canvas();
    // Both cases that must stay blank, no session and a session still being fought, draw onto one
    // canvas, so the single emptiness check covers them.
    select::draw_versus_results(nothing, fontless(), *shell);
    start_session(*shell, four_fighters());
    select::draw_versus_results(nothing, fontless(), *shell); // not finished
    EXPECT_TRUE(scene_test::draws(nothing).empty());

    battle::Match done = four_fighters();
    done.stage = gaps;
    start_session(*shell, std::move(done));
    auto canvas = scene_test::make_canvas();
    select::draw_versus_results(canvas, fontless(), *shell);
    // One selected row (its glow) and two rows with their fighter's strip.
    std::size_t glows = 0;
    for (const auto &d : scene_test::draws(canvas)) {
        // The kind is tested first, so the stroke width is read only from strokes. A width of 3 is
        // the glow of a selected panel. Fighter 1 holds the first place and is the remaining row
        // beside the two strips counted below.
        glows += d.kind == scene_test::Kind::Stroke && std::fabs(scene_test::stroke_width(d) - 3.0f) < 1e-3f;
    }
    EXPECT_EQ(glows, 1u);
    EXPECT_EQ(fills_colored(canvas, scene_test::rgba(224, 64, 72)), 1u);  // fighter 0
    EXPECT_EQ(fills_colored(canvas, scene_test::rgba(240, 200, 64)), 1u); // fighter 3
}

TEST(ArcadeResults, LadderAndTimeLine) {
    ArcadeRun run;
    // The rung counts from 0, so 3 reads as "Fight 4 of 6". The time 75.456 is split into minutes
    // and seconds and rounded to hundredths, 1:15.46.
    run.rung = 3;
    run.total_time = 75.456f;
    run.losses = 2;
    run.last = RungResult::Won;
    EXPECT_EQ(select::arcade_title(RungResult::Won), "Victory!");
    EXPECT_EQ(select::arcade_title(RungResult::Lost), "Defeated");
    EXPECT_EQ(select::arcade_title(RungResult::Complete), "Arcade Clear!");
    // A best time is passed in but must not appear, because the run is not complete. Only a result
    // of Complete switches to the total and best form checked further down.
    EXPECT_EQ(select::arcade_time_line(run, 60.0f),
              "Fight 4 of 6  \xC2\xB7  Time 1:15.46  \xC2\xB7  Continues used 2");
    EXPECT_EQ(select::rung_labels[3], "Duel \xC2\xB7 Hard");
    for (std::size_t a = 0; a < 6; ++a) {
        EXPECT_EQ(select::rung_labelled(run, a), a == 3) << a;
        if (a != 3) {
            EXPECT_FLOAT_EQ(select::rung_size(run, a, 0.4f), 30.0f);
        }
    }
    const float pi = std::numbers::pi_v<float>;
    // At plus and minus pi / 10, sin(5 t) is 1 and -1, so these two times catch the current rung's
    // pulse at its largest and smallest size, 34 and 30.6. The other rungs stay at 30.
    EXPECT_NEAR(select::rung_size(run, 3, pi / 10), 34.0f, 1e-4f);
    EXPECT_NEAR(select::rung_size(run, 3, -pi / 10), 30.6f, 1e-4f);

    ArcadeRun clear = run;
    // A completed ladder has moved one past its last index, 5. The label must then stay on rung 5,
    // or no rung would carry one.
    clear.rung = 6;
    clear.last = RungResult::Complete;
    EXPECT_EQ(select::arcade_time_line(clear, std::nullopt), "Total 1:15.46");
    EXPECT_EQ(select::arcade_time_line(clear, 70.0f), "Total 1:15.46  \xC2\xB7  Best 1:10.00");
    EXPECT_TRUE(select::rung_labelled(clear, 5));
    EXPECT_FALSE(select::rung_labelled(clear, 4));
    ArcadeRun lost = run;
    lost.rung = 7; // past the ladder: the fight number stays at 6
    lost.last = RungResult::Lost;
    EXPECT_EQ(select::arcade_time_line(lost, std::nullopt).substr(0, 11), "Fight 6 of ");

    auto shell = make_shell();
    auto nothing = scene_test::make_canvas();
    select::draw_arcade_results(nothing, fontless(), *shell);
    shell->arcade = ArcadeRun{};
    select::draw_arcade_results(nothing, fontless(), *shell); // before the first match
    EXPECT_TRUE(scene_test::draws(nothing).empty());

    // With rung 3 current, rungs 0 to 2 are won and 4 and 5 lie above, which gives the three
    // colour counts below.
    shell->arcade = run;
    auto canvas = scene_test::make_canvas();
    select::draw_arcade_results(canvas, fontless(), *shell);
    EXPECT_EQ(fills_colored(canvas, scene_test::rgba(255, 208, 64)), 3u); // the rungs won
    EXPECT_EQ(fills_colored(canvas, scene_test::rgba(255, 138, 30)), 2u); // the progress and the current rung
    // The rungs above, and the progress bar's track.
    EXPECT_EQ(fills_colored(canvas, scene_test::rgba(96, 92, 128)), 3u);
}

} // namespace
