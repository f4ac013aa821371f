// The tutorial: its world and blocks, what a step's observation sees and the lesson tracking.
#include <zoomfray/tutorial/progress.hpp>
#include <zoomfray/tutorial/world.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <zoomfray/character/character.hpp>
#include <zoomfray/course/course.hpp>
#include <zoomfray/run/run.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::MovementMode;
using zoomfray::character::animation::AnimationKey;
using zoomfray::character::state::PointState;
using zoomfray::input::Action;
using zoomfray::input::Input;
using zoomfray::run::RunEvent;
using zoomfray::tutorial::Advance;
using zoomfray::tutorial::Move;
using zoomfray::tutorial::Observation;
using zoomfray::tutorial::Progress;
using zoomfray::world::GroundLayer;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::scenery::Decor;
using zoomfray::world::scenery::Fill;
namespace tutorial = zoomfray::tutorial;

// The length of one step. At 60 steps a second 0.5 s is 30 steps, 0.9 s is 54 and 2.5 s is 150;
// summing dt in floats can shift a limit by one step, so the timing tests accept two neighbouring
// counts.
constexpr float dt = 1.0f / 60.0f;

// A character standing with its feet on ground (edge 0 of object 0), or with every point in the air.
Character body(bool grounded) {
    Character c({0, 0}, vellum::Shapes{});
    // Every point is set to Free first, so the feet depend on the front point alone: one grounded
    // point is enough for the moves that need ground.
    for (auto &point : c.state.points) {
        point = PointState(PointState::Free{});
    }
    // The emptiness check keeps front() off an empty list; a character without points would come
    // out airborne even for body(true).
    if (grounded && !c.state.points.empty()) {
        c.state.points.front() = PointState(PointState::Ground{});
    }
    return c;
}

// Builds the input of a step in which the given actions go down: pressed and held are both set,
// and all other actions keep their defaults. Passed to several steps in a row, it is a new press
// in each of them.
Input pressing(std::initializer_list<Action> actions) {
    Input input;
    for (const Action a : actions) {
        input[a].pressed = input[a].held = true;
    }
    return input;
}

// The moves seen in a single step. The default last_turn of 0 says that no turn was running in the
// step before. Most tests compare the whole list, so an unexpected extra move fails them as well
// as a missing one.
std::vector<Move> moves_of(const Character &c, const Input &input = {}, float last_turn = 0.0f,
                           std::vector<RunEvent> events = {}) {
    return Observation::of(c, events, input, last_turn).moves;
}

TEST(TutorialWorld, IsTheFloorOnTwoLayersBetweenTwoWallsWithAGoalNobodyReaches) {
    const zoomfray::world::World w = tutorial::world();
    ASSERT_EQ(w.layers.size(), 2u);
    ASSERT_EQ(w.layers[0].objects.size(), 3u); // floor, left wall, right wall
    ASSERT_EQ(w.layers[1].objects.size(), 1u);
    // Corners run from the top left to the top right and then along the bottom. Gravity points to
    // +y, so y = 0 is the surface to stand on and 256 is the underside. The floor reaches x =
    // ±2560, past the outer wall faces at ±2112.
    const std::vector<Vector> floor{{-2560, 0}, {2560, 0}, {2560, 256}, {-2560, 256}};
    EXPECT_EQ(w.layers[0].objects[0].points, floor);
    EXPECT_EQ(w.layers[1].objects[0].points, floor);
    EXPECT_EQ(w.layers[0].objects[1].points,
              (std::vector<Vector>{{-2112, -2048}, {-2048, -2048}, {-2048, 0}, {-2112, 0}}));
    EXPECT_EQ(w.layers[0].objects[2].points,
              (std::vector<Vector>{{2048, -2048}, {2112, -2048}, {2112, 0}, {2048, 0}}));
    for (const auto &layer : w.layers) {
        for (const auto &object : layer.objects) {
            EXPECT_EQ(object.options.kind, GroundKind::Solid);
        }
    }
    ASSERT_EQ(w.scenery.decor.size(), 4u);
    // One piece of decor for each of the four ground objects; the second belongs to the floor on
    // layer 1, the other three to layer 0.
    const float decor_layers[] = {0, 1, 0, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(w.scenery.decor[i].layer, decor_layers[i]);
    }
    EXPECT_TRUE(w.scenery.back.empty() && w.scenery.front.empty() && w.scenery.sources.empty());
    EXPECT_EQ(w.scenery.theme.sky_top, (tincture::Color{22, 26, 64, 255}));
    EXPECT_EQ(w.scenery.theme.outline, (tincture::Color{16, 14, 28, 255}));
    EXPECT_EQ(w.markers.spawn, (zoomfray::world::markers::Marker{{0, -1}, 0}));
    // The goal is 16384 above the floor and on layer 255, while the world has only layers 0 and 1.
    EXPECT_EQ(w.markers.goal, (zoomfray::world::markers::Marker{{0, -16384}, 255}));
    EXPECT_TRUE(w.markers.checkpoints.empty() && w.markers.enemies.empty() && w.markers.pads.empty() &&
                w.markers.hints.empty());
    EXPECT_TRUE(w.gravity_sources.empty());
    EXPECT_EQ(w.gravity_direction, (Vector{0, 1}));
    EXPECT_FLOAT_EQ(w.gravity_strength, 256.0f);
    // It survives the world file.
    EXPECT_EQ(zoomfray::world::World::load(w.store()).value(), w);

    const auto course = zoomfray::course::Course::of(w);
    EXPECT_EQ(course.spawn.position, (Vector{0, -1}));
    EXPECT_FLOAT_EQ(course.fall_limit, 768.0f);
    EXPECT_FLOAT_EQ(course.gold, 256.0f);
    EXPECT_FLOAT_EQ(course.silver, 512.0f);
    EXPECT_FLOAT_EQ(course.bronze, 1024.0f);
    // The position is the goal's own, so distance cannot be what rules it out: the 0 passed here
    // differs from the marker's 255.
    EXPECT_FALSE(course.reaches_goal({0, -16384}, 0));
}

TEST(TutorialWorld, ABlockIsDecorAlwaysAndGroundOnlyOnALayerThatExists) {
    // With a single layer, index 3 is out of range: the block must neither add ground nor grow the
    // list, but its decor still keeps layer 3.
    std::vector<GroundLayer> layers(1);
    std::vector<Decor> decor;
    tutorial::block(layers, decor, 3, {1, 2}, {5, 9});
    EXPECT_TRUE(layers[0].objects.empty());
    ASSERT_EQ(decor.size(), 1u);
    EXPECT_FLOAT_EQ(decor[0].layer, 3.0f);
    const auto &shape = decor[0].shape;
    EXPECT_TRUE(shape.curve().path.closed);
    // The two corners {1, 2} and {5, 9} become four points, from the top left by way of the top
    // right. The ground object below has the same points in the same order, so what is drawn and
    // what is solid coincide.
    EXPECT_EQ(shape.points(), (std::vector<Vector>{{1, 2}, {5, 2}, {5, 9}, {1, 9}}));
    EXPECT_FALSE(shape.outline());
    ASSERT_TRUE(shape.fill());
    EXPECT_EQ(*shape.fill(), (Fill{Fill::Gradient{{62, 58, 86, 255}, {26, 24, 40, 255}}}));

    tutorial::block(layers, decor, 0, {1, 2}, {5, 9});
    ASSERT_EQ(layers[0].objects.size(), 1u);
    EXPECT_EQ(layers[0].objects[0].points, (std::vector<Vector>{{1, 2}, {5, 2}, {5, 9}, {1, 9}}));
    EXPECT_EQ(layers[0].objects[0].options.kind, GroundKind::Solid);
}

TEST(TutorialTitles, NineteenLessons) {
    EXPECT_EQ(tutorial::lesson_title(0), "Run");
    EXPECT_EQ(tutorial::lesson_title(8), "Wall slide");
    EXPECT_EQ(tutorial::lesson_title(15), "Switch layer");
    EXPECT_EQ(tutorial::lesson_title(18), "Special");
    // Valid steps are 0 to 18. Step 19 is where Progress stays after the last lesson, so asking
    // for its title must give an empty text.
    EXPECT_EQ(tutorial::lesson_title(19), "");
}

TEST(TutorialObservation, MovesNeedTheFeetWhereTheMoveHappens) {
    // Each move with the body it needs, then the same with the feet the other way.
    struct Case {
        const char *name;
        Move move;
        bool grounded; // where the move is seen
        std::function<void(Character &)> set;
        Input input;
        float last_turn;
    };
    // Each setup is applied after body(), so the two runs of a case differ in nothing but the
    // feet. The wave cases show why that matters: the same wave is a wave dash on the ground and a
    // wall dash in the air, if it is fast enough.
    const Case cases[] = {
        {"turn around", Move::TurnAround, true, [](Character &c) { c.state.movement.hold = 0.2f; },
         pressing({Action::Turn}), 0.0f},
        {"wave dash",
         Move::WaveDash,
         true,
         [](Character &c) { c.wave = zoomfray::character::wave::Wave{}; },
         {},
         0.0f},
        {"air dash", Move::AirDash, false, [](Character &c) { c.state.dash.active = true; }, {}, 0.0f},
        {"wall dash",
         Move::WallDash,
         false,
         [](Character &c) {
             c.wave = zoomfray::character::wave::Wave{};
             // Upward at 65, just over the limit of 64 that a wall dash has to exceed.
             c.state.movement.movement.velocity = {0, -65};
         },
         {},
         0.0f},
        {"crouch jump", Move::CrouchJump, false, [](Character &c) { c.jump_kind = 1; }, {}, 0.0f},
        {"air salto", Move::AirSalto, false, [](Character &c) { c.abilities = 64; }, pressing({Action::Flip}),
         0.0f},
        {"wall run",
         Move::WallRun,
         true,
         [](Character &c) {
             // The rotor is not of unit length: 0.4 / √(0.16 + 1) is about 0.37, below the cosine
             // 0.5 of 60°, so the body leans about 68° and counts as being on a wall.
             c.state.movement.transform.rotor = {0.4f, 1.0f};
         },
         {},
         0.0f},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Character here = body(k.grounded);
        k.set(here);
        const auto seen = moves_of(here, k.input, k.last_turn);
        // Searches the list instead of comparing it whole, since a setup may show another move
        // once the feet are the other way: the wall dash setup on the ground is a wave dash.
        EXPECT_NE(std::find(seen.begin(), seen.end(), k.move), seen.end());
        Character there = body(!k.grounded);
        k.set(there);
        const auto not_seen = moves_of(there, k.input, k.last_turn);
        EXPECT_EQ(std::find(not_seen.begin(), not_seen.end(), k.move), not_seen.end());
    }
}

TEST(TutorialObservation, TheLimitsOfEachMove) {
    // A turn around only as it begins, and only on the press.
    Character c = body(true);
    c.state.movement.hold = 0.2f;
    // The timer was already at 0.01 in the step before, so this turn is under way and a new press
    // does not count as its beginning.
    EXPECT_TRUE(moves_of(c, pressing({Action::Turn}), 0.01f).empty());
    EXPECT_TRUE(moves_of(c, {}, 0.0f).empty());
    // A wave past its grip time is no wave dash, nor a wall dash.
    c = body(true);
    c.wave = zoomfray::character::wave::Wave{};
    // Elapsed time equal to the grip time is already too late; the wave has to be younger than
    // that.
    c.wave->elapsed = c.settings.wave_grip_time;
    EXPECT_TRUE(moves_of(c).empty());
    c = body(false);
    c.wave = zoomfray::character::wave::Wave{};
    c.state.movement.movement.velocity = {0, -64}; // not faster than 64
    EXPECT_TRUE(moves_of(c).empty());
    // No salto without the ability bit.
    c = body(false);
    // 255 without 64 is 191: the other seven low bits are set, so none of them can stand in for
    // the salto's bit.
    c.abilities = 255 & ~64;
    EXPECT_TRUE(moves_of(c, pressing({Action::Flip})).empty());
    // Rebounds: a floor at exactly the limit is a Rebound, anything steeper a WallRebound; in the air too.
    c = body(false);
    c.state.movement.rebounded = true;
    // This normal leans 45° from straight up, and its y of -0.7071 still counts as a floor. The
    // next one, with y = -0.6, leans about 53° and makes the surface a wall. Comparing the whole
    // list shows that a rebound is reported as one kind, not both.
    c.state.movement.rebound_normal = {0.70710677f, -0.70710677f};
    EXPECT_EQ(moves_of(c), std::vector<Move>{Move::Rebound});
    c.state.movement.rebound_normal = {0.8f, -0.6f};
    EXPECT_EQ(moves_of(c), std::vector<Move>{Move::WallRebound});
    // Stand up anywhere.
    c = body(false);
    c.stand_up = Vector{1, 0};
    EXPECT_EQ(moves_of(c), std::vector<Move>{Move::StandUp});
    // Wall run: upright or upside down is not; 60° or more to either side is, a scaled rotor too.
    c = body(true);
    // What counts is the size of s divided by the rotor's length, against 0.5. {0.5, 0.866} is
    // slightly shorter than 1, so its ratio is just above 0.5 and it stays below 60°. {4, 8} gives
    // 4 / 8.94, about 0.45, and is a wall run although its s is large.
    for (const auto &[rotor, wall] :
         std::vector<std::pair<quadrel::rotor::Rotor, bool>>{{{1, 0}, false},
                                                             {{-1, 0}, false},
                                                             {{0, 1}, true},
                                                             {{0.5f, 0.866f}, false},
                                                             {{0.49f, -0.8717f}, true},
                                                             {{4.0f, 8.0f}, true}}) {
        c.state.movement.transform.rotor = rotor;
        EXPECT_EQ(moves_of(c) == std::vector<Move>{Move::WallRun}, wall) << rotor.s << " " << rotor.b;
    }
}

TEST(TutorialObservation, KeepsTheModeAndEventsAndListsMovesInOrder) {
    // Four airborne moves happen in one step here, together with a slide, a back slide and an
    // event, to show that none of them hides another.
    Character c = body(false);
    c.mode = MovementMode::Slide;
    c.mode_left = true;
    c.state.back_slide = Vector{1, 0};
    c.state.dash.active = true;
    c.jump_kind = 1;
    c.stand_up = Vector{0, -1};
    c.state.movement.rebounded = true;
    c.state.movement.rebound_normal = {1, 0};
    const std::vector<RunEvent> events{RunEvent::LayerSwitched{1}};
    const Observation seen = Observation::of(c, events, {}, 0.0f);
    // The order is fixed by Observation::of and not by when the fields were set: stand_up is set
    // above before the rebound but is listed after it.
    EXPECT_EQ(seen.moves,
              (std::vector<Move>{Move::AirDash, Move::CrouchJump, Move::WallRebound, Move::StandUp}));
    EXPECT_EQ(seen.events, events);
    EXPECT_EQ(seen.mode, MovementMode::Slide);
    EXPECT_TRUE(seen.mode_left);
    // The back slide is a vector in the character's state; the observation only keeps whether
    // there is one.
    EXPECT_TRUE(seen.back_slide);
}

TEST(TutorialLessons, EachChecksItsOwnMoveModeOrEvent) {
    // The three helpers fill in one kind of evidence and leave the rest at its default, so a
    // lesson that passes does so for that evidence alone.
    auto with_mode = [](MovementMode mode, bool back_slide = false) {
        Observation o;
        o.mode = mode;
        o.back_slide = back_slide;
        return o;
    };
    auto with_move = [](Move move) {
        Observation o;
        o.moves = {move};
        return o;
    };
    auto with_event = [](RunEvent event) {
        Observation o;
        o.events = {event};
        return o;
    };
    // The index is the lesson's step, in the order of the titles: entry 8 is the wall slide, entry
    // 15 the layer switch. A lesson added or moved needs the same change here. Entries 3 and 8 are
    // both slides and differ only in back_slide.
    const Observation done[] = {with_mode(MovementMode::Run),
                                with_mode(MovementMode::Rise),
                                with_move(Move::CrouchJump),
                                with_mode(MovementMode::Slide),
                                with_move(Move::TurnAround),
                                with_move(Move::AirDash),
                                with_move(Move::WaveDash),
                                with_move(Move::AirSalto),
                                with_mode(MovementMode::Slide, true),
                                with_mode(MovementMode::WallJump),
                                with_move(Move::StandUp),
                                with_move(Move::WallRun),
                                with_move(Move::WallDash),
                                with_move(Move::Rebound),
                                with_move(Move::WallRebound),
                                with_event(RunEvent::LayerSwitched{1}),
                                with_event(RunEvent::Attack{AnimationKey::Cross}),
                                with_event(RunEvent::Attack{AnimationKey::Rush}),
                                with_event(RunEvent::Attack{AnimationKey::SpecialDown})};
    for (std::uint32_t step = 0; step < 19; ++step) {
        EXPECT_TRUE(tutorial::lesson_check(step, done[step])) << step;
        // A default observation completes no lesson, so its default mode must not be one that a
        // lesson waits for.
        EXPECT_FALSE(tutorial::lesson_check(step, Observation{})) << step;
    }
    EXPECT_FALSE(tutorial::lesson_check(8, with_mode(MovementMode::Slide))); // a ground slide
    EXPECT_FALSE(tutorial::lesson_check(15, with_event(RunEvent::LayerBlocked{})));
    // The attack lessons by key; a spike is none of them.
    const std::pair<AnimationKey, std::uint32_t> keys[] = {
        {AnimationKey::Punch, 16},       {AnimationKey::Launcher, 16}, {AnimationKey::Finisher, 16},
        {AnimationKey::Kick, 17},        {AnimationKey::Aerial, 17},   {AnimationKey::Special, 18},
        {AnimationKey::SpecialSide, 18}, {AnimationKey::SpecialUp, 18}};
    for (const auto &[key, lesson] : keys) {
        for (std::uint32_t step = 16; step <= 18; ++step) {
            // Each key is tried on all three attack lessons and has to pass its own and fail the
            // other two.
            EXPECT_EQ(tutorial::lesson_check(step, with_event(RunEvent::Attack{key})), step == lesson);
        }
    }
    for (std::uint32_t step = 16; step <= 18; ++step) {
        EXPECT_FALSE(tutorial::lesson_check(step, with_event(RunEvent::Attack{AnimationKey::Spike})));
    }
    // One past the last lesson nothing completes, not even with an observation that passes lesson
    // 0.
    EXPECT_FALSE(tutorial::lesson_check(19, done[0]));
}

// Steps the progress with the character and events until `steps` have run; the advances in order.
std::vector<Advance> run_steps(Progress &p, const Character &c, int steps, std::vector<RunEvent> events = {},
                               const Input &input = {}) {
    std::vector<Advance> out;
    // The same events and input go into every step, so an event passed here happens again in each
    // of them.
    for (int i = 0; i < steps; ++i) {
        out.push_back(p.update(c, events, input, dt));
    }
    return out;
}

// The index of the first step that completed a lesson, or -1 if none did.
int first_done(const std::vector<Advance> &advances) {
    for (std::size_t i = 0; i < advances.size(); ++i) {
        if (advances[i].lesson_done) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST(TutorialProgress, RunningMustLastHalfASecondInARow) {
    Character running = body(true);
    running.mode = MovementMode::Run;
    const Character standing = body(true);
    Progress p;
    // 20 steps are about 0.33 s: more than the 0.3 checked next, but short of the 0.5 s that would
    // complete the lesson.
    run_steps(p, running, 20);
    EXPECT_GT(p.hold, 0.3f);
    run_steps(p, standing, 1); // one step without running starts the count again
    EXPECT_FLOAT_EQ(p.hold, 0.0f);
    // Had the first 20 steps still counted, the lesson would be done after about 10 more, at index
    // 9. The limit of 40 ends the loop if it never completes.
    int done = -1;
    for (int i = 0; i < 40 && done < 0; ++i) {
        if (p.update(running, {}, {}, dt).lesson_done) {
            done = i;
        }
    }
    // 0.5 s of 1/60 s steps: the 30th step reaches it (float sums may need a 31st).
    EXPECT_TRUE(done == 29 || done == 30) << done;
    EXPECT_FLOAT_EQ(p.advance_delay, 0.9f);
    // Completing a lesson only starts the delay; the step itself changes once the delay has run
    // out.
    EXPECT_EQ(p.step, 0u);
}

TEST(TutorialProgress, NothingCompletesWithinTheAdvanceDelay) {
    Character rising = body(false);
    rising.mode = MovementMode::Rise;
    Progress p;
    // Starts at lesson 1, which has no holding time to wait for.
    p.step = 1;
    auto advances = run_steps(p, rising, 1);
    EXPECT_TRUE(advances[0].lesson_done); // at once for every lesson but the first
    EXPECT_FLOAT_EQ(p.advance_delay, 0.9f);
    EXPECT_EQ(p.step, 1u);
    // Lesson 2's move all through the wait: the step moves on after 0.9 s and the lesson completes
    // only in the step after that.
    Character crouch_jumping = body(false);
    crouch_jumping.jump_kind = 1;
    // 60 steps are 1 s, enough for the 0.9 s wait and the completion that follows it.
    advances = run_steps(p, crouch_jumping, 60);
    // run_steps does not record when the step changes, so a second Progress is put in the state p
    // had after completing lesson 1 and replays the same wait. Index 53 is the 54th step, and 54 /
    // 60 is 0.9 s.
    const int moved = [&] {
        Progress q;
        q.step = 1;
        q.advance_delay = 0.9f;
        for (int i = 0; i < 60; ++i) {
            q.update(crouch_jumping, {}, {}, dt);
            if (q.step == 2) {
                return i;
            }
        }
        return -1;
    }();
    EXPECT_TRUE(moved == 53 || moved == 54) << moved;
    EXPECT_EQ(first_done(advances), moved + 1);
    // Completing lesson 2 starts a new 0.9 s wait, and only about five of the 60 steps remain, so
    // p is still at step 2.
    EXPECT_EQ(p.step, 2u);
}

TEST(TutorialProgress, TheLastLessonCelebratesAndTheTutorialEndsTwoAndAHalfSecondsLater) {
    Character special = body(true);
    Progress p;
    p.step = 18;
    auto advances = run_steps(p, special, 1, {RunEvent::Attack{AnimationKey::Special}});
    EXPECT_TRUE(advances[0].lesson_done);
    // The 0.9 s wait, then the celebration in the step that reaches lesson 19.
    int celebrated = -1;
    int finished = -1;
    // No more events are passed from here on, so time alone drives the rest. The wait and the
    // ending take about 205 steps together; 400 only keeps a failure from looping forever.
    for (int i = 0; i < 400 && finished < 0; ++i) {
        const Advance a = p.update(special, {}, {}, dt);
        EXPECT_FALSE(a.lesson_done);
        if (a.last_lesson) {
            // Until the tutorial finishes, last_lesson may be reported in one step only; a second
            // report would find celebrated already set.
            EXPECT_EQ(celebrated, -1);
            celebrated = i;
            EXPECT_EQ(p.step, 19u);
            EXPECT_FALSE(a.finished);
        }
        if (a.finished) {
            finished = i;
        }
    }
    EXPECT_TRUE(celebrated == 53 || celebrated == 54) << celebrated;
    // 2.5 s of steps after the step that reached lesson 19.
    EXPECT_TRUE(finished - celebrated == 150 || finished - celebrated == 151) << finished - celebrated;
    EXPECT_EQ(p.step, 19u);
}

TEST(TutorialProgress, RemembersTheTurnTimerOfThePreviousStep) {
    Character turning = body(true);
    turning.state.movement.hold = 0.3f;
    Progress p;
    p.step = 4;
    // The turn began in an earlier step: the press now is not a new turn around.
    p.last_turn_timer = 0.1f;
    EXPECT_FALSE(p.update(turning, {}, pressing({Action::Turn}), dt).lesson_done);
    // The timer is stored for the next step even though no lesson was completed.
    EXPECT_FLOAT_EQ(p.last_turn_timer, 0.3f);
    turning.state.movement.hold = 0.0f;
    // A step with the timer at 0 is needed in between: it sets the remembered value back to 0, so
    // that the next press with a running timer is the beginning of a turn. Without it the 0.3 from
    // above would still be remembered and the lesson would not complete.
    p.update(turning, {}, {}, dt);
    turning.state.movement.hold = 0.3f;
    EXPECT_TRUE(p.update(turning, {}, pressing({Action::Turn}), dt).lesson_done);
}

} // namespace
