// Chases, wall pins and splats of versus fighters.
#include <zoomfray/versus/battle/mechanics.hpp>

#include <algorithm>
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/combat/launch.hpp>

namespace zoomfray::versus::battle::mechanics {

using normwise::dot;

namespace {

constexpr float tiny = 1.1920929e-7f;
constexpr float recent_hit = 0.9f;      // seconds a hit keeps its victim open to a chase
constexpr float chase_time = 0.22f;     // seconds
constexpr float catch_distance = 24.0f; // pixels
constexpr float chase_speed = 2300.0f;  // pixels per second at most
constexpr float catch_momentum = 1024.0f;
constexpr float splat_speed = 400.0f; // the smallest velocity loss that hurts
constexpr float max_damage = 999.0f;
constexpr float wall_pin = 0.4f;       // seconds
constexpr float push_off = 48.0f;      // pixels per second off the wall
constexpr float floor_bounce = 0.45f;  // of the lost velocity given back
constexpr float bounce_lift = 1.5f;    // pixels along the rebound
constexpr float splat_strength = 0.9f; // reported in the Hit of a splat

float length(Vector v) {
    return std::sqrt(dot(v, v));
}

} // namespace

// Reduces a fighter to what a chase needs, or nothing while it is away. simulate takes these for
// all fighters before moving any, so a chase does not depend on the update order.
std::optional<Body> body_of(const Fighter &fighter) {
    if (fighter.standing.away()) {
        return std::nullopt;
    }
    const auto &movement = fighter.character.state.movement;
    return Body{fighter.last_hitter.has_value() && fighter.since_hit <= recent_hit,
                fighter.last_hitter.value_or(0), movement.transform.position, movement.movement.velocity};
}

// Up is the direction against gravity and right is perpendicular to it: gravity (0, 900) gives up
// (0, -1) and right (1, 0). Gravity too weak to have a direction gives the default frame.
Local Local::against(Vector gravity) {
    const float g = length(gravity);
    if (!(g > tiny)) {
        return {};
    }
    const Vector up = gravity * (-1.0f / g);
    return {{-up.y, up.x}, up};
}

// Turns an open follow-up into a chase, provided this fighter was the last to hit the target and
// did so recently. A false result changes nothing, so simulate can try a transformation instead.
bool start_dash(Fighter &fighter, std::span<const std::optional<Body>> bodies, std::size_t self) {
    if (!fighter.follow_up) {
        return false;
    }
    const std::size_t target = fighter.follow_up->target;
    if (target >= bodies.size() || !bodies[target]) {
        return false;
    }
    const Body &body = *bodies[target];
    if (!body.recently_hit || body.last_hitter != self) {
        return false;
    }
    // Used up here, so one follow-up starts only one chase.
    fighter.follow_up.reset();
    fighter.attack.reset();
    fighter.chase = TargetWindow{target, chase_time};
    return true;
}

void steer_dash(Fighter &fighter, std::span<const std::optional<Body>> bodies, float q) {
    if (!fighter.chase) {
        return;
    }
    const std::size_t target = fighter.chase->target;
    const float left = fighter.chase->left - q;
    if (target >= bodies.size() || !bodies[target] || !(left > 0.0f) || fighter.standing.away()) {
        fighter.chase.reset();
        return;
    }
    const Body &body = *bodies[target];
    auto &character = fighter.character;
    const Vector d = body.position - character.state.movement.transform.position;
    const float distance = length(d);
    // Returning here also keeps a distance of zero out of the division below. The catcher takes
    // over the target's velocity and so keeps up with it.
    if (distance <= catch_distance) {
        fighter.chase.reset();
        fighter.momentum = catch_momentum;
        combat::launch(character, body.velocity);
        return;
    }
    // Aims to cover the distance within this step: at 1/60 s, 30 pixels need 1800, while 100 would
    // need 6000 and get 2300.
    const float speed = std::min(distance / std::max(q, tiny), chase_speed);
    combat::launch(character, d * (speed / distance));
    fighter.chase->left = left;
}

// Stops the fighter again on each step, since its own update may have moved it, and lets it slide
// off the wall when the time is up.
void hold_splat(Fighter &fighter, const Local &frame, float q) {
    if (!fighter.pin) {
        return;
    }
    auto &velocity = fighter.character.state.movement.movement.velocity;
    fighter.pin->left -= q;
    if (fighter.pin->left > 0.0f) {
        velocity = {0.0f, 0.0f};
        return;
    }
    velocity = frame.right * fighter.pin->speed;
    fighter.pin.reset();
}

// Compares the velocity before and after the step to find what a surface took from a stunned
// fighter. Returns the seconds of slow motion for the caller to apply, or 0 when there was no
// splat.
float settle(Fighter &fighter, std::size_t index, Vector before, const Local &frame,
             std::vector<MatchEvent> &events) {
    auto &character = fighter.character;
    auto &movement = character.state.movement;
    const Vector g = before - movement.movement.velocity; // what the surface took away
    const float l = length(g);
    if (!(fighter.stun > 0.0f) || !(l >= splat_speed)) {
        return 0.0f;
    }

    // A loss of 400 gives the least damage, 2, and a loss of 800 gives 2 * 10 + 2 = 22.
    const float d = (l / splat_speed) * (std::max(l - splat_speed, 0.0f) * 0.025f) + 2.0f;
    fighter.damage = std::min(fighter.damage + d, max_damage);
    fighter.stats.damage_taken += d;
    fighter.stats.splats += 1;
    fighter.meter.gain(0.5f * d);

    // The lost velocity points into the surface: mostly sideways means a wall, otherwise upward a
    // ceiling and downward the floor.
    const Vector b = g * (1.0f / l);
    std::uint8_t surface = 0; // floor
    if (std::fabs(dot(b, frame.right)) > 0.7f) {
        surface = 2; // wall
    } else if (dot(b, frame.up) >= 0.0f) {
        surface = 1; // ceiling
    }

    fighter.attack.reset();
    fighter.stun = std::max(fighter.stun, 0.3f);
    character.trigger_hurt();

    const Vector position = movement.transform.position;
    if (surface == 2) {
        fighter.stun = std::max(fighter.stun, wall_pin);
        const float side = dot(g, frame.right) < 0.0f ? -1.0f : (dot(g, frame.right) > 0.0f ? 1.0f : 0.0f);
        // A wall on the right took velocity to the right, so side is 1 and the later push of -48
        // leads away from it.
        fighter.pin = Pin{wall_pin, -push_off * side};
        movement.movement.velocity = {0.0f, 0.0f};
    } else {
        // A fall of 600 stopped dead rebounds at 270.
        const Vector r = movement.movement.velocity - g * floor_bounce;
        combat::launch(character, r);
        const Vector lift = combat::frame::pull(r) * bounce_lift;
        movement.transform.position = movement.transform.position + lift;
        // Free points hold their own positions, so they have to be shifted along with the
        // transform.
        for (auto &point : character.state.points) {
            if (auto *free = std::get_if<character::state::PointState::Free>(&point.value)) {
                free->position = free->position + lift;
            }
        }
    }

    // With no hitter on record the fighter itself is named as the cause.
    const std::size_t by = fighter.last_hitter.value_or(index);
    const Vector direction = g * (-1.0f / l);
    events.push_back(MatchEvent::Hit{by, index, splat_strength, fighter.damage, l, position, direction});
    events.push_back(MatchEvent::Splat{index, by, surface, l, fighter.damage, position, direction});
    // A loss of 400 slows for about 0.11 s; the cap of 0.24 s is reached near 1475.
    return std::min(l * 0.00012207031f + 0.06f, 0.24f);
}

} // namespace zoomfray::versus::battle::mechanics
