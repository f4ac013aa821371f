// One animator step of a 60-point fighter with four spring chains: Animator::update and its pose.
#include <benchmark/benchmark.h>
#include <string>

#include <fmt/format.h>

#include <vellum/assembly.hpp>
#include <zoomfray/character/animator.hpp>
#include <zoomfray/character/chain.hpp>

namespace {

using zoomfray::character::MovementMode;
using zoomfray::character::animation::AnimationKey;
using zoomfray::character::animation::MotionSample;
using zoomfray::character::animator::Animator;
using zoomfray::side::Side;

// 48 body points (feet, hands and the rest) and four chains of three spring points.
std::string fighter_text() {
    std::vector<std::string> names;
    const char *parts[] = {"foot", "hand", "hip", "knee", "elbow", "chest"};
    for (int i = 0; i < 48; ++i) {
        // The index makes each name unique, from foot_0 and hand_1 up to chest_47.
        names.push_back(fmt::format("{}_{}", parts[i % 6], i));
    }
    for (int c = 0; c < 4; ++c) {
        for (int k = 1; k <= 3; ++k) {
            names.push_back(fmt::format("chain{}_sec{}", c, k));
        }
    }
    std::string text = "# Points\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Lays the points on a grid eight wide: i = 10 gives x = 2 × 4 - 16 = -8 and y = -6. The
        // row is cast to int before the minus, since negating an unsigned value would wrap.
        text += fmt::format("{} {} {}\n", names[i], static_cast<int>(i % 8) * 4 - 16,
                            -static_cast<int>(i / 8) * 6);
    }
    text += "# Animations\n";
    const auto animation = [&](const std::string &name, int frames, float duration, float reach) {
        text += fmt::format("## {}\n", name);
        for (int f = 0; f < frames; ++f) {
            text += fmt::format("### {}\nduration {}\n", f, duration);
            for (std::size_t i = 0; i < names.size(); ++i) {
                // The factor runs from -2 to 2 and changes from frame to frame, so all sixty
                // points move. With reach 3, f = 1 and i = 3, dx is (4 - 2) × 3 = 6, and y shifts
                // by half of that.
                const float dx = reach * static_cast<float>((f + static_cast<int>(i)) % 5 - 2);
                text += fmt::format("{} {} {}\n", names[i], static_cast<float>(i % 8) * 4.0f - 16.0f + dx,
                                    -static_cast<float>(i / 8) * 6.0f + dx * 0.5f);
            }
        }
    };
    // Nine animations a side make 18 in all, with 58 frames that each place all sixty points.
    for (const char *side : {"right", "left"}) {
        animation(fmt::format("idle_{}", side), 4, 0.4f, 0.5f);
        animation(fmt::format("walk_{}", side), 4, 0.2f, 2.0f);
        animation(fmt::format("run_{}", side), 4, 0.12f, 3.0f);
        animation(fmt::format("brake_{}", side), 2, 0.2f, 1.0f);
        animation(fmt::format("jump_{}", side), 3, 0.2f, 2.5f);
        animation(fmt::format("fall_{}", side), 2, 0.3f, 1.5f);
        animation(fmt::format("land_{}", side), 2, 0.1f, 1.0f);
        animation(fmt::format("punch_{}", side), 4, 0.09f, 4.0f);
        animation(fmt::format("cross_{}", side), 4, 0.08f, 4.0f);
    }
    return text;
}

vellum::Shapes fighter() {
    auto shapes = vellum::imports::resolve_imports_with(
        fighter_text(), std::nullopt,
        [](const std::filesystem::path &, bool) { return std::optional<std::string>(); });
    // A failed resolve gives a default Shapes instead of an error, so the counters at the end are
    // the place to see whether the figure loaded.
    return shapes ? std::move(*shapes) : vellum::Shapes{};
}

void BM_AnimatorStep(benchmark::State &state) {
    const auto shapes = fighter();
    Animator animator(shapes, Side::Right, 1.0f);
    animator.cancel = &zoomfray::combat::chain::next_attack;
    animator.timed_turn = 0.3f;
    int i = 0;
    for (auto _ : state) {
        // A four-second round of standing, walking, running, braking, jumping and punching.
        const int t = i % 240;
        // Steps 180 to 239 match no branch below and keep this standing default, which is where
        // both punches fall. Walking and running share the Run mode and differ in speed, 60
        // against 300.
        MovementMode mode = MovementMode::Stand;
        float speed = 0.0f;
        if (t < 40) {
            mode = MovementMode::Stand;
        } else if (t < 80) {
            mode = MovementMode::Run;
            speed = 60.0f;
        } else if (t < 130) {
            mode = MovementMode::Run;
            speed = 300.0f;
        } else if (t < 150) {
            mode = MovementMode::Brake;
            speed = 120.0f;
        } else if (t < 180) {
            mode = t < 165 ? MovementMode::Rise : MovementMode::Fall;
        }
        // The second punch comes 10 steps, about 0.17 s, after the first, within the 4 × 0.09 =
        // 0.36 s that the document gives a punch. Attacks are issued before update, so the update
        // of the same step runs with them.
        if (t == 190 || t == 200) {
            animator.attack(shapes, AnimationKey::Punch, Side::Right, 1.0f);
        }
        const auto motion = MotionSample::from_motion(mode, false, speed, false);
        // The time step is fixed, so the simulated round does not depend on how fast the loop
        // runs.
        animator.update(shapes, motion, motion.speed, motion.vertical * 100.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(animator.display_pose.data());
        ++i;
    }
    state.counters["points"] = static_cast<double>(animator.display_pose.size());
    state.counters["springs"] = static_cast<double>(animator.springs.size());
    state.counters["animations"] = static_cast<double>(shapes.animations.size());
}
BENCHMARK(BM_AnimatorStep)->Unit(benchmark::kMicrosecond);

} // namespace
