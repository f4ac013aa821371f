#pragma once
// The moves a match adds to a fighter's own movement: chases after a launcher, wall pins and splats
// against surfaces hit while stunned.
#include <cstddef>
#include <optional>
#include <quadrel/vector.hpp>
#include <span>
#include <vector>
#include <zoomfray/versus/battle/events.hpp>
#include <zoomfray/versus/battle/fighter.hpp>

namespace zoomfray::versus::battle::mechanics {

using quadrel::vector::Vector;

// A fighter as the chases of a step see it, taken before anyone moves.
struct Body {
    bool recently_hit = false; // it has a last hitter and was hit at most 0.9 s ago
    std::size_t last_hitter = 0;
    Vector position;
    Vector velocity;
    friend constexpr bool operator==(const Body &, const Body &) = default;
};

// The snapshot of a fighter; none while it waits to respawn or is out.
std::optional<Body> body_of(const Fighter &fighter);

// The axes standing against the gravity at the fighter: up against it, right a quarter turn from up.
struct Local {
    Vector right{1.0f, 0.0f};
    Vector up{0.0f, -1.0f};

    // Right (1, 0) and up (0, −1) when the gravity has no length.
    static Local against(Vector gravity);
};

// Starts a chase of the follow-up target when that target was last hit by this fighter within 0.9 s:
// the follow-up and the attack end, the chase runs 0.22 s. True when it started.
bool start_dash(Fighter &fighter, std::span<const std::optional<Body>> bodies, std::size_t self);
// Flies the chaser at its target, at most 2300 px/s; within 24 px the chase ends, the chaser takes
// the target's velocity and 1024 of momentum. A target away from the stage, a chaser away, or the
// time running out ends the chase.
void steer_dash(Fighter &fighter, std::span<const std::optional<Body>> bodies, float q);
// Holds a pinned fighter still on its wall, then pushes it off along right at the pin's speed.
void hold_splat(Fighter &fighter, const Local &frame, float q);
// A stunned fighter whose velocity lost 400 px/s or more to a surface this step is hurt by it: damage,
// a wall pin or a rebound, a Hit and a Splat. Returns the splat's slow-motion seconds, or 0.
float settle(Fighter &fighter, std::size_t index, Vector before, const Local &frame,
             std::vector<MatchEvent> &events);

} // namespace zoomfray::versus::battle::mechanics
