// Impact knock-outs of flung fighters.
#include <zoomfray/versus/battle/impact.hpp>

#include <algorithm>
#include <normwise/normwise.hpp>

namespace zoomfray::versus::battle::impact {

using normwise::dot;

namespace {

constexpr float ko_speed_base = 800.0f;  // pixels per second
constexpr float ko_speed_floor = 200.0f; // the lowest it falls to in sudden death
constexpr float ko_speed_fall = 40.0f;   // per second of sudden death
constexpr float flight_time = 4.0f;      // seconds a launch flings for
constexpr float least_flight = 0.1f;     // seconds of flight before a surface counts
constexpr float least_speed = 100.0f;    // pixels per second
constexpr float surface_limit = 0.70710677f;
constexpr float impact_stun = 0.3f;

} // namespace

float ko_impact(const Stage &stage) {
    if (const auto *sudden = std::get_if<Stage::SuddenDeath>(&stage.value)) {
        return std::max(ko_speed_base - ko_speed_fall * sudden->since, ko_speed_floor);
    }
    return ko_speed_base;
}

void land(Fighter &fighter, std::size_t index, float ko_speed, std::vector<MatchEvent> &events,
          std::vector<PendingKnockOut> &pending) {
    auto &character = fighter.character;
    const auto &contact = character.state.movement.contact;
    if (!fighter.flung || !fighter.standing.fighting() || !contact ||
        !(flight_time - fighter.flung->left >= least_flight) || !(contact->speed >= least_speed)) {
        return;
    }
    const Vector n = contact->normal;
    const float speed = contact->speed;
    const float a = dot(n, character.body_up());
    fighter.flung.reset();
    character.state.movement.tumble.reset();
    if (!(speed >= ko_speed)) {
        return;
    }
    bool knocked_out = false;
    if (a >= surface_limit) {
        fighter.stun = std::max(fighter.stun, impact_stun); // a floor under the body
    } else if (a <= -surface_limit) {
        knocked_out = true; // a surface over the head
    } else if (dot(n, character.front()) < 0.0f) {
        fighter.stun = std::max(fighter.stun, impact_stun); // it faces the wall
    } else {
        knocked_out = true; // its back or side meets the wall
    }
    if (!knocked_out) {
        return;
    }
    const auto [credited, by] = fighter.credit();
    const Vector position = character.state.movement.transform.position;
    events.push_back(MatchEvent::ImpactKnockOut{index, speed, position, n, credited, by});
    pending.push_back({credited, by, index, position});
}

} // namespace zoomfray::versus::battle::impact
