// The world effect entry points: the order of the modules (per character trail then dodge glow, every
// speed line, spells, bursts, the vignette on top), empty slots, the vignette's speed and the
// canvas state left as it was.
#include <gtest/gtest.h>

#include <vector>

#include <testkit/recording.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/ambient.hpp>
#include <zoomfray/fx/bursts/draw.hpp>
#include <zoomfray/fx/dodge.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/fx/speed.hpp>
#include <zoomfray/fx/trail.hpp>
#include <zoomfray/run/run.hpp>

namespace {

namespace fx = zoomfray::fx;
using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::state::PointState;

// The offset is half of the 1280x720 size that the vignette and parallax expectations are given,
// so the world origin falls mid-screen.
const kinema::transform::Transform VIEW{{640, 360}, {1.5f, 0}};

Character runner(Vector at, Vector velocity, bool dashing) {
    Character c(at, vellum::Shapes{});
    c.state.movement.transform.position = at;
    c.state.movement.movement.velocity = velocity;
    c.state.points.at(0) = PointState::Ground{};
    c.state.dash.active = dashing;
    return c;
}

// Each command's kind and vertex count, in order.
std::vector<std::pair<std::size_t, std::size_t>> signature(const pictor::Canvas &canvas) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (const auto &command : canvas.commands()) {
        std::size_t n = 0;
        for (const auto &ranges : command.vertex_ranges) {
            // Either range may be absent and then adds nothing; a command with neither still gets
            // an entry with count 0, so it keeps its place in the order.
            n += ranges.fill_range ? ranges.fill_range->count : 0;
            n += ranges.stroke_range ? ranges.stroke_range->count : 0;
        }
        out.emplace_back(command.tag(), n);
    }
    return out;
}

// An effect state with two fast fighters tracked for a while, a dodge, a burst and an impact.
struct Scene {
    fx::Fx state;
    std::vector<Character> fighters;

    // The dodge, burst and spell are set after the loop, so none of the 20 updates runs on them
    // and they are drawn as fresh as they were given.
    Scene() {
        fighters.push_back(runner({0, 0}, {900, 0}, true));
        fighters.push_back(runner({0, 100}, {1800, 0}, false));
        for (int k = 0; k < 20; ++k) {
            state.update(1.0f / 60.0f);
            for (Character &c : fighters) {
                // Moves each fighter a fifth of the way its velocity would take it: 900 / 60 * 0.2
                // = 3 units a step for the first, 6 for the second, so 60 and 120 over the 20
                // steps. The velocity itself stays at its full value.
                c.state.movement.transform.position += c.state.movement.movement.velocity / 60.0f * 0.2f;
            }
            // The references are rebuilt each step from the fighters' current state; their order
            // here gives the index that samples(i) and dodging[i] are read with later.
            state.track(std::vector<fx::CharacterRef>{fighters[0], fighters[1]});
        }
        state.dodging = {0.0f, 0.8f};
        state.event(fx::FxEvent::Hurt{{10, 10}});
        state.magic.cast({{20, 0}, {1, 0, 0, 1}, 1.0f});
    }
};

} // namespace

// Draws the scene once through the entry point and once by calling the modules by hand, then
// compares the signatures. A module added to or moved in the world drawing must be changed here in
// the same way.
TEST(FxWorld, ModulesDrawInTheirOrder) {
    Scene scene;
    const fx::Fx &s = scene.state;
    auto canvas = testkit::recording_canvas();
    s.draw_world(canvas, VIEW, scene.fighters);
    // One state left means every save made while drawing was matched by a restore.
    EXPECT_EQ(canvas.state_count(), 1u);
    // The effect state's own batch must be handed back once drawing ends.
    EXPECT_FALSE(s.batch.borrowed());

    auto expected = testkit::recording_canvas();
    glyphweave::draw::Batch batch;
    // One look serves both fighters: the loop only adds to it, and its single draw comes after the
    // loop, so speed lines land above every trail and dodge glow.
    fx::speed::Look look(VIEW, s.time, s.effect_quality);
    std::vector<std::span<const fx::track::Sample>> samples;
    std::vector<const Character *> slots;
    for (std::uint32_t i = 0; i < 2; ++i) {
        const Character &c = scene.fighters[i];
        samples.push_back(s.samples(i));
        slots.push_back(&c);
        fx::trail::draw(expected, batch, VIEW, c, s.samples(i), s.accent, s.time, s.effect_quality, i);
        look.add(c, s.samples(i), i);
        fx::dodge::draw(expected, VIEW, s.samples(i), fx::track::up(c), s.dodging[i], s.accent,
                        s.effect_quality);
    }
    look.draw(expected);
    // Slots and samples are parallel lists: entry i of each belongs to the same fighter.
    s.magic.draw(expected, VIEW, slots, samples, s.time, s.effect_quality);
    fx::bursts::draw(expected, batch, VIEW, s.bursts, s.accent, s.effect_quality);
    // 900 is the first fighter's speed; the second one's 1800 must not be used.
    fx::ambient::draw_vignette(expected, {1280, 720}, 900, s.time, s.effect_quality);
    EXPECT_EQ(signature(canvas), signature(expected));
    // Keeps the comparison from passing on two nearly empty canvases.
    EXPECT_GT(canvas.commands().size(), 10u);
}

// The vignette takes its speed from slot 0 alone: with that slot null the speed counts as zero and
// no vignette is drawn, even though slot 1 moves at 1800.
TEST(FxWorld, AnEmptyFirstSlotGivesTheVignetteNoSpeed) {
    Scene scene;
    const Character *slots[] = {nullptr, &scene.fighters[1]};
    auto with_gap = testkit::recording_canvas();
    scene.state.draw_world_slots(with_gap, VIEW, slots);

    // The same without any vignette: the fighter of slot 1 keeps its index.
    auto expected = testkit::recording_canvas();
    glyphweave::draw::Batch batch;
    const fx::Fx &s = scene.state;
    fx::speed::Look look(VIEW, s.time, s.effect_quality);
    fx::trail::draw(expected, batch, VIEW, scene.fighters[1], s.samples(1), s.accent, s.time,
                    s.effect_quality, 1);
    look.add(scene.fighters[1], s.samples(1), 1);
    fx::dodge::draw(expected, VIEW, s.samples(1), fx::track::up(scene.fighters[1]), s.dodging[1], s.accent,
                    s.effect_quality);
    look.draw(expected);
    // The samples of slot 0 are passed although its character is null, so that slot 1 still lines
    // up with its own.
    const std::vector<std::span<const fx::track::Sample>> samples{s.samples(0), s.samples(1)};
    s.magic.draw(expected, VIEW, slots, samples, s.time, s.effect_quality);
    fx::bursts::draw(expected, batch, VIEW, s.bursts, s.accent, s.effect_quality);
    EXPECT_EQ(signature(with_gap), signature(expected));

    auto nobody = testkit::recording_canvas();
    // Compared with the count before drawing, not with zero, so the check holds whatever a new
    // recording canvas already contains.
    const std::size_t before = nobody.commands().size();
    fx::Fx empty;
    empty.draw_world_slots(nobody, VIEW, {});
    EXPECT_EQ(nobody.commands().size(), before);
}

TEST(FxWorld, AmbientFollowsTheRunsFirstCharacter) {
    fx::Fx s;
    s.time = 3.0f;
    zoomfray::run::Run run(zoomfray::world::World{}, runner({0, 0}, {}, false));
    // Read back from the run, not assumed to be the origin, so the expectation holds wherever the
    // run's construction leaves the character.
    const Vector focus = run.characters.front().state.movement.transform.position;
    auto canvas = testkit::recording_canvas();
    s.draw_ambient(canvas, run, {1280, 720});
    auto expected = testkit::recording_canvas();
    glyphweave::draw::Batch batch;
    // The time of 3 set on the state above must reach the parallax unchanged.
    fx::ambient::draw_parallax(expected, batch, {1280, 720}, focus, 3.0f, s.effect_quality);
    EXPECT_EQ(signature(canvas), signature(expected));
    EXPECT_EQ(canvas.state_count(), 1u);
}
