// The enemy state machine: one state's rules per step, in local coordinates. A state entered in a
// step runs from the next step on.
#include <zoomfray/combat/enemy.hpp>

#include <algorithm>
#include <cmath>

namespace zoomfray::combat::enemy {

namespace {

using K = EnemyKind;
using S = EnemyState;

// Runs one step of one enemy. The behave call packs the enemy, terrain, player and shot list into
// a Step, and run picks the method for the current state. The usual round is Idle, Windup, Attack,
// Recover and Idle again; firing skips Attack, and Hurt leads to Recover. The action and pattern
// chosen as a windup starts decide what its end and the attack do. This helper turns NaN into lo.
float clamp(float v, float lo, float hi) {
    return std::fmin(std::fmax(v, lo), hi);
}

float length(Vector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The fraction of a gap closed in t seconds at a rate: min(rate × t, 1).
float closing(float rate, float t) {
    return std::fmin(rate * t, 1.0f);
}

// Lives for one behave call; it refers to the caller's enemy, terrain and shot list and writes
// straight into them.
struct Step {
    Enemy &e;
    const terrain::Field &field;
    float g;
    std::optional<Vector> player;
    float t;
    std::vector<Shot> &shots;

    const KindInfo &k() const { return e.info(); }
    // The direction the enemy faces along local x.
    float s() const { return e.facing ? -1.0f : 1.0f; }
    // Reads the player without a check, so it may be called only after near has returned true.
    void face_player() { e.facing = e.position.x > player->x; }
    // State and timer change together so that a new state does not inherit the old one's remaining
    // time.
    void enter(S state, float timer) {
        e.state = state;
        e.timer = timer;
    }
    float boss_recovery() const { return e.weakened() ? 0.98f : 1.4f; }
    void finish_boss_attack() {
        // The count selects the next pattern in idle. It rises only when an attack ends, so a
        // windup broken by a hit is followed by the same pattern again.
        e.attacks += 1;
        enter(S::Recover, boss_recovery());
    }

    void down() {
        // Falls without any terrain test, so a defeated enemy drops through the ground while its
        // timer runs.
        e.velocity.y += g * t;
        e.position += e.velocity * t;
        e.timer -= t;
    }

    void hurt() {
        if (e.kind == K::Flyer) {
            // A hit flyer glides to a halt without gravity: with a step of 0.05 it keeps 70
            // percent of its velocity.
            e.velocity = e.velocity * (1.0f - closing(6.0f, t));
            e.position += e.velocity * t;
        } else if (e.kind != K::Turret) {
            e.physics(field, g, t);
            if (e.grounded) {
                // Friction works on the ground only, so an enemy knocked into the air keeps its
                // sideways speed until it lands.
                e.velocity.x *= 1.0f - closing(8.0f, t);
            }
        }
        e.timer -= t;
        if (e.timer <= 0.0f) {
            enter(S::Recover, 0.2f);
        }
    }

    void recover() {
        if (e.kind == K::Flyer) {
            e.velocity = {};
            // Covers a share of the remaining way home in each step, so the return slows as it
            // nears.
            e.position += (e.home - e.position) * closing(2.5f, t);
        } else if (e.kind != K::Turret) {
            if (e.grounded) {
                e.velocity.x = 0.0f;
            }
            e.physics(field, g, t);
        }
        e.timer -= t;
        if (e.timer <= 0.0f) {
            e.state = S::Idle;
        }
    }

    void patrol(float speed) {
        if (e.grounded) {
            // The velocity is set before the probe because ahead_blocked reads its sign. When
            // blocked, facing and velocity turn together, and the enemy already walks back in this
            // step.
            e.velocity.x = e.facing ? -speed : speed;
            if (e.ahead_blocked(field)) {
                e.facing = !e.facing;
                e.velocity.x = -e.velocity.x;
            }
        }
        e.physics(field, g, t);
    }

    void hover() {
        // The vertical sine runs at twice the horizontal rate, which traces a flat figure of eight
        // around home, 24 to each side and 5 up and down.
        const Vector spot = e.home + Vector{24.0f * std::sin(1.3f * e.age), 5.0f * std::sin(2.6f * e.age)};
        const Vector change = (spot - e.position) * closing(4.0f, t);
        e.position += change;
        // Tiny moves leave facing alone, so it does not flicker at the turning points.
        if (std::fabs(change.x) > 0.01f) {
            e.facing = change.x < 0.0f;
        }
    }

    void stand_still() {
        // Physics still runs so that gravity and ground contact apply; clearing velocity.x
        // afterwards lets leftover speed act for one step at most.
        e.physics(field, g, t);
        e.velocity.x = 0.0f;
    }

    // Whether the player is seen within |dx| ≤ rx and |dy| ≤ ry.
    bool near(float rx, float ry) const {
        return player && std::fabs(player->x - e.position.x) <= rx &&
               std::fabs(player->y - e.position.y) <= ry;
    }

    void wind_up(EnemyAction action, float time) {
        e.action = action;
        enter(S::Windup, time);
    }

    void idle() {
        switch (e.kind) {
        case K::Walker:
            patrol(40.0f);
            break;
        case K::Hopper:
            stand_still();
            if (near(180.0f, 120.0f) && e.grounded) {
                face_player();
                wind_up(EnemyAction::Leap, 0.35f);
            }
            break;
        case K::Flyer:
            hover();
            // With y down, this asks for a player more than 12 below the flyer, so it never starts
            // a dive upwards. The near test comes first because it also proves there is a player.
            if (near(160.0f, 200.0f) && player->y > e.position.y + 12.0f) {
                face_player();
                // Kept as the aim in case no player is seen when the windup ends.
                e.target = *player;
                wind_up(EnemyAction::Dive, 0.45f);
            }
            break;
        case K::Turret:
            if (near(260.0f, 80.0f)) {
                face_player();
                wind_up(EnemyAction::Fire, 0.55f);
            }
            break;
        case K::Shield:
            // It charges only at a player on the side it already faces; one behind it leaves the
            // patrol unchanged.
            if (near(130.0f, 40.0f) && e.facing == (e.position.x > player->x)) {
                e.velocity.x = 0.0f;
                wind_up(EnemyAction::Charge, 0.6f);
            } else {
                patrol(22.0f);
            }
            break;
        case K::Boss:
            stand_still();
            if (near(360.0f, 200.0f) && e.grounded) {
                face_player();
                // The remainder cycles through the three patterns in the order of their values.
                e.pattern = static_cast<BossPattern>(e.attacks % 3);
                wind_up(EnemyAction::Boss, e.weakened() ? 0.49f : 0.7f);
            }
            break;
        }
    }

    void fire(Vector at, Vector velocity, float fall, float radius, float life) {
        shots.push_back({at, velocity, fall, radius, life});
    }

    void windup() {
        // A diving flyer hangs still and ground kinds stand under gravity; the turret is not moved
        // at all.
        if (e.action == EnemyAction::Dive) {
            e.velocity = {};
        } else if (e.kind != K::Flyer && e.kind != K::Turret) {
            e.velocity.x = 0.0f;
            e.physics(field, g, t);
        }
        e.timer -= t;
        if (e.timer > 0.0f) {
            return;
        }
        const float x = e.position.x;
        const float y = e.position.y;
        switch (e.action) {
        case EnemyAction::Leap: {
            // The time to come back to the same height after rising at 170, which is 2 × 170 / g.
            // At g = 850 that is 0.4 seconds, so a player 40 away needs a speed of 100. The lower
            // bound of 1 avoids dividing by zero.
            const float a = 340.0f / std::fmax(g, 1.0f);
            const float dx = player ? player->x - x : 60.0f;
            e.velocity = {clamp(dx / a, -130.0f, 130.0f), -170.0f};
            e.grounded = false;
            enter(S::Attack, a);
            break;
        }
        case EnemyAction::Dive: {
            // Aims from the body's centre, not the feet, and scales the direction to speed 190: an
            // aim of (30, 40) has length 50 and gives (114, 152). Within a length of 1 the
            // direction is unusable, so it goes straight down.
            const Vector aim = (player ? *player : e.target) - Vector{x, y - k().center};
            const float n = length(aim);
            e.velocity = n <= 1.0f ? Vector{0.0f, 190.0f} : aim * (190.0f / n);
            enter(S::Attack, 0.7f);
            break;
        }
        case EnemyAction::Fire:
            // The shot leaves the front edge at 60 percent of the height, for a Turret 10 ahead
            // and 13.2 up. It is level, with no fall.
            fire({x + s() * k().width / 2.0f, y - 0.6f * k().height}, {130.0f * s(), 0.0f}, 0.0f, 4.0f, 3.0f);
            enter(S::Recover, 1.3f);
            break;
        case EnemyAction::Charge:
            e.velocity.x = 150.0f * s();
            enter(S::Attack, 0.55f);
            break;
        case EnemyAction::Boss:
            boss_starts();
            break;
        }
    }

    void boss_starts() {
        const float x = e.position.x;
        const float y = e.position.y;
        switch (e.pattern) {
        case BossPattern::Rush:
            e.velocity.x = 200.0f * s();
            enter(S::Attack, 1.0f);
            break;
        case BossPattern::Slam: {
            // The flight time for rising at 230, as in the leap. The timer gets one second more,
            // which leaves room to land on lower ground before slam ends by time.
            const float a = 460.0f / std::fmax(g, 1.0f);
            const float dx = player ? player->x - x : 0.0f;
            e.velocity = {clamp(dx / a, -160.0f, 160.0f), -230.0f};
            e.grounded = false;
            enter(S::Attack, a + 1.0f);
            break;
        }
        case BossPattern::Volley: {
            const Vector at{x + s() * k().width / 2.0f, y - 0.8f * k().height};
            // All three shots rise alike and fall with the enemy's gravity, so the different
            // forward speeds alone spread them out. The Attack state that follows is just a short
            // wait.
            for (const float speed : {80.0f, 130.0f, 180.0f}) {
                fire(at, {speed * s(), -150.0f}, g, 5.0f, 4.0f);
            }
            enter(S::Attack, 0.3f);
            break;
        }
        }
    }

    // A charge or a rush keeps its speed until something lies ahead or its time is up.
    void charge() {
        // Saved because physics clears velocity.x at a wall, while a charge goes on until the
        // probe or the timer ends it. The probe is taken before the move, while the velocity still
        // points the way of the charge.
        const float speed = e.velocity.x;
        const bool ahead = e.ahead_blocked(field);
        e.physics(field, g, t);
        if (ahead || e.timer <= 0.0f) {
            e.velocity.x = 0.0f;
            if (e.kind == K::Boss) {
                finish_boss_attack();
            } else {
                enter(S::Recover, 1.0f);
            }
        } else {
            e.velocity.x = speed;
        }
    }

    void slam() {
        // Read before physics, since landing sets velocity.y to 0. A grounded result counts as a
        // landing only if the boss was no longer rising, or if the time is up; running out of time
        // in the air ends the slam too.
        const float rising = e.velocity.y;
        e.physics(field, g, t);
        const bool lands = e.grounded ? (e.timer <= 0.0f || rising >= 0.0f) : e.timer <= 0.0f;
        if (!lands) {
            return;
        }
        e.velocity.x = 0.0f;
        const float x = e.position.x;
        const float y = e.position.y;
        // The two waves start 30 to each side, just beyond the boss's half width of 28, and run
        // outwards close to the ground.
        fire({x - 30.0f, y - 6.0f}, {-140.0f, 0.0f}, 0.0f, 6.0f, 1.6f);
        fire({x + 30.0f, y - 6.0f}, {140.0f, 0.0f}, 0.0f, 6.0f, 1.6f);
        finish_boss_attack();
    }

    void attack() {
        // Counted down once here for all actions, so charge and slam only compare the timer.
        e.timer -= t;
        switch (e.action) {
        case EnemyAction::Leap:
            e.physics(field, g, t);
            // A leap ends by landing alone; its timer does not cut it short.
            if (e.grounded) {
                e.velocity.x = 0.0f;
                enter(S::Recover, 0.8f);
            }
            break;
        case EnemyAction::Dive:
            e.position += e.velocity * t;
            // The dive moves without physics, so it looks for ground itself, from 6 above its
            // position to 1 below, and otherwise stops when time is up.
            if (field.surface_between(e.position.x, e.position.y - 6.0f, e.position.y + 1.0f) ||
                e.timer <= 0.0f) {
                enter(S::Recover, 1.2f);
            }
            break;
        case EnemyAction::Fire:
            break;
        case EnemyAction::Charge:
            charge();
            break;
        case EnemyAction::Boss:
            switch (e.pattern) {
            case BossPattern::Rush:
                charge();
                break;
            case BossPattern::Slam:
                slam();
                break;
            case BossPattern::Volley:
                e.physics(field, g, t);
                if (e.timer <= 0.0f) {
                    finish_boss_attack();
                }
                break;
            }
            break;
        }
    }

    void run() {
        switch (e.state) {
        case S::Idle:
            idle();
            break;
        case S::Windup:
            windup();
            break;
        case S::Attack:
            attack();
            break;
        case S::Recover:
            recover();
            break;
        case S::Hurt:
            hurt();
            break;
        case S::Down:
            down();
            break;
        }
    }
};

} // namespace

void Enemy::behave(const terrain::Field &field, float gravity, std::optional<Vector> player, float t,
                   std::vector<Shot> &shots) {
    Step{*this, field, gravity, player, t, shots}.run();
}

} // namespace zoomfray::combat::enemy
