#include <gtest/gtest.h>
#include <optional>

#include <zoomfray/character/chain.hpp>

namespace {

using zoomfray::character::animation::AnimationKey;
using zoomfray::character::animator::AttackPhase;
using zoomfray::character::animator::AttackState;
using zoomfray::combat::chain::next_attack;
using K = AnimationKey;

TEST(AnimationChain, NextAttackOverEveryRule) {
    struct Case {
        std::optional<K> running;
        AttackPhase phase;
        K requested;
        std::optional<K> expected;
    };
    const auto none = std::nullopt;
    const auto A = AttackPhase::Active;
    const auto R = AttackPhase::Recovery;
    const auto W = AttackPhase::Windup;
    const Case cases[] = {
        // No attack running: any key passes, movement keys too.
        {none, A, K::Punch, K::Punch},
        {none, A, K::SpecialDown, K::SpecialDown},
        {none, A, K::Walk, K::Walk},
        {none, A, K::LayerFront, K::LayerFront},
        // The windup of any attack blocks everything.
        {K::Punch, W, K::Punch, none},
        {K::Cross, W, K::Kick, none},
        {K::Kick, W, K::Launcher, none},
        {K::Aerial, W, K::Spike, none},
        // Cross then punch or kick: the finisher.
        {K::Cross, A, K::Kick, K::Finisher},
        {K::Cross, R, K::Punch, K::Finisher},
        // Punch then punch: the cross; punch then kick: the kick.
        {K::Punch, A, K::Punch, K::Cross},
        {K::Punch, R, K::Kick, K::Kick},
        // Aerial then spike.
        {K::Aerial, A, K::Spike, K::Spike},
        {K::Aerial, A, K::Aerial, none},
        // Cancel attacks out of ordinary attacks, never the same one, never out of a special.
        {K::Punch, A, K::Launcher, K::Launcher},
        {K::Kick, R, K::Rush, K::Rush},
        {K::Finisher, A, K::Special, K::Special},
        {K::Rush, A, K::SpecialUp, K::SpecialUp},
        {K::Launcher, A, K::SpecialSide, K::SpecialSide},
        {K::Launcher, A, K::Launcher, none},
        {K::Rush, R, K::Rush, none},
        {K::Special, A, K::Rush, none},
        {K::SpecialSide, R, K::Punch, none},
        {K::SpecialUp, A, K::SpecialDown, none},
        {K::SpecialDown, A, K::Launcher, none},
        // Nothing else chains: ordinary requests out of other attacks, and keys past the attacks.
        {K::Kick, A, K::Punch, none},
        {K::Kick, A, K::Kick, none},
        {K::Cross, A, K::Cross, none},
        {K::Finisher, R, K::Punch, none},
        {K::Spike, A, K::Aerial, none},
        {K::Punch, A, K::Spike, none},
        {K::Punch, A, K::Idle, none},
        {K::Kick, R, K::Dash, none},
    };
    for (const auto &c : cases) {
        std::optional<AttackState> state;
        if (c.running) {
            state = AttackState{0.1f, *c.running, c.phase, zoomfray::side::Side::Left};
        }
        EXPECT_EQ(next_attack(state, c.requested), c.expected)
            << (c.running ? static_cast<int>(*c.running) : -1) << " phase " << static_cast<int>(c.phase)
            << " requested " << static_cast<int>(c.requested);
    }
}

} // namespace
