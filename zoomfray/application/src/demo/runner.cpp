// Scripted runners: fleeing from the target, chasing it with well-timed jumps, or charging into it,
// and the target they run from or to.
#include <zoomfray/demo/runner.hpp>

#include <cmath>

#include <zoomfray/input/action.hpp>
#include <zoomfray/shell/versus/tracking.hpp>
#include <zoomfray/versus/arena.hpp>

namespace zoomfray::demo::runner {

namespace {

namespace battle = zoomfray::versus::battle;
using input::Action;
using quadrel::vector::Vector;
using scenario::RunKind;

constexpr Mask left_bit = zoomfray::versus::device::mask_of(Action::Left);
constexpr Mask right_bit = zoomfray::versus::device::mask_of(Action::Right);
constexpr Mask down_bit = zoomfray::versus::device::mask_of(Action::Down);
constexpr Mask jump_bit = zoomfray::versus::device::mask_of(Action::Jump);

constexpr float charge_reach = 24.0f;   // a charge has arrived this close
constexpr float flee_room = 192.0f;     // a fleeing fighter turns with less arena than this ahead
constexpr float flee_safe = 160.0f;     // and stands still while its chaser is farther than this
constexpr float chase_jump_far = 96.0f; // a chaser jumps only when farther away than this
constexpr float falling_speed = 16.0f;  // a chaser falling faster than this jumps again and ducks
constexpr std::uint32_t jump_gap = 81;  // steps from one chase jump until the next may start
constexpr std::uint32_t jump_hold = 3;  // the jump is held on its step and the next
constexpr std::uint32_t duck_hold = 37; // steps of down after an air jump

Vector position(const battle::Fighter &f) {
    return f.character.state.movement.transform.position;
}

bool standing_on_something(const battle::Fighter &f) {
    const auto &points = f.character.state.points;
    return !points.empty() && points.front().ground() != nullptr;
}

Mask charge(Runner &r, float dx) {
    if (std::fabs(dx) < charge_reach) {
        r.arrived = true;
        return 0;
    }
    return dx >= 0.0f ? right_bit : left_bit;
}

Mask flee(Runner &r, const battle::Match &match, const battle::Fighter &f, std::uint32_t step, float dx) {
    if (step == 0) {
        r.direction = dx < 0.0f ? 1.0f : -1.0f;
    }
    if (const auto extent = zoomfray::versus::arena::Extent::of(match.world, f.character.state.layer)) {
        const float x = position(f).x;
        const float room = r.direction >= 0.0f ? extent->right - x : x - extent->left;
        if (room < flee_room) {
            r.direction = -r.direction;
        }
    }
    if (std::fabs(dx) > flee_safe) {
        return 0;
    }
    return r.direction >= 0.0f ? right_bit : left_bit;
}

Mask chase(Runner &r, const battle::Fighter &f, std::uint32_t step, float dx) {
    const Mask base = dx >= 0.0f ? right_bit : left_bit;
    if (step + 1 < r.jump_until) {
        return base | jump_bit;
    }
    if (step + 1 < r.duck_until) {
        return base | down_bit;
    }
    const bool ready = zoomfray::versus::bot::ready_to_jump(f);
    const bool standing = standing_on_something(f);
    if (standing && std::fabs(dx) > chase_jump_far && ready) {
        if (step + 1 < r.jump_ready) {
            return base;
        }
        r.jump_ready = step + jump_gap;
        r.jump_until = step + jump_hold;
        return base | jump_bit;
    }
    if (f.character.state.movement.movement.velocity.y > falling_speed && !standing && ready) {
        r.duck_until = step + duck_hold;
        return base | down_bit | jump_bit;
    }
    return base;
}

} // namespace

Mask Runner::think(const battle::Match &match, std::size_t index) {
    const std::uint32_t step = steps++;
    if (arrived || index >= match.fighters.size()) {
        return 0;
    }
    const battle::Fighter &f = match.fighters[index];
    const auto target = nearest(match, index);
    if (!shell::versus::in_play(f) || !target) {
        return 0;
    }
    const float dx = position(match.fighters[*target]).x - position(f).x;
    switch (kind) {
    case RunKind::Charge:
        return charge(*this, dx);
    case RunKind::Flee:
        return flee(*this, match, f, step, dx);
    case RunKind::Chase:
        break;
    }
    return chase(*this, f, step, dx);
}

Puppet Puppet::runner(RunKind kind) {
    Runner r;
    r.kind = kind;
    return Puppet{r};
}

Mask Puppet::think(const battle::Match &match, std::size_t index) {
    return std::visit([&](auto &puppet) { return puppet.think(match, index); }, value);
}

bool Puppet::arrived() const {
    const auto *r = std::get_if<Runner>(&value);
    return r != nullptr && r->arrived;
}

std::optional<std::size_t> nearest(const battle::Match &match, std::size_t index) {
    if (index >= match.fighters.size()) {
        return std::nullopt;
    }
    const battle::Fighter &me = match.fighters[index];
    const float x = position(me).x;
    std::optional<std::size_t> best;
    float best_distance = 0.0f;
    for (std::size_t i = 0; i < match.fighters.size(); ++i) {
        const battle::Fighter &other = match.fighters[i];
        if (i == index || !shell::versus::in_play(other) || other.team == me.team ||
            other.character.state.layer != me.character.state.layer) {
            continue;
        }
        const float distance = std::fabs(position(other).x - x);
        if (!best || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

} // namespace zoomfray::demo::runner
