// Bonus: no global gravity at all. Five small worlds, each with its own pull, hopped across from
// the first to the last.
#include "../looks.hpp"
#include "../sources.hpp"
#include <array>

namespace worldgen::levels {

namespace {

// Drives the whole level from one table of round bodies: each entry yields a solid ring, a pull
// source, a marker and its decor. The first body holds the spawn, the last the goal, and those
// between a checkpoint each. With global gravity at zero, the reaches of neighbours have to
// overlap, or a hop could drift off with nothing to bring it down.
struct Body {
    P centre;
    double radius;
    double reach;
};

// The first two centres are about 830 apart and their reaches add up to 1320, so the pulls
// overlap.
constexpr std::array bodies{Body{{0, 0}, 200, 760}, Body{{800, -220}, 140, 560}, Body{{1520, 80}, 180, 640},
                            Body{{2260, -160}, 120, 520}, Body{{2960, 20}, 220, 800}};

} // namespace

zoomfray::world::World orbital_hop() {
    using namespace looks::colors;
    Builder b(1);
    b.gravity_strength(0);
    b.theme(looks::space());

    for (const auto &body : bodies) {
        b.solid(0, Trace().arc(body.centre.x, body.centre.y, body.radius, 0, 355, 71).points());
        b.source(body.centre, body.radius, 420, body.reach);
    }

    b.spawn_at(0, b.above_ground_toward(0, bodies[0].centre, -90, 1));
    // Skips the first and last bodies, which hold the spawn and the goal.
    for (std::size_t i = 1; i + 1 < bodies.size(); ++i) {
        b.checkpoint_at(0, b.above_ground_toward(0, bodies[i].centre, -90, 12));
    }
    // The goal and the banner name index 4 directly, so both must follow if the table changes
    // length.
    b.goal_at(0, b.above_ground_toward(0, bodies[4].centre, -45, 12));
    // About 1.1, 1.6 and 3 times the 20.1 s of tools/level-run/scripts/4-1-orbital-hop.script.
    b.par_times(22.5, 32.5, 60.5);

    looks::space_sky(b, -800, 3800);
    // One colour per body, indexed in step with the table.
    const std::array<Color, 5> hues{rgb(0xff9a6a), rgb(0x7ad0ff), rgb(0xb0ff8a), rgb(0xffd060),
                                    rgb(0xd08aff)};
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const auto &body = bodies[i];
        b.decor(0.5, circle(body.centre, body.reach, flat(Color{hues[i].r, hues[i].g, hues[i].b, 16})));
        b.decor(0, circle(body.centre, body.radius * 0.8, vertical(hues[i], rgb(0x2a1c4c))));
        b.decor(0, circle({body.centre.x - body.radius * 0.3, body.centre.y - body.radius * 0.25},
                          body.radius * 0.18, flat(rgb(0xffffff, 50))));
    }
    b.decor(0, banner(b.above_ground_toward(0, bodies[4].centre, -90, -3), 120, rgb(0x3a2850), banner_gold));
    return std::move(b).take();
}

} // namespace worldgen::levels
