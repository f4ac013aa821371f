// Versus sessions: slot names and colours, the outro of a decided match, the arcade ladder and its
// booking, the charge flashes, device inputs, the match camera, and the intro's entrants and cues.
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <testkit/paths.hpp>
#include <testkit/services.hpp>
#include <testkit/shell.hpp>
#include <zoomfray/character/animator_pose_source.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/shell/arcade.hpp>
#include <zoomfray/shell/shell.hpp>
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

// Serves as an unusable step length in the flash test.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Builds a match in a default world from entrants alone. Every fighter starts at the origin with
// empty shapes, so tests that depend on places must call put first. An empty list is allowed and
// gives a match without fighters.
Match match_of(std::vector<Entrant> entrants, Rules rules = {}) {
    std::vector<std::pair<Entrant, Character>> pairs;
    for (Entrant &entrant : entrants) {
        pairs.emplace_back(std::move(entrant), Character({0, 0}, vellum::Shapes{}));
    }
    return Match(World{}, std::move(rules), std::move(pairs));
}

// Writes the position straight into the character's state, without a simulation step. The index
// must name an existing fighter, as nothing checks it.
void put(Match &match, std::size_t i, Vector at) {
    match.fighters[i].character.state.movement.transform.position = at;
}

TEST(VersusSlots, NamesAndColoursBySlot) {
    EXPECT_EQ(sv::slot_name(0, Device::arrow_keys()), "P1");
    EXPECT_EQ(sv::slot_name(2, Device::gamepad(1)), "P3");
    // The number is the slot's, not a count of computer players: slot 1 is CPU 2 even if it is the
    // only one.
    EXPECT_EQ(sv::slot_name(1, Device::computer(Level::Hard)), "CPU 2");
    EXPECT_EQ(sv::slot_color(0), pack(224, 64, 72));
    EXPECT_EQ(sv::slot_color(1), pack(64, 144, 240));
    EXPECT_EQ(sv::slot_color(2), pack(80, 208, 112));
    EXPECT_EQ(sv::slot_color(3), pack(240, 200, 64));
    // The four colours repeat, so slot 5 takes the colour of slot 5 - 4 = 1.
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
    // Team 1 holds slots 1 and 2. With slot 1 out, the tag, focus and colour must all come from
    // slot 2, hence CPU 3 at (30, 40).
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
    // Two ways to have no winner to show: a draw, where the winner number 0 must be ignored, and a
    // winning team 7 to which no fighter belongs.
    for (const auto &[draw, winner] : {std::pair{true, std::uint8_t(0)}, {false, std::uint8_t(7)}}) {
        const auto outro = sv::outro_of(match, draw, winner);
        EXPECT_EQ(outro.winner, std::nullopt);
        // The mean of both positions: (-100 + 300) / 2 = 100 and (10 + 30) / 2 = 20.
        EXPECT_EQ(outro.focus, (Vector{100, 20}));
        // Without a winner the outro has a fixed colour that is none of the four slot colours.
        EXPECT_EQ(outro.color, pack(255, 138, 30));
    }
    // Without fighters there is no mean to take, and the focus falls back to the origin.
    EXPECT_EQ(sv::outro_of(match_of({}), true, 0).focus, (Vector{0, 0}));
}

TEST(ArcadeLadder, RungsAndRules) {
    struct Case {
        std::size_t opponents;
        Level level;
        bool teams;
        std::uint8_t stocks;
    };
    // One row per rung, in ladder order. The loop below indexes this table by rung, so it needs as
    // many rows as arcade::rung_count.
    const Case cases[] = {
        {1, Level::Easy, false, 3}, {1, Level::Normal, false, 3}, {3, Level::Normal, false, 3},
        {1, Level::Hard, false, 3}, {3, Level::Normal, true, 1},  {3, Level::Hard, true, 1},
    };
    const Entrant player{"gummet", 0, Device::letter_keys()};
    for (std::size_t rung = 0; rung < arcade::rung_count; ++rung) {
        const Case &c = cases[rung];
        const auto entrants = arcade::ladder[rung].entrants(player);
        ASSERT_EQ(entrants.size(), c.opponents + 1) << rung;
        // The player comes first and unchanged, so the player's fighter is index 0 in an arcade
        // match.
        EXPECT_EQ(entrants.front(), player);
        for (std::size_t i = 1; i < entrants.size(); ++i) {
            EXPECT_EQ(entrants[i].control, Device::computer(c.level)) << rung;
        }
        const Rules rules = arcade::rules_of(rung);
        EXPECT_EQ(rules.teams, c.teams) << rung;
        // The team rungs, 4 and 5, give each fighter one stock instead of three.
        EXPECT_EQ(rules.mode, zoomfray::versus::battle::Mode::Stock{c.stocks}) << rung;
        EXPECT_EQ(rules.time_limit, std::nullopt);
        EXPECT_FALSE(rules.impact_knockouts);
    }
}

// Makes a match result for booking, which depends on the draw flag, the winning team and the time.
// Team 0 is the player's.
Stage::Finished finished(bool draw, std::uint8_t winner, float time) {
    return {{0, 1}, time, draw, winner};
}

TEST(ArcadeBooking, WinsClimbLossesAndDrawsDoNot) {
    zoomfray::save::SaveData save;
    // The saved rung is ahead of the new run, so the first win, which only reaches rung 1, must
    // leave it alone.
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
        // The 9 seconds of a lost match are not added: the total stays at 40.
        EXPECT_EQ(run.total_time, 40.0f);
        EXPECT_EQ(run.last, RungResult::Lost);
    }
    EXPECT_EQ(run.losses, 2u);
    // Two more wins take the run from rung 1 to 3, which passes the saved 2, and only then does
    // the save follow.
    arcade::book(run, finished(false, 0, 1.0f), save);
    arcade::book(run, finished(false, 0, 1.0f), save);
    EXPECT_EQ(save.arcade_rung, 3u);
    // A best time is recorded only for a completed ladder, not for single rungs.
    EXPECT_FALSE(save.arcade_best.has_value());
}

TEST(ArcadeBooking, TheSixthWinCompletesAndABestNeedsALowerTime) {
    struct Case {
        std::optional<float> best;
        bool new_best;
        std::optional<float> after;
    };
    // The run always ends at 100 seconds. No earlier best or a slower one of 120 gives a new best;
    // an equal 100 does not, and a faster 80 is kept.
    const Case cases[] = {
        {std::nullopt, true, 100.0f}, {120.0f, true, 100.0f}, {100.0f, false, 100.0f}, {80.0f, false, 80.0f}};
    for (const Case &c : cases) {
        zoomfray::save::SaveData save;
        save.arcade_best = c.best;
        // The run stands on rung 5, the last, with 90 seconds so far, so a win in 10 makes 100.
        ArcadeRun run{0, 5, 90.0f, 0, Device::arrow_keys(), RungResult::Won};
        const arcade::Booked booked = arcade::book(run, finished(false, 0, 10.0f), save);
        EXPECT_EQ(booked.result, RungResult::Complete);
        EXPECT_EQ(booked.new_best, c.new_best);
        // After completion the rung is 6, one past the last index of the ladder, so it must not be
        // used to look up a rung.
        EXPECT_EQ(run.rung, 6u);
        EXPECT_EQ(run.last, RungResult::Complete);
        EXPECT_EQ(save.arcade_best, c.after);
        EXPECT_EQ(save.arcade_rung, 6u);
    }
}

TEST(VersusFlashes, FadeAndLightOnFullCharges) {
    sv::Flashes flashes{1.0f, 0.5f, 0.0f, 0.1f};
    // A flash fades from 1 to 0 in 0.35 seconds, so 0.035 seconds take off 0.1: 1.0 becomes 0.9
    // and 0.5 becomes 0.4. Slot 2 is already at 0 and must not go below it.
    sv::update_flashes(flashes, {}, 0.035f);
    EXPECT_NEAR(flashes[0], 0.9f, 1e-6f);
    EXPECT_NEAR(flashes[1], 0.4f, 1e-6f);
    EXPECT_EQ(flashes[2], 0.0f);
    EXPECT_EQ(flashes[3], 0.0f);

    // Charged lights slot 2 and a full release lights slot 1, while the half release of slot 3
    // does not. The events for 4 and 7 name no flash among the four and must be skipped, not
    // written past the end.
    const std::vector<MatchEvent> events{MatchEvent::Charged{2}, MatchEvent::Release{3, 0.5f, false},
                                         MatchEvent::Release{1, 1.0f, true}, MatchEvent::Charged{4},
                                         MatchEvent::Release{7, 1.0f, true}};
    sv::update_flashes(flashes, events, 1.0f / 60.0f);
    // The lit slots are at exactly 1, so fading comes before lighting within a step. Slot 0 is
    // compared with itself because it only faded a little more; the check is about the other
    // three.
    EXPECT_EQ(flashes, (sv::Flashes{flashes[0], 1.0f, 1.0f, 0.0f}));

    // A step that is not a positive number fades nothing.
    for (const float h : {nan, -1.0f, 0.0f}) {
        // Subtracting NaN would turn the flashes into NaN, and a negative step would brighten
        // them.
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
    // The second entry is of the letter keys' kind but has number 9. It still serves the
    // letter-key fighter, and since it comes before the plain letter keys, their 0x0002 is not
    // used. The second entry for gamepad 1 is passed over in the same way.
    const std::vector<DeviceState> devices{
        {Device::arrow_keys(), 0x0001, 0},  {{Device::Kind::LetterKeys, 9}, 0xFFFF, 0},
        {Device::letter_keys(), 0x0002, 0}, {Device::gamepad(0), 0x0004, 0},
        {Device::gamepad(1), 0x3008, 0},    {Device::gamepad(1), 0x0010, 0},
    };
    // Pause and restart are the bits 0x3000, which are cleared: 0xFFFF becomes 0xCFFF and 0x3008
    // becomes 0x0008. Gamepad 3 is not among the devices and the computer has none, so both get an
    // empty input.
    const std::vector<PlayerInput> expected{{0xCFFF}, {0x0008}, {0}, {0}};
    EXPECT_EQ(zoomfray::shell::versus::device_inputs(match, devices), expected);
    // The result has one input per fighter even when no device is there, so it can be indexed by
    // fighter.
    EXPECT_EQ(zoomfray::shell::versus::device_inputs(match, {}), (std::vector<PlayerInput>(4)));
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
    // Gravity is taken at (0, 63), the point midway between the two fighters.
    by_hand.snap(both, match.world.gravity_at({0, 63}), 0, 0.5f);
    EXPECT_EQ(camera.shot(), by_hand.shot());
    // The checks fit the view's height divided by its shorter side: 720/720 = 1 for the wide view
    // and 1280/720, about 1.78, for the tall one. A view of size 0 gives 0 instead of a division
    // by zero.
    EXPECT_EQ(sv::opening_camera(match, {720, 1280}).height, 1280.0f / 720.0f);
    EXPECT_EQ(sv::view_height({0, 0}), 0.0f);

    World pulled;
    // A single gravity source is enough to limit the zoom to 1.5; the plain world above has no
    // limit.
    pulled.gravity_sources.push_back({});
    EXPECT_EQ(sv::zoom_limit_for(pulled), 1.5f);

    // A fighter out of the match is left out of the framing.
    match.fighters[1].standing = Standing::Out{};
    // Hovering still counts as being in play, so only the fighter who is out drops from the
    // framing.
    match.fighters[0].standing = Standing::Hovering{1.0f};
    ASSERT_EQ(sv::framing_in_play(match).size(), 1u);
    EXPECT_EQ(sv::framing_all(match).size(), 2u);
    zoomfray::camera::Camera followed = camera;
    // The camera moves gradually, so it gets 600 steps, ten seconds, to settle on the remaining
    // fighter. The comparison with a camera snapped there allows half a unit of difference.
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
    // Without team rules the intro shows no team, although this entrant has the number 3.
    EXPECT_EQ(sv::intro_entrants(match_of({{"pip", 3, Device::arrow_keys()}}), name)[0].team, std::nullopt);

    const auto camera = sv::opening_camera(match, {1280, 720});
    const auto stage = sv::intro_stage(match, camera);
    EXPECT_EQ(stage.spawns, (std::vector<Vector>{{-48, 63}, {48, 63}}));
    EXPECT_EQ(stage.wide, camera.shot());
    EXPECT_EQ(stage.height, 32.0f);

    using Kind = Beat::Kind;
    // Start and Merge are silent, so a beat need not have a cue and callers must handle an empty
    // result.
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
    // The outro's last beat has no cue of its own; the finish sound belongs to the banner.
    EXPECT_EQ(sv::outro_cue(OutroBeat::Finish), std::nullopt);
}

TEST(VersusIntro, APoseHoldsTheWinAnimationWhileAnimatedInPlace) {
    const auto &def = *zoomfray::roster::find("pip");
    auto shapes = vellum::Shapes::load(def.shapes_path(), zoomfray::assets::shapes_source);
    ASSERT_TRUE(shapes.has_value());
    Character c = Character::from_def({0, 0}, std::move(*shapes), def);
    // Moves the animator off its start first, so that the time of 0 checked below shows a real
    // restart by the pose.
    c.animate_only(0.3f);
    sv::strike_win_pose(c);
    using zoomfray::character::animation::AnimationKey;
    EXPECT_EQ(c.animator.key, AnimationKey::Win);
    EXPECT_EQ(c.animator.time, 0.0f);
    // The length depends on the side the character faces, so it is read for that side, as the pose
    // must do.
    const float length =
        zoomfray::character::animator::ShapePoses(c.shapes).length(c.facing_side(), AnimationKey::Win);
    ASSERT_GT(length, 0.0f);
    EXPECT_EQ(c.animator.total, length);
    // Half the length, or half a second for a long animation, stays inside the pose. Animating in
    // place must not switch to another key before the pose is over.
    c.animate_only(std::min(length, 1.0f) * 0.5f);
    EXPECT_EQ(c.animator.key, AnimationKey::Win);

    // Without a win animation the pose lasts no time.
    Character bare({0, 0}, vellum::Shapes{});
    sv::strike_win_pose(bare);
    EXPECT_EQ(bare.animator.total, 0.0f);
}

// A shell with recording neighbours in a scratch directory, the committed arenas listed by hand.
struct VersusShell : testing::Test {
    using Shell = zoomfray::shell::Shell;
    using Screen = zoomfray::shell::Screen;
    using Fighter = zoomfray::shell::Fighter;
    using MenuAction = zoomfray::ui::nav::MenuAction;
    using MenuNav = zoomfray::ui::nav::MenuNav;

    static constexpr float dt = 1.0f / 60.0f;
    // Members are initialised before SetUp runs, so this still holds the directory from before the
    // change and TearDown can go back to it.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path dir = testkit::scratch_dir(
        "versus_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Both pointers come with the shell and are set anew by make, so they are null until a test
    // has called it.
    testkit::RecordingAudio *audio = nullptr;
    testkit::RecordingEffects *effects = nullptr;
    std::unique_ptr<Shell> shell;

    void SetUp() override { std::filesystem::current_path(dir); }
    void TearDown() override { std::filesystem::current_path(previous); }

    // The stem is used for both text fields of the entry; the arena's name in the loading toasts
    // comes from it.
    static zoomfray::campaign::LevelEntry arena(const std::string &stem, std::filesystem::path path) {
        return {stem, stem, std::move(path), 1};
    }
    static zoomfray::campaign::LevelEntry committed(const std::string &stem) {
        return arena(stem, testkit::source_dir() / "assets" / "arenas" / (stem + ".world"));
    }

    // The first n roster fighters; with shapes, each with its own document.
    Shell &make(std::size_t n = 4, bool shapes = false, std::optional<std::filesystem::path> save_dir = {}) {
        std::vector<Fighter> fighters;
        for (std::size_t i = 0; i < n; ++i) {
            // The roster is indexed without a check, so n must not exceed its size.
            const auto &def = zoomfray::roster::ROSTER[i];
            vellum::Shapes document;
            if (shapes) {
                auto loaded = vellum::Shapes::load(def.shapes_path(), zoomfray::assets::shapes_source);
                EXPECT_TRUE(loaded.has_value());
                // A document that fails to load is reported as a test failure, but the shell is
                // still built, with empty shapes.
                document = loaded ? std::move(*loaded) : vellum::Shapes{};
            }
            fighters.push_back(Fighter::create(def, std::move(document)));
        }
        auto made = testkit::recording_shell(std::move(fighters), {}, std::move(save_dir));
        audio = made.audio;
        effects = made.effects;
        // Replaces any earlier shell. A reference from a previous make call, or anything reached
        // through it, must not be used after this.
        shell = std::move(made.shell);
        // Two arenas, so rung numbers map onto them by rung % 2.
        shell->arenas.levels = {committed("1-meadow-stage"), committed("2-twin-isles")};
        return *shell;
    }

    // Needs a shell, so make has to come first.
    void slots(std::vector<zoomfray::shell::lobby::Slot> chosen) { shell->lobby.slots = std::move(chosen); }

    // One step; the cues it played.
    std::string step(MenuNav menu = {}) {
        // The cues are taken right after the update, so each result covers this step alone,
        // provided that a test has already taken those of start_versus.
        shell->update_versus(menu, dt);
        return audio->take_cues();
    }
    // Steps from `from` to `to` (inclusive); the steps that played cues, as "N:cues".
    std::vector<std::string> run(int from, int to) {
        std::vector<std::string> lines;
        for (int n = from; n <= to; ++n) {
            const std::string cues = step();
            // A lone dash means that no cue was played. Otherwise a line such as 30:32:0 reads as
            // step 30 with the cue text 32:0.
            if (cues != "-") {
                lines.push_back(std::to_string(n) + ":" + cues);
            }
        }
        return lines;
    }
    // Decides the match as it stands and leaves the intro behind.
    void decide(bool draw, std::uint8_t winner, float time = 30.0f) {
        // The intro would hold the match in its countdown, so it has to go for the next step to
        // see the result and begin the outro.
        shell->versus->intro.reset();
        shell->versus->match.stage = Stage::Finished{{0}, time, draw, winner};
    }
};

using zoomfray::shell::lobby::Slot;

TEST_F(VersusShell, NoArenaOrABadFileIsAToastAndNothingStarts) {
    Shell &s = make();
    slots({{0, Device::arrow_keys(), true}, {1, Device::gamepad(0), true}});
    std::ofstream(dir / "junk.world") << "not a world";
    struct Case {
        std::vector<zoomfray::campaign::LevelEntry> arenas;
        std::size_t index;
        std::string toast_start;
    };
    // The first two rows have no arena at the index, once with an empty list and once with index 1
    // in a list of one. The last two have an arena whose file is absent or unreadable.
    const Case cases[] = {
        {{}, 0, "No arenas found"},
        {{committed("1-meadow-stage")}, 1, "No arenas found"},
        {{arena("Missing", dir / "missing.world")}, 0, "Loading Missing failed: "},
        {{arena("Junk", dir / "junk.world")}, 0, "Loading Junk failed: "},
    };
    for (const Case &c : cases) {
        s.arenas.levels = c.arenas;
        s.toast.reset();
        s.screen = Screen::FighterSelect;
        // These cursors are set to values other than zero, so that a reset by the failed start
        // would show.
        s.menu_cursor = 2;
        s.arena_cursor = 7;
        s.start_versus(c.index);
        ASSERT_TRUE(s.toast.has_value());
        EXPECT_TRUE(s.toast->starts_with(c.toast_start)) << *s.toast;
        // A prefix that ends in a space must be followed by a reason, so the toast has to be
        // longer than it. The toast without a reason may be exactly as long as its text.
        EXPECT_GT(s.toast->size(), c.toast_start.size() - (c.toast_start.back() == ' ' ? 0 : 1)) << *s.toast;
        EXPECT_EQ(s.toast_age, 0.0f);
        EXPECT_FALSE(s.versus.has_value());
        EXPECT_EQ(s.screen, Screen::FighterSelect);
        EXPECT_EQ(s.menu_cursor, 2u);
        EXPECT_EQ(s.arena_cursor, 7u);
        EXPECT_EQ(audio->take_cues(), "-");
    }
}

TEST_F(VersusShell, AFreeMatchFromTheLobbysSlots) {
    Shell &s = make();
    s.impact_ko = true;
    // The bots' seed is made from the bits of this clock, so a fixed value makes them repeatable.
    s.clock = 1.25f;
    // The middle slot names no fighter and is left out.
    slots({{2, Device::arrow_keys(), true},
           {99, Device::gamepad(0), true},
           {1, Device::computer(Level::Hard), true}});
    s.start_versus(1);
    ASSERT_TRUE(s.versus.has_value());
    const auto &session = *s.versus;
    const Match &match = session.match;
    // Three slots give two fighters. From here on indices follow the match and not the lobby: the
    // computer player of the third slot is fighter 1 and is tagged CPU 2.
    ASSERT_EQ(match.fighters.size(), 2u);
    EXPECT_EQ(match.fighters[0].id, zoomfray::roster::ROSTER[2].id);
    EXPECT_EQ(match.fighters[1].id, zoomfray::roster::ROSTER[1].id);
    EXPECT_EQ(match.fighters[1].control, Device::computer(Level::Hard));
    // Arena 1 is loaded a second time for the comparison, so the session's world must equal a
    // fresh copy, untouched by the start.
    EXPECT_EQ(match.world, *s.arenas[1].load());
    // No time limit, three stocks and no teams; the last field is true because impact_ko was
    // switched on above.
    EXPECT_EQ(match.rules, (Rules{std::nullopt, zoomfray::versus::battle::Mode::Stock{3}, false, true}));
    EXPECT_EQ(s.arena_cursor, 1u);

    // Bots seeded from the clock's bits, a bot only for the computer player.
    EXPECT_EQ(session.bots.bots,
              zoomfray::versus::bot::Bots::for_match(match, std::bit_cast<std::uint32_t>(1.25f)).bots);
    EXPECT_FALSE(session.bots.bots[0].has_value());
    EXPECT_TRUE(session.bots.bots[1].has_value());

    EXPECT_EQ(session.camera.shot(), sv::opening_camera(match, s.view_size).shot());
    EXPECT_EQ(session.split.cameras.size(), 2u);
    ASSERT_TRUE(session.intro.has_value());
    EXPECT_EQ(session.intro->entrants.size(), 2u);
    EXPECT_EQ(session.intro->entrants[0].tag, "P1");
    EXPECT_EQ(session.intro->entrants[1].tag, "CPU 2");
    EXPECT_EQ(session.intro->entrants[0].name, std::string(zoomfray::roster::ROSTER[2].name));
    // The intro's wide shot equals the session camera's, so the picture does not jump when the
    // intro hands over.
    EXPECT_EQ(session.intro->stage.wide, session.camera.shot());
    EXPECT_FALSE(session.outro.has_value());
    EXPECT_EQ(session.flashes, (sv::Flashes{}));

    EXPECT_EQ(effects->events, (std::vector<zoomfray::fx::FxEvent>{zoomfray::fx::FxEvent::Arrival{}}));
    EXPECT_EQ(effects->casters, (std::vector<std::string>{std::string(zoomfray::roster::ROSTER[2].id),
                                                          std::string(zoomfray::roster::ROSTER[1].id)}));
    EXPECT_TRUE(effects->casters_in_match);
    EXPECT_EQ(audio->take_cues(), "3:0");
    EXPECT_EQ(s.screen, Screen::VersusPlay);
    EXPECT_EQ(s.menu_cursor, 0u);
    EXPECT_EQ(s.screen_clock, 0.0f);
}

// The intro's beats on the steps a float clock reaches them, fighters posing, the match held until the
// fight and the intro gone at its end; pause does nothing before the fight.
TEST_F(VersusShell, TheIntroPlaysItsBeatsThenTheFight) {
    // Shapes are loaded here because the win pose lasts no time without its animation.
    Shell &s = make(2, true);
    slots({{0, Device::arrow_keys(), true}, {1, Device::letter_keys(), true}});
    s.start_versus(0);
    audio->take_cues();
    using zoomfray::character::animation::AnimationKey;
    std::vector<std::string> lines = run(1, 93);
    // Step 94 has a pose of its own. Its tick is the only sound, so the pause press left neither a
    // cue nor a change of screen.
    EXPECT_EQ(step(MenuNav::of(MenuAction::Pause)), "0:0") << "step 94";
    EXPECT_EQ(s.screen, Screen::VersusPlay);
    EXPECT_EQ(s.versus->match.fighters[0].character.animator.key, AnimationKey::Win);
    const auto rest = run(95, 240);
    lines.insert(lines.end(), rest.begin(), rest.end());
    // Slam on step 30, Panes on 91, a pose on 94 and another on 97, then Ready on 163 and Fight on
    // 193. The tick of step 94 is missing here because it was checked on its own above.
    EXPECT_EQ(lines, (std::vector<std::string>{"30:32:0", "91:1:0", "97:0:0", "163:4:0", "193:5:0"}));
    EXPECT_FALSE(s.versus->intro.has_value());
    EXPECT_FALSE(std::holds_alternative<Stage::Countdown>(s.versus->match.stage.value));
    // The match steps begin with step 193, so 240 - 192 = 48 have run, and the effects are called
    // once in each.
    EXPECT_EQ(effects->tracked.size(), 240u - 192u);
    EXPECT_EQ(effects->charge_calls, 240u - 192u);
    EXPECT_EQ(effects->spell_calls.size(), 240u - 192u);
}

TEST_F(VersusShell, HoldingTheIntroKeepsTheMatchInItsCountdown) {
    Shell &s = make(2);
    slots({{0, Device::arrow_keys(), true}, {1, Device::letter_keys(), true}});
    s.start_versus(0);
    run(1, 192);
    EXPECT_EQ(s.versus->match.stage, Stage{Stage::Countdown{}});
    EXPECT_TRUE(effects->tracked.empty());
    // Taken exactly, 192 steps of 1/60 make 3.2 seconds, but the clock sums rounded floats and is
    // still a little short. That is why the fight starts on step 193.
    EXPECT_EQ(s.versus->intro->clock < zoomfray::ui::intro::MatchIntro::fight_at, true);
}

TEST_F(VersusShell, ConfirmSkipsTheIntroToTheFight) {
    Shell &s = make(2);
    slots({{0, Device::arrow_keys(), true}, {1, Device::letter_keys(), true}});
    s.start_versus(0);
    audio->take_cues();
    run(1, 9);
    EXPECT_EQ(step(MenuNav::of(MenuAction::Confirm)), "5:0");
    // Confirm sets the clock to the start of the fight, and the same step then adds its own dt.
    // The match therefore already runs in this step.
    EXPECT_EQ(s.versus->intro->clock, 3.2f + dt);
    EXPECT_EQ(s.versus->match.stage, Stage{Stage::Fight{}});
    EXPECT_EQ(effects->tracked.size(), 1u);
    // No Slam afterwards; the intro leaves at its end.
    EXPECT_EQ(run(11, 60), std::vector<std::string>{});
    EXPECT_FALSE(s.versus->intro.has_value());
}

TEST_F(VersusShell, PauseAtTheFightStepPlaysNoneOfItsCues) {
    Shell &s = make(2);
    slots({{0, Device::arrow_keys(), true}, {1, Device::letter_keys(), true}});
    s.start_versus(0);
    // Stops one step short of the fight, so that the pause falls on the very step that would begin
    // it.
    run(1, 192);
    EXPECT_EQ(step(MenuNav::of(MenuAction::Pause)), "-");
    EXPECT_EQ(s.screen, Screen::VersusPaused);
    EXPECT_EQ(s.menu_cursor, 0u);
    EXPECT_TRUE(effects->tracked.empty()) << "no match step ran";
    // Resumed, the fight goes on where it was.
    s.screen = Screen::VersusPlay;
    // The fight's cue is left out for good: resuming goes on with the match but does not play it
    // afterwards.
    EXPECT_EQ(step(), "-");
    EXPECT_EQ(effects->tracked.size(), 1u);
}

// A lone fighter wins its first fight step; the outro slows the match, plays its beats and leads to
// the results.
TEST_F(VersusShell, ALoneFighterWinsAndTheOutroLeadsToTheResults) {
    Shell &s = make(1, true);
    slots({{0, Device::arrow_keys(), true}});
    s.start_versus(0);
    audio->take_cues();
    // Both cues fall on one step: the go signal of the fight and the finish of a match that is
    // decided at once. The outro follows only on the next step.
    EXPECT_EQ(run(1, 193).back(), "193:5:0,36:0");
    ASSERT_FALSE(s.versus->outro.has_value());
    const auto &animator = s.versus->match.fighters[0].character.animator;
    // The animator's time shows how much time the match was given, as it moves on by the scaled
    // step.
    float before = animator.time;
    EXPECT_EQ(step(), "32:0") << "step 194: the outro begins";
    ASSERT_TRUE(s.versus->outro.has_value());
    EXPECT_NEAR(animator.time - before, dt * 0.18f, 1e-6f) << "slowed to 0.18";
    EXPECT_EQ(s.versus->outro->winner, "P1");
    // The only cue in this stretch is the banner's, on step 220.
    EXPECT_EQ(run(195, 313), (std::vector<std::string>{"220:36:0"}));
    EXPECT_EQ(s.screen, Screen::VersusPlay);
    before = animator.time;
    const std::size_t tracked = effects->tracked.size();
    // The outro began on step 194 and ends 120 steps, or two seconds, later. The step that ends it
    // goes to the results without moving the match.
    EXPECT_EQ(step(), "-") << "step 314";
    EXPECT_EQ(s.screen, Screen::VersusResults);
    EXPECT_EQ(effects->tracked.size(), tracked) << "no match step in the results step";
    EXPECT_EQ(animator.time, before);
}

TEST_F(VersusShell, TheOutroRampsBackToFullSpeed) {
    Shell &s = make(1, true);
    slots({{0, Device::arrow_keys(), true}});
    s.start_versus(0);
    run(1, 193);
    // This refers to the optional itself, which is still empty here and is filled by the first
    // step of the loop.
    const auto &outro = s.versus->outro;
    const auto &animator = s.versus->match.fighters[0].character.animator;
    // Stops at 300, before the results come on step 314, so the outro is there in every round.
    for (int n = 194; n <= 300; ++n) {
        const float before = animator.time;
        step();
        // The scale is read after the step, so the match must be slowed by the outro's clock as
        // already advanced in that step, not by its value before.
        const float expected = dt * outro->time_scale();
        EXPECT_NEAR(animator.time - before, expected, 1e-6f) << n;
        if (outro->clock >= 1.1f) {
            EXPECT_EQ(outro->time_scale(), 1.0f);
        }
    }
}

TEST_F(VersusShell, ConfirmOrPauseDuringTheOutroEndsItAtOnce) {
    // Each action gets a new shell, since the first one has already reached the results.
    for (const MenuAction action : {MenuAction::Confirm, MenuAction::Pause}) {
        Shell &s = make(2);
        slots({{0, Device::arrow_keys(), true}, {1, Device::letter_keys(), true}});
        s.start_versus(0);
        audio->take_cues();
        decide(false, 1);
        EXPECT_EQ(step(), "32:0");
        ASSERT_TRUE(s.versus->outro.has_value());
        EXPECT_EQ(s.versus->outro->winner, "P2");
        const std::size_t tracked = effects->tracked.size();
        // Skipping before the banner still sounds the finish cue, so the match never ends without
        // it.
        EXPECT_EQ(step(MenuNav::of(action)), "36:0");
        EXPECT_EQ(s.screen, Screen::VersusResults);
        EXPECT_EQ(effects->tracked.size(), tracked);
    }
}

TEST_F(VersusShell, AStepWithoutASessionLeaves) {
    Shell &s = make();
    // The screen claims a match that does not exist. The step must notice the empty session before
    // using it and go back to the fighter select.
    s.screen = Screen::VersusPlay;
    s.update_versus({}, dt);
    EXPECT_EQ(s.screen, Screen::FighterSelect);
}

TEST_F(VersusShell, TheArcadeLadderPlaysItsRungsOnTheArenasInTurn) {
    Shell &s = make(4);
    s.fighter = 0;
    // Set to 1 because the ladder also uses arena 0; a rung that moved the cursor would show.
    s.arena_cursor = 1;
    s.arcade = ArcadeRun{0, 0, 0.0f, 0, Device::gamepad(2), std::nullopt};
    // The opponents of each rung plus the player: 1, 1, 3, 1, 3 and 3 opponents.
    const std::size_t fighters_of_rung[] = {2, 2, 4, 2, 4, 4};
    for (std::size_t rung = 0; rung < arcade::rung_count; ++rung) {
        // The rung is set by hand and the old session dropped, so each round tests the start alone
        // and not the climb.
        s.arcade->rung = rung;
        s.versus.reset();
        s.start_arcade_rung();
        ASSERT_TRUE(s.versus.has_value()) << rung;
        const Match &match = s.versus->match;
        // The arenas alternate: rungs 0, 2 and 4 use the first, rungs 1, 3 and 5 the second.
        EXPECT_EQ(match.world, *s.arenas[rung % 2].load()) << rung;
        EXPECT_EQ(match.rules, arcade::rules_of(rung));
        ASSERT_EQ(match.fighters.size(), fighters_of_rung[rung]) << rung;
        EXPECT_EQ(match.fighters[0].id, "gummet");
        EXPECT_EQ(match.fighters[0].control, Device::gamepad(2));
        EXPECT_EQ(match.fighters[0].team, 0);
        EXPECT_EQ(s.arena_cursor, 1u) << "the ladder leaves the arena cursor";
    }

    // Opponents whose fighters did not load are left out.
    Shell &few = make(2);
    // Rung 2 has three opponents, but with two roster fighters loaded only one of them can take
    // part, which makes two fighters with the player.
    few.arcade = ArcadeRun{0, 2, 0.0f, 0, Device::arrow_keys(), std::nullopt};
    few.start_arcade_rung();
    ASSERT_TRUE(few.versus.has_value());
    EXPECT_EQ(few.versus->match.fighters.size(), 2u);
}

TEST_F(VersusShell, TheArcadeRungStartsOnlyWhenItCan) {
    Shell &s = make();
    s.start_arcade_rung();
    EXPECT_FALSE(s.versus.has_value()) << "no run";
    // Rung 6 is what a completed run holds, so starting from it must be refused rather than looked
    // up in the ladder.
    s.arcade = ArcadeRun{0, 6, 0.0f, 0, Device::arrow_keys(), RungResult::Complete};
    s.start_arcade_rung();
    EXPECT_FALSE(s.versus.has_value()) << "past the sixth rung";
    s.arcade->rung = 0;
    // Only four fighters are loaded, so index 9 names none of them.
    s.fighter = 9;
    s.start_arcade_rung();
    EXPECT_FALSE(s.versus.has_value()) << "no player fighter";
    // These three refusals are silent; only the lack of an arena, tested next, tells the player
    // something.
    EXPECT_FALSE(s.toast.has_value());
    s.fighter = 0;
    s.arenas.levels.clear();
    s.start_arcade_rung();
    EXPECT_EQ(s.toast, "No arenas found");
    EXPECT_FALSE(s.versus.has_value());
}

TEST_F(VersusShell, ArcadeResultsBookTheRungAndSave) {
    struct Case {
        std::size_t rung;
        bool draw;
        std::uint8_t winner;
        std::optional<float> best;
        RungResult result;
        std::string cues;
        std::optional<std::string> toast;
        std::size_t saved_rung;
        std::optional<float> saved_best;
    };
    // A run of 90 seconds plus a match of 30 makes 120. That beats a best of 130, but equals a
    // best of 120 and so brings no toast. The losses on rung 4 still save 4: booking records the
    // rung reached even when the match is lost.
    const Case cases[] = {
        {0, false, 0, std::nullopt, RungResult::Won, "36:0", std::nullopt, 1, std::nullopt},
        {4, true, 0, std::nullopt, RungResult::Lost, "36:0", std::nullopt, 4, std::nullopt},
        {4, false, 1, std::nullopt, RungResult::Lost, "36:0", std::nullopt, 4, std::nullopt},
        {5, false, 0, 130.0f, RungResult::Complete, "36:0,37:0", "New best Arcade time!", 6, 120.0f},
        {5, false, 0, 120.0f, RungResult::Complete, "36:0,37:0", std::nullopt, 6, 120.0f},
    };
    for (const Case &c : cases) {
        // All cases write to the same save directory, so the best time is set again for each one.
        Shell &s = make(4, false, dir / "save");
        s.save.arcade_best = c.best;
        s.arcade = ArcadeRun{0, c.rung, 90.0f, 0, Device::arrow_keys(), std::nullopt};
        s.start_arcade_rung();
        ASSERT_TRUE(s.versus.has_value());
        decide(c.draw, c.winner, 30.0f);
        // This step only begins the outro. The confirm after it ends the outro, and the rung is
        // booked then.
        step();
        EXPECT_EQ(step(MenuNav::of(MenuAction::Confirm)), c.cues) << c.rung;
        EXPECT_EQ(s.screen, Screen::ArcadeResults);
        EXPECT_EQ(s.arcade->last, c.result);
        EXPECT_EQ(s.toast, c.toast);
        // Read back from disk and not from the shell, to show that booking also wrote the file.
        const auto saved = zoomfray::save::SaveData::load_in(dir / "save");
        EXPECT_EQ(saved.arcade_rung, c.saved_rung) << c.rung;
        EXPECT_EQ(saved.arcade_best, c.saved_best) << c.rung;
    }
}

TEST_F(VersusShell, LeavingReopensTheFighterSelect) {
    Shell &s = make();
    slots({{0, Device::arrow_keys(), true}, {1, Device::letter_keys(), true}});
    s.start_versus(0);
    s.leave_versus();
    EXPECT_FALSE(s.versus.has_value());
    EXPECT_EQ(s.screen, Screen::FighterSelect);
    // Leaving a free match keeps the chosen slots, so the players can start again from them.
    EXPECT_EQ(s.lobby.slots.size(), 2u);
    EXPECT_FALSE(s.lobby.slots[0].ready) << "human slots un-ready";

    s.fighter = 2;
    s.arcade = ArcadeRun{2, 3, 0.0f, 0, Device::arrow_keys(), RungResult::Lost};
    s.start_arcade_rung();
    s.leave_versus();
    EXPECT_FALSE(s.arcade.has_value());
    // Leaving an arcade run does not keep the two slots from above: the lobby is set up anew and
    // the run is dropped.
    EXPECT_EQ(s.lobby, zoomfray::shell::lobby::Lobby(2, 1));
    EXPECT_EQ(s.lobby_mode, zoomfray::shell::LobbyMode::Arcade);
}

TEST_F(VersusShell, TheMenuRowsOfMatchesAndTheLadder) {
    using zoomfray::phase::Item;
    Shell &s = make();
    slots({{0, Device::arrow_keys(), true}, {1, Device::letter_keys(), true}});
    s.start_versus(1);
    s.screen = Screen::VersusResults;
    s.activate(Item::Rematch);
    EXPECT_EQ(s.screen, Screen::VersusPlay);
    // The rematch uses the arena of the last match, index 1, and not the first in the list.
    EXPECT_EQ(s.versus->match.world, *s.arenas[1].load());

    s.screen = Screen::VersusPaused;
    // Removing the intro makes the restart visible: only a new session has one again.
    s.versus->intro.reset();
    s.activate(Item::Restart);
    EXPECT_TRUE(s.versus->intro.has_value()) << "a new session";
    EXPECT_EQ(s.screen, Screen::VersusPlay);

    // With a run present, Restart replays the run's rung instead of a free match. Rung 1 uses
    // arena 1 % 2 = 1 and the rules of that rung.
    s.arcade = ArcadeRun{0, 1, 0.0f, 0, Device::arrow_keys(), RungResult::Won};
    s.screen = Screen::VersusPaused;
    s.activate(Item::Restart);
    EXPECT_EQ(s.versus->match.world, *s.arenas[1].load()) << "rung 1";
    EXPECT_EQ(s.versus->match.rules, arcade::rules_of(1));

    // Continue starts the rung stored in the run; it does not climb by itself, as booking has
    // already done that.
    s.arcade->rung = 4;
    s.screen = Screen::ArcadeResults;
    s.activate(Item::Continue);
    EXPECT_EQ(s.versus->match.rules, arcade::rules_of(4));
    EXPECT_EQ(s.screen, Screen::VersusPlay);

    // A completed run has no next rung, so Continue goes to the credits and drops both the session
    // and the run.
    s.arcade->last = RungResult::Complete;
    s.screen = Screen::ArcadeResults;
    s.activate(Item::Continue);
    EXPECT_EQ(s.screen, Screen::Credits);
    EXPECT_FALSE(s.versus.has_value());
    EXPECT_FALSE(s.arcade.has_value());
    s.activate(Item::Continue);
    EXPECT_EQ(s.screen, Screen::Credits) << "nothing without a run";

    s.start_versus(0);
    s.screen = Screen::VersusResults;
    s.activate(Item::ChangeFighters);
    EXPECT_EQ(s.screen, Screen::FighterSelect);
    EXPECT_FALSE(s.versus.has_value());

    s.start_versus(0);
    // A run is added beside the free match, to show that going to the title clears both.
    s.arcade = ArcadeRun{};
    s.screen = Screen::VersusPaused;
    s.activate(Item::TitleScreen);
    EXPECT_EQ(s.screen, Screen::Title);
    EXPECT_FALSE(s.versus.has_value());
    EXPECT_FALSE(s.arcade.has_value());
}

} // namespace
