// Crystal Caverns 2: gravity changes. Three geodes float over a chasm, each pulling toward its
// heart strongly enough to run all the way round it.
#include "../looks.hpp"
#include "../sources.hpp"
#include <array>

namespace worldgen::levels {

namespace {

struct Geode {
    P centre;
    double radius;
};

constexpr std::array geodes{Geode{{950, -60}, 150}, Geode{{1550, -160}, 170}, Geode{{2200, -40}, 150}};

} // namespace

zoomfray::world::World geode_orbit() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::caverns());

    b.terrain(0, Trace().to(-400, -900).to(-300, -900).to(-300, 0).to(600, 0).points(), 600);
    b.terrain(0, Trace().to(2650, 0).to(3600, 0).to(3600, -900).to(3700, -900).points(), 600);
    for (const auto &g : geodes) {
        b.solid(0, Trace().arc(g.centre.x, g.centre.y, g.radius, 0, 354, 59).points());
        // At the surface the pull is 720 toward the heart, so it holds even on the underside
        // against the global 256.
        b.source(g.centre, g.radius, 720, g.radius * 3);
    }

    b.spawn(0, 0);
    b.checkpoint_at(0, b.above_ground_toward(0, geodes[0].centre, -90, 12));
    b.checkpoint_at(0, b.above_ground_toward(0, geodes[1].centre, -90, 12));
    b.checkpoint_at(0, b.above_ground_toward(0, geodes[2].centre, -90, 12));
    b.goal(0, 3300);
    // About 1.1, 1.6 and 3 times the 12.1 s of tools/level-run/scripts/2-2-geode-orbit.script.
    b.par_times(13.5, 19.5, 36.5);

    const auto ground = [&](double x) { return b.above_ground(0, x, -3); };
    looks::caverns_sky(b, -400, 3700);
    for (const auto &g : geodes) {
        b.decor(0, circle(g.centre, g.radius * 0.72, vertical(rgb(0x6a3aa8), rgb(0x2a1450))));
        b.decor(0, circle(g.centre, g.radius * 0.4, flat(rgb(0xe0a8ff, 120))));
        b.decor(0.5, circle(g.centre, g.radius * 2.0, flat(rgb(0xa070ff, 26))));
    }
    for (double x : {-100.0, 300.0, 2900.0, 3300.0}) {
        b.decor(0.5, crystal_cluster(ground(x), 80, amethyst_light, amethyst_dark,
                                     static_cast<std::uint32_t>(x + 3)));
    }
    b.decor(0, crystal_cluster(ground(520), 36, crystal_light, crystal_dark, 5));
    b.decor(0, lantern(ground(3450), 90, rgb(0x2a2848), glow_cyan));
    return std::move(b).take();
}

} // namespace worldgen::levels
