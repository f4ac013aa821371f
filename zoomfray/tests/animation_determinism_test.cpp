/*
 * Plays a fixed script of 600 steps on an Animator and hashes the bits of each displayed point, so
 * that any change in the poses shows up. figure writes the shape document, script gives the motion
 * of one step, and run_script adds attacks, turns, jumps and a hurt before it updates the
 * animator. All of it depends only on the step number, which is what makes two runs comparable.
 */
#include <array>
#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include <fmt/format.h>

#include <pictor/text/hash.hpp>
#include <zoomfray/character/animator.hpp>
#include <zoomfray/character/chain.hpp>

#include "animation_fixture.hpp"

namespace {

using zoomfray::character::MovementMode;
using zoomfray::character::animation::AnimationKey;
using zoomfray::character::animation::MotionSample;
using zoomfray::character::animator::Animator;
using zoomfray::side::Side;
using K = AnimationKey;

// A small figure with a spring chain, a half turn, attacks and air animations.
std::string figure() {
    std::string text = "# Points\nhip 0 0\nhead 0 -40\nleft_foot -8 20\nhand_r 12 -20\nscarf_sec1 -4 -34\n"
                       "scarf_sec2 -8 -32\nscarf_sec3 -12 -30\n# Animations\n";
    // Frame f shifts the points by (f + 1) * reach, so the frames of a clip differ from each
    // other: idle, with reach 0.5, uses 0.5 and then 1.0.
    const auto animation = [&](const char *name, int frames, float duration, float reach) {
        text += fmt::format("## {}\n", name);
        for (int f = 0; f < frames; ++f) {
            const float k = static_cast<float>(f + 1) * reach;
            text += fmt::format("### {}\nduration {}\nhip 0 {}\nhead {} -40\nleft_foot {} 20\nhand_r {} {}\n",
                                f, duration, k * 0.1f, k * 0.2f, -8.0f + k, 12.0f + k * 2.0f, -20.0f + k);
        }
    };
    animation("idle", 2, 0.6f, 0.5f);
    animation("idle_look", 2, 0.4f, 1.0f);
    animation("walk", 4, 0.2f, 3.0f);
    animation("run", 4, 0.15f, 5.0f);
    animation("brake", 1, 0.2f, 2.0f);
    animation("jump", 2, 0.3f, -3.0f);
    animation("fall", 2, 0.3f, 4.0f);
    animation("land", 1, 0.15f, 1.5f);
    animation("punch_right", 3, 0.12f, 6.0f);
    animation("punch_left", 3, 0.12f, -6.0f);
    animation("kick", 3, 0.15f, 7.0f);
    animation("launcher", 3, 0.18f, 8.0f);
    animation("hurt", 2, 0.2f, -5.0f);
    text +=
        "## turn_right\n### 0\nduration 0.2\nhip 0 0\nhead 5 -40\n### 1\nduration 0.2\nhip 0 0\nhead 0 -42\n";
    text +=
        "## turn_left\n### 0\nduration 0.2\nhip 0 0\nhead -5 -40\n### 1\nduration 0.2\nhip 0 0\nhead 0 -42\n";
    return text;
}

// Step i of a fixed script: the motion of a character standing, walking, running, braking, jumping,
// falling and crouching, with attack requests, turns and a hurt in between.
struct Script {
    MotionSample motion;
    float forward_speed = 0.0f;
    float up_speed = 0.0f;
};

Script script(int i) {
    // A phase lasts 40 steps and the eight repeat after 320. The side flips every 120 steps, so a
    // phase can come back facing the other way: phase 1 starts at step 40 to the right and at step
    // 360 to the left.
    const int phase = (i / 40) % 8;
    // Goes from 0 to 48 in steps of 3. That keeps phase 1 at speeds of 40 to 88, which walk, and
    // phase 2 at 220 to 412, which run.
    const float wobble = static_cast<float>(i % 17) * 3.0f;
    MovementMode mode = MovementMode::Stand;
    bool left = (i / 120) % 2 == 1;
    float speed = 0.0f;
    switch (phase) {
    case 1:
        mode = MovementMode::Run;
        speed = 40.0f + wobble;
        break;
    case 2:
        mode = MovementMode::Run;
        speed = 220.0f + wobble * 4.0f;
        break;
    case 3:
        mode = MovementMode::Brake;
        speed = 120.0f - wobble;
        break;
    case 4:
        mode = MovementMode::Rise;
        break;
    case 5:
        mode = MovementMode::Fall;
        break;
    case 7:
        mode = i % 40 < 25 ? MovementMode::Slide : MovementMode::Crouch;
        speed = 90.0f;
        break;
    // Phases 0 and 6 stand still.
    default:
        break;
    }
    Script s;
    s.motion = MotionSample::from_motion(mode, left, speed, i % 97 < 6);
    s.forward_speed = s.motion.speed;
    s.up_speed = s.motion.vertical * 150.0f;
    return s;
}

struct ScriptRun {
    std::uint64_t hash = 0;
    std::set<K> keys; // every clip the script played
};

ScriptRun run_script(const vellum::Shapes &shapes) {
    ScriptRun run;
    Animator a(shapes, Side::Right, 1.1f);
    a.cancel = &zoomfray::combat::chain::next_attack;
    a.timed_turn = 0.3f;
    pictor::text::hash::Fnv1a hash;
    const K attacks[] = {K::Punch, K::Punch, K::Kick, K::Launcher, K::Punch, K::Rush};
    for (int i = 0; i < 600; ++i) {
        // Two requests in every 23 steps, none while sliding or crouching. The term i % 23 / 13 is
        // 0 for the first and 1 for the second, so the second takes the next entry: steps 5 and 13
        // both ask for a punch, which the chain can turn into the cross.
        if ((i % 23 == 5 || i % 23 == 13) && (i / 40) % 8 != 7) {
            a.attack(shapes, attacks[(i / 23 + i % 23 / 13) % 6], i % 2 == 0 ? Side::Right : Side::Left,
                     a.attack_time_scale);
        }
        if (i % 150 == 70) {
            a.turned(shapes, zoomfray::side::flip(a.side), 0.3f);
        }
        if (i == 333) {
            a.play(shapes, a.side, K::Hurt);
        }
        // Steps 1, 161, 321 and 481; the second and the last come one step into a Rise phase.
        if (i % 160 == 1) {
            a.jumped(shapes, a.side);
        }
        const Script s = script(i);
        a.update(shapes, s.motion, s.forward_speed, s.up_speed, 1.0f / 60.0f);
        run.keys.insert(a.key);
        for (const auto &p : a.display_pose) {
            for (const float v : {p.x, p.y}) {
                // Hashing the bits catches differences too small to print. The bytes are taken
                // lowest first by shifting, so the hash does not depend on the byte order of the
                // machine.
                const auto bits = std::bit_cast<std::uint32_t>(v);
                const std::array<std::uint8_t, 4> bytes{
                    static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                    static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
                hash.write(bytes);
            }
        }
    }
    run.hash = hash.finish();
    return run;
}

TEST(AnimationDeterminism, AFixedScriptGivesTheSamePosesBitForBit) {
    const auto shapes = animation_fixture::document(figure());
    ASSERT_EQ(shapes.points.size(), 7u);
    const ScriptRun first = run_script(shapes);
    // These clips must appear at least once; others may appear too. Without this check the hash
    // could go on matching a script that no longer reaches them.
    const std::set<K> expected{K::Punch, K::Kick,  K::Launcher, K::Cross,  K::Idle,  K::Walk,
                               K::Run,   K::Brake, K::Turn,     K::Crouch, K::Slide, K::Jump,
                               K::Fall,  K::Land,  K::Dash,     K::Hurt};
    for (const auto key : expected) {
        EXPECT_TRUE(first.keys.contains(key)) << zoomfray::character::animation::text_name(key);
    }
    // A second document and animator must repeat the hash, so nothing may carry over from the
    // first run. The stored value below also ties the poses to earlier builds: a deliberate change
    // to them needs a new value, which the failure message prints.
    EXPECT_EQ(run_script(animation_fixture::document(figure())).hash, first.hash);
    EXPECT_EQ(first.hash, 0xea40ab915e06230cull) << fmt::format("{:#018x}", first.hash);
}

} // namespace
