// Versus sessions: slot names and colours, the outro of a decided match, the arcade ladder and its
// booking, the charge flashes, special charges, the match camera, and the intro's entrants and cues.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <zoomfray/character/animator_pose_source.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/shell/arcade.hpp>
#include <zoomfray/shell/versus/inputs.hpp>
#include <zoomfray/shell/versus/intro_setup.hpp>
#include <zoomfray/shell/versus/outro_of.hpp>
#include <zoomfray/shell/versus/slots.hpp>
#include <zoomfray/shell/versus/tracking.hpp>
#include <zoomfray/ui/theme.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::audio::Cue;
using zoomfray::audio::CueKind;
using zoomfray::character::Character;
using zoomfray::shell::ArcadeRun;
using zoomfray::shell::RungResult;
using zoomfray::ui::intro::Beat;
using zoomfray::ui::intro::outro::OutroBeat;
using zoomfray::ui::theme::pack;
using zoomfray::versus::battle::Entrant;
using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::MatchEvent;
using zoomfray::versus::battle::Rules;
using zoomfray::versus::battle::Stage;
using zoomfray::versus::battle::Standing;
using zoomfray::versus::device::Device;
using zoomfray::versus::device::Level;
using zoomfray::world::World;
namespace arcade = zoomfray::shell::arcade;
namespace sv = zoomfray::shell::versus;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

Match match_of(std::vector<Entrant> entrants, Rules rules = {}) {
    std::vector<std::pair<Entrant, Character>> pairs;
    for (Entrant &entrant : entrants) {
        pairs.emplace_back(std::move(entrant), Character({0, 0}, vellum::Shapes{}));
    }
    return Match(World{}, std::move(rules), std::move(pairs));
}

void put(Match &match, std::size_t i, Vector at) {
    match.fighters[i].character.state.movement.transform.position = at;
}

TEST(VersusSlots, NamesAndColoursBySlot) {
    EXPECT_EQ(sv::slot_name(0, Device::arrow_keys()), "P1");
    EXPECT_EQ(sv::slot_name(2, Device::gamepad(1)), "P3");
    EXPECT_EQ(sv::slot_name(1, Device::computer(Level::Hard)), "CPU 2");
    EXPECT_EQ(sv::slot_color(0), pack(224, 64, 72));
    EXPECT_EQ(sv::slot_color(1), pack(64, 144, 240));
    EXPECT_EQ(sv::slot_color(2), pack(80, 208, 112));
    EXPECT_EQ(sv::slot_color(3), pack(240, 200, 64));
    EXPECT_EQ(sv::slot_color(5), sv::slot_color(1));
}

TEST(OutroOf, TheWinningTeamsFirstFighterStillInTheMatch) {
    Rules teams;
    teams.teams = true;
    Match match = match_of({{"gummet", 0, Device::arrow_keys()},
                            {"pip", 1, Device::computer(Level::Easy)},
                            {"quillo", 1, Device::computer(Level::Normal)}},
                           teams);
    put(match, 1, {10, 20});
    put(match, 2, {30, 40});
    match.fighters[1].standing = Standing::Out{};

    const auto outro = sv::outro_of(match, false, 1);
    EXPECT_EQ(outro.winner, "CPU 3");
    EXPECT_EQ(outro.focus, (Vector{30, 40}));
    EXPECT_EQ(outro.color, sv::slot_color(2));
    EXPECT_EQ(outro.clock, 0.0f);
    EXPECT_EQ(outro.cursor, 0u);

    // With the whole team out, the first of it still wins the tag.
    match.fighters[2].standing = Standing::Out{};
    EXPECT_EQ(sv::outro_of(match, false, 1).winner, "CPU 2");
}

TEST(OutroOf, ADrawOrAnEmptyTeamFocusesOnTheMiddle) {
    Match match = match_of({{"gummet", 0, Device::arrow_keys()}, {"pip", 0, Device::gamepad(0)}});
    put(match, 0, {-100, 10});
    put(match, 1, {300, 30});
    for (const auto &[draw, winner] : {std::pair{true, std::uint8_t(0)}, {false, std::uint8_t(7)}}) {
        const auto outro = sv::outro_of(match, draw, winner);
        EXPECT_EQ(outro.winner, std::nullopt);
        EXPECT_EQ(outro.focus, (Vector{100, 20}));
        EXPECT_EQ(outro.color, pack(255, 138, 30));
    }
    EXPECT_EQ(sv::outro_of(match_of({}), true, 0).focus, (Vector{0, 0}));
}

TEST(ArcadeLadder, RungsAndRules) {
    struct Case {
        std::size_t opponents;
        Level level;
        bool teams;
        std::uint8_t stocks;
    };
    const Case cases[] = {
        {1, Level::Easy, false, 3}, {1, Level::Normal, false, 3}, {3, Level::Normal, false, 3},
        {1, Level::Hard, false, 3}, {3, Level::Normal, true, 1},  {3, Level::Hard, true, 1},
    };
    const Entrant player{"gummet", 0, Device::letter_keys()};
    for (std::size_t rung = 0; rung < arcade::rung_count; ++rung) {
        const Case &c = cases[rung];
        const auto entrants = arcade::ladder[rung].entrants(player);
        ASSERT_EQ(entrants.size(), c.opponents + 1) << rung;
        EXPECT_EQ(entrants.front(), player);
        for (std::size_t i = 1; i < entrants.size(); ++i) {
            EXPECT_EQ(entrants[i].control, Device::computer(c.level)) << rung;
        }
        const Rules rules = arcade::rules_of(rung);
        EXPECT_EQ(rules.teams, c.teams) << rung;
        EXPECT_EQ(rules.mode, zoomfray::versus::battle::Mode::Stock{c.stocks}) << rung;
        EXPECT_EQ(rules.time_limit, std::nullopt);
        EXPECT_FALSE(rules.impact_knockouts);
    }
}

Stage::Finished finished(bool draw, std::uint8_t winner, float time) {
    return {{0, 1}, time, draw, winner};
}

TEST(ArcadeBooking, WinsClimbLossesAndDrawsDoNot) {
    zoomfray::save::SaveData save;
    save.arcade_rung = 2;
    ArcadeRun run;
    EXPECT_EQ(arcade::book(run, finished(false, 0, 40.0f), save).result, RungResult::Won);
    EXPECT_EQ(run.rung, 1u);
    EXPECT_EQ(run.total_time, 40.0f);
    EXPECT_EQ(run.last, RungResult::Won);
    EXPECT_EQ(save.arcade_rung, 2u) << "the best rung never drops";

    // Another team's win and a draw (on a team rung too) are losses: the rung and time stay.
    for (const auto &f : {finished(false, 1, 9.0f), finished(true, 0, 9.0f)}) {
        EXPECT_EQ(arcade::book(run, f, save).result, RungResult::Lost);
        EXPECT_EQ(run.rung, 1u);
        EXPECT_EQ(run.total_time, 40.0f);
        EXPECT_EQ(run.last, RungResult::Lost);
    }
    EXPECT_EQ(run.losses, 2u);
    arcade::book(run, finished(false, 0, 1.0f), save);
    arcade::book(run, finished(false, 0, 1.0f), save);
    EXPECT_EQ(save.arcade_rung, 3u);
    EXPECT_FALSE(save.arcade_best.has_value());
}

TEST(ArcadeBooking, TheSixthWinCompletesAndABestNeedsALowerTime) {
    struct Case {
        std::optional<float> best;
        bool new_best;
        std::optional<float> after;
    };
    const Case cases[] = {
        {std::nullopt, true, 100.0f}, {120.0f, true, 100.0f}, {100.0f, false, 100.0f}, {80.0f, false, 80.0f}};
    for (const Case &c : cases) {
        zoomfray::save::SaveData save;
        save.arcade_best = c.best;
        ArcadeRun run{0, 5, 90.0f, 0, Device::arrow_keys(), RungResult::Won};
        const arcade::Booked booked = arcade::book(run, finished(false, 0, 10.0f), save);
        EXPECT_EQ(booked.result, RungResult::Complete);
        EXPECT_EQ(booked.new_best, c.new_best);
        EXPECT_EQ(run.rung, 6u);
        EXPECT_EQ(run.last, RungResult::Complete);
        EXPECT_EQ(save.arcade_best, c.after);
        EXPECT_EQ(save.arcade_rung, 6u);
    }
}

TEST(VersusFlashes, FadeAndLightOnFullCharges) {
    sv::Flashes flashes{1.0f, 0.5f, 0.0f, 0.1f};
    sv::update_flashes(flashes, {}, 0.035f);
    EXPECT_NEAR(flashes[0], 0.9f, 1e-6f);
    EXPECT_NEAR(flashes[1], 0.4f, 1e-6f);
    EXPECT_EQ(flashes[2], 0.0f);
    EXPECT_EQ(flashes[3], 0.0f);

    const std::vector<MatchEvent> events{MatchEvent::Charged{2}, MatchEvent::Release{3, 0.5f, false},
                                         MatchEvent::Release{1, 1.0f, true}, MatchEvent::Charged{4},
                                         MatchEvent::Release{7, 1.0f, true}};
    sv::update_flashes(flashes, events, 1.0f / 60.0f);
    EXPECT_EQ(flashes, (sv::Flashes{flashes[0], 1.0f, 1.0f, 0.0f}));

    // A step that is not a positive number fades nothing.
    for (const float h : {nan, -1.0f, 0.0f}) {
        sv::Flashes kept{0.5f, 0.5f, 0.5f, 0.5f};
        sv::update_flashes(kept, {}, h);
        EXPECT_EQ(kept, (sv::Flashes{0.5f, 0.5f, 0.5f, 0.5f})) << h;
    }
}

TEST(VersusInputs, TheFirstMatchingDeviceWithoutPauseAndRestart) {
    using zoomfray::shell::lobby::DeviceState;
    using zoomfray::versus::device::PlayerInput;
    Match match = match_of({{"gummet", 0, Device::letter_keys()},
                            {"pip", 0, Device::gamepad(1)},
                            {"quillo", 0, Device::gamepad(3)},
                            {"darkelf", 0, Device::computer(Level::Easy)}});
    const std::vector<DeviceState> devices{
        {Device::arrow_keys(), 0x0001, 0},  {{Device::Kind::LetterKeys, 9}, 0xFFFF, 0},
        {Device::letter_keys(), 0x0002, 0}, {Device::gamepad(0), 0x0004, 0},
        {Device::gamepad(1), 0x3008, 0},    {Device::gamepad(1), 0x0010, 0},
    };
    const std::vector<PlayerInput> expected{{0xCFFF}, {0x0008}, {0}, {0}};
    EXPECT_EQ(zoomfray::shell::versus::device_inputs(match, devices), expected);
    EXPECT_EQ(zoomfray::shell::versus::device_inputs(match, {}), (std::vector<PlayerInput>(4)));
}

TEST(VersusCharges, HeldSpecialsOfFightersOnStage) {
    Match match = match_of({{"gummet", 0, Device::arrow_keys()},
                            {"pip", 0, Device::gamepad(0)},
                            {"quillo", 0, Device::gamepad(1)},
                            {"darkelf", 0, Device::gamepad(2)}});
    for (auto &fighter : match.fighters) {
        fighter.special.charge_time = 1.2f;
    }
    match.fighters[0].hold = 0.1f;
    match.fighters[1].hold = 0.7f;
    match.fighters[2].hold = 5.0f;
    match.fighters[3].hold = 0.7f;
    match.fighters[3].standing = Standing::Waiting{0.5f};
    const auto charges = sv::special_charges(match);
    ASSERT_EQ(charges.size(), 4u);
    EXPECT_EQ(charges[0], 0.0f);
    EXPECT_NEAR(charges[1], 0.5f, 1e-6f);
    EXPECT_EQ(charges[2], 1.0f);
    EXPECT_EQ(charges[3], 0.0f);
}

TEST(VersusCamera, OpensOnAllFightersAndFollowsThoseInPlay) {
    Match match = match_of({{"gummet", 0, Device::arrow_keys()}, {"pip", 0, Device::gamepad(0)}});
    put(match, 0, {-48, 63});
    put(match, 1, {48, 63});
    const auto camera = sv::opening_camera(match, {1280, 720});
    EXPECT_EQ(camera.height, 1.0f);
    EXPECT_TRUE(std::isinf(camera.zoom_limit));
    // The same shot as a camera snapped on the two by hand.
    zoomfray::camera::Camera by_hand;
    const std::vector<zoomfray::camera::Framed> both{{{-48, 63}, {0, 0}}, {{48, 63}, {0, 0}}};
    by_hand.snap(both, match.world.gravity_at({0, 63}), 0, 0.5f);
    EXPECT_EQ(camera.shot(), by_hand.shot());
    EXPECT_EQ(sv::opening_camera(match, {720, 1280}).height, 1280.0f / 720.0f);
    EXPECT_EQ(sv::view_height({0, 0}), 0.0f);

    World pulled;
    pulled.gravity_sources.push_back({});
    EXPECT_EQ(sv::zoom_limit_for(pulled), 1.5f);

    // A fighter out of the match is left out of the framing.
    match.fighters[1].standing = Standing::Out{};
    match.fighters[0].standing = Standing::Hovering{1.0f};
    ASSERT_EQ(sv::framing_in_play(match).size(), 1u);
    EXPECT_EQ(sv::framing_all(match).size(), 2u);
    zoomfray::camera::Camera followed = camera;
    for (int i = 0; i < 600; ++i) {
        sv::follow_match(followed, match, {1280, 720}, 1.0f / 60.0f);
    }
    zoomfray::camera::Camera alone;
    alone.snap(sv::framing_in_play(match), match.world.gravity_at({-48, 63}), 0, 0.5f);
    EXPECT_NEAR(followed.shot().center.x, alone.shot().center.x, 0.5f);
    EXPECT_NEAR(followed.shot().radius, alone.shot().radius, 0.5f);
}

TEST(VersusIntro, EntrantsStageAndBeatCues) {
    Rules teams;
    teams.teams = true;
    Match match =
        match_of({{"gummet", 0, Device::arrow_keys()}, {"pip", 1, Device::computer(Level::Easy)}}, teams);
    put(match, 0, {-48, 63});
    put(match, 1, {48, 63});
    const auto name = [](std::string_view id) { return "name of " + std::string(id); };
    const auto entrants = sv::intro_entrants(match, name);
    ASSERT_EQ(entrants.size(), 2u);
    EXPECT_EQ(entrants[0], (zoomfray::ui::intro::Entrant{"P1", "name of gummet", sv::slot_color(0), 0}));
    EXPECT_EQ(entrants[1], (zoomfray::ui::intro::Entrant{"CPU 2", "name of pip", sv::slot_color(1), 1}));
    EXPECT_EQ(sv::intro_entrants(match_of({{"pip", 3, Device::arrow_keys()}}), name)[0].team, std::nullopt);

    const auto camera = sv::opening_camera(match, {1280, 720});
    const auto stage = sv::intro_stage(match, camera);
    EXPECT_EQ(stage.spawns, (std::vector<Vector>{{-48, 63}, {48, 63}}));
    EXPECT_EQ(stage.wide, camera.shot());
    EXPECT_EQ(stage.height, 32.0f);

    using Kind = Beat::Kind;
    const std::pair<Beat, std::optional<Cue>> intro[] = {
        {{Kind::Start}, std::nullopt},          {{Kind::Slam}, Cue{CueKind::Hit}},
        {{Kind::Panes}, Cue{CueKind::Confirm}}, {Beat::pose(3), Cue{CueKind::Tick}},
        {{Kind::Merge}, std::nullopt},          {{Kind::Ready}, Cue{CueKind::Countdown}},
        {{Kind::Fight}, Cue{CueKind::Go}},
    };
    for (const auto &[beat, cue] : intro) {
        EXPECT_EQ(sv::intro_cue(beat), cue) << int(beat.kind);
    }
    EXPECT_EQ(sv::outro_cue(OutroBeat::Freeze), Cue{CueKind::Hit});
    EXPECT_EQ(sv::outro_cue(OutroBeat::Banner), Cue{CueKind::Finish});
    EXPECT_EQ(sv::outro_cue(OutroBeat::Finish), std::nullopt);
}

TEST(VersusIntro, APoseHoldsTheWinAnimationWhileAnimatedInPlace) {
    const auto &def = *zoomfray::roster::find("pip");
    auto shapes = vellum::Shapes::load(def.shapes_path(), zoomfray::assets::shapes_source);
    ASSERT_TRUE(shapes.has_value());
    Character c = Character::from_def({0, 0}, std::move(*shapes), def);
    c.animate_only(0.3f);
    sv::strike_win_pose(c);
    using zoomfray::character::animation::AnimationKey;
    EXPECT_EQ(c.animator.key, AnimationKey::Win);
    EXPECT_EQ(c.animator.time, 0.0f);
    const float length =
        zoomfray::character::animator::ShapePoses(c.shapes).length(c.facing_side(), AnimationKey::Win);
    ASSERT_GT(length, 0.0f);
    EXPECT_EQ(c.animator.total, length);
    c.animate_only(std::min(length, 1.0f) * 0.5f);
    EXPECT_EQ(c.animator.key, AnimationKey::Win);

    // Without a win animation the pose lasts no time.
    Character bare({0, 0}, vellum::Shapes{});
    sv::strike_win_pose(bare);
    EXPECT_EQ(bare.animator.total, 0.0f);
}

} // namespace
