// A gravity source: a small planet with no global gravity, with two moonlets behind it whose pulls
// bend flights near the top corners. Fighters run all the way round; everyone starts and comes back
// on top, and the blast zone lies close, since nothing slows a flight that goes into orbit.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::arenas {

zoomfray::world::World planetoid() {
    using namespace looks::colors;
    Builder b(1);
    b.gravity_strength(0);
    b.theme(looks::space());

    const P core{0, 0};
    constexpr double R = 280;
    b.solid(0, Trace().arc(core.x, core.y, R, 0, 357.5, 143).points());
    b.source(core, R, 420, 1600);
    // The moonlets pull but give no ground.
    for (const P moon : {P{-620, -460}, P{620, -460}}) {
        b.source(moon, 70, 300, 260);
    }

    for (double angle : {-105.0, -75.0, -120.0, -60.0}) {
        b.fighter_spawn_at(0, b.above_ground_toward(0, core, angle, 1));
    }
    b.respawn_at(0, {-120, -R - 40});
    b.respawn_at(0, {120, -R - 40});
    b.blast_around(260, 300, 260);

    looks::space_sky(b, -1200, 1200);
    b.decor(0.5, circle(core, 1400, flat(rgb(0x8a6aff, 10))));
    b.decor(0.5, circle(core, 520, flat(rgb(0xffb070, 22))));
    b.decor(0, circle(core, 230, vertical(rgb(0xb07a9a), rgb(0x4a2a5a))));
    b.decor(0, circle({-90, -80}, 50, flat(rgb(0x000000, 40))));
    b.decor(0, circle({110, 60}, 70, flat(rgb(0x000000, 36))));
    b.decor(0, circle({40, -170}, 26, flat(rgb(0x000000, 40))));
    for (const P moon : {P{-620, -460}, P{620, -460}}) {
        b.decor(0.5, circle(moon, 260, flat(rgb(0x9ab0ff, 18))));
        b.decor(0.5, circle(moon, 56, vertical(rgb(0xc0c8e8), rgb(0x5a6080))));
    }
    for (double angle = -170; angle < 190; angle += 40) {
        // Round boulders read the same whichever way is up.
        const P foot = b.above_ground_toward(0, core, angle, 4);
        b.decor(0, circle(foot, 12, vertical(rgb(0xffd0a0), rgb(0xb0603a))));
    }
    return std::move(b).take();
}

} // namespace worldgen::arenas
