// Body collision at the end of a match's simulation step.
#include <zoomfray/versus/battle/match.hpp>

#include <normwise/normwise.hpp>
#include <vector>
#include <zoomfray/character/terrain.hpp>
#include <zoomfray/versus/battle/bodies.hpp>

namespace zoomfray::versus::battle {

namespace {

constexpr float contact_margin = 1.0f;
constexpr float impact_speed = 512.0f;

} // namespace

// Works on hull copies in a fixed order: jumps off bodies, exchange of speed, separation, then
// writing back to the fighters and reporting impacts.
void Match::collide_bodies(float dt) {
    std::vector<bodies::Hull> hulls;
    hulls.reserve(fighters.size());
    for (const Fighter &f : fighters) {
        hulls.push_back(bodies::hull_of(f, dt));
    }
    // The untouched copy shows below which hulls the solvers changed.
    const std::vector<bodies::Hull> built = hulls;
    const bodies::ChaseLinks links = bodies::chase_links(fighters);
    std::vector<character::terrain::Terrain> terrains;
    terrains.reserve(world.layers.size());
    for (const auto &layer : world.layers) {
        terrains.emplace_back(layer.objects);
    }
    const bodies::PathTest path = [&terrains](const bodies::Hull &hull, Vector d) {
        return bodies::clear(terrains, hull, d);
    };

    std::vector<bool> jumped_off(fighters.size(), false);
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        const auto &record = fighters[i].jump_record;
        if (!record) {
            continue;
        }
        std::optional<bodies::Contact> touch;
        std::size_t other = 0;
        // Stops at the first body touched in index order, so a jump pushes off one body at most.
        for (std::size_t j = 0; j < hulls.size() && !touch; ++j) {
            if (j == i || bodies::chase_linked(links, i, j)) {
                continue;
            }
            // The jumper is passed second so that the normal points towards it, as body_jump and
            // leap expect.
            touch = bodies::contact(hulls, j, i, contact_margin);
            other = j;
        }
        if (!touch) {
            continue;
        }
        const Vector n = touch->normal;
        Vector v = hulls[i].velocity;
        // A fighter that has already jumped keeps its velocity, and only the other body's recoil
        // is added. Otherwise the touched body itself supplies the jump, if its side allows one.
        if (!record->jumped) {
            const auto kick = bodies::body_jump(record->velocity, n, bodies::jump_strength(fighters[i].id));
            if (!kick) {
                continue;
            }
            v = *kick;
            jumped_off[i] = true;
        }
        bodies::leap(hulls[i], hulls[other], v, record->velocity, n);
        hulls[i].velocity = v;
    }

    const auto found = bodies::contacts(hulls, links, contact_margin);
    // Needs the jump velocities set above: a jumper already moving away is no longer closing and
    // keeps its speed.
    const auto bumps = bodies::exchange(hulls, found, path);
    bodies::separate(hulls, links, path);

    for (std::size_t k = 0; k < fighters.size(); ++k) {
        Fighter &f = fighters[k];
        auto &state = f.character.state;
        // Cleared for every fighter, touching or not, so a record serves one step only.
        f.jump_record.reset();
        if (jumped_off[k]) {
            // A jump off a body gives the fighter its jumps back.
            state.jumps_used = 0;
        }
        if (hulls[k].velocity != built[k].velocity) {
            state.movement.movement.velocity = hulls[k].velocity;
        }
        const Vector offset = hulls[k].centre - built[k].centre;
        if (normwise::dot(offset, offset) > 0.0f) {
            state.movement.transform.position = state.movement.transform.position + offset;
            for (auto &point : state.points) {
                // Free body points move along with the fighter; the others keep their place.
                if (auto *free = std::get_if<character::state::PointState::Free>(&point.value)) {
                    free->position = free->position + offset;
                }
            }
        }
    }

    for (const bodies::Bump &bump : bumps) {
        if (!(bump.closing >= impact_speed)) {
            continue;
        }
        std::size_t striker = bump.a;
        std::size_t struck = bump.b;
        Vector direction = bump.normal;
        // The faster body along the normal is the striker, and a wins a tie. Swapping also flips
        // the direction, so it points from striker to struck: speeds of 100 for a and 450 for b
        // close at 550, and b strikes.
        if (bump.a_speed < bump.b_speed) {
            std::swap(striker, struck);
            direction = -direction;
        }
        events.push_back(MatchEvent::Impact{
            bump.closing, striker, struck, (hulls[striker].centre + hulls[struck].centre) * 0.5f, direction});
    }
}

} // namespace zoomfray::versus::battle
