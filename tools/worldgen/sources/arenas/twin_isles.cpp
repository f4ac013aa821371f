// Split islands: two sandy isles at different heights, joined by a sandbar across the strait, each
// ending open over the sea. Its gravity is heavy, so hops stay low and fighters meet on the sand;
// nothing floats over the sand, since a CPU fighter never climbs to a raft its opponent stands on.
#include "../looks.hpp"
#include "../sources.hpp"
#include <cmath>

namespace worldgen::arenas {

namespace {

Theme tropics() {
    return {rgb(0xf08a5a), rgb(0xffd6a0), rgb(0xfff0c0), rgb(0xe8c888), rgb(0x9a7448), rgb(0x5a3e22)};
}

void palm(Builder &b, P foot, double height, double lean) {
    const P top{foot.x + lean, foot.y - height};
    b.decor(0.5, line({foot, {foot.x + lean * 0.4, foot.y - height * 0.5}, top}, rgb(0x8a5a30), 10));
    for (int i = 0; i < 5; ++i) {
        const double dx = (i - 2) * 34.0;
        b.decor(0.5, polygon({top,
                              {top.x + dx * 1.6, top.y - 10 + std::abs(dx) * 0.5},
                              {top.x + dx * 1.9, top.y + 26}},
                             flat(rgb(0x3f9a4a))));
    }
}

} // namespace

zoomfray::world::World twin_isles() {
    Builder b(1);
    b.theme(tropics());
    b.gravity_strength(576);

    constexpr double W = 720; // the isles' outer ends
    constexpr double HI = 40; // how much higher the right isle lies
    constexpr double S = 14;  // how deep the sandbar lies
    // The isles meet on the sandbar awash in the strait, from which a ramp climbs to the higher
    // one.
    b.solid(0, Trace()
                   .to(-W, 0)
                   .to(-180, 0)
                   .to(-100, S)
                   .to(-40, S)
                   .to(-40, 42)
                   .to(-200, 80)
                   .to(-W * 0.6, 210)
                   .to(-W + 80, 170)
                   .to(-W + 20, 60)
                   .points());
    b.solid(0, Trace()
                   .to(-40, S)
                   .to(60, S)
                   .to(200, -HI)
                   .to(W, -HI)
                   .to(W - 20, -HI + 60)
                   .to(W - 80, 150)
                   .to(W * 0.6, 190)
                   .to(240, 150)
                   .to(160, 60)
                   .to(60, 40)
                   .to(-40, 42)
                   .points());

    // Everyone starts and comes back on the isles.
    for (double x : {-440.0, 440.0, -260.0, 300.0}) {
        b.fighter_spawn(0, x);
    }
    b.respawn_at(0, {-200, -180});
    b.respawn_at(0, {200, -180 - HI});
    b.blast_around(260, 440, 260);

    const auto ground = [&](double x) { return b.above_ground(0, x, -3); };
    b.back(0.0,
           {circle({0, -120}, 150, flat(rgb(0xfff0b0, 70))), circle({0, -120}, 90, flat(rgb(0xffe080)))});
    b.back(0.2, {rect({-4000, 30}, {4000, 1400}, vertical(rgb(0x3a9ac0), rgb(0x1a4a80)))});
    b.back(0.5, {ridge(-2200, -900, 60, 400, {0, 80, 140, 60, 0}, flat(rgb(0x4a8a6a))),
                 ridge(1000, 2400, 60, 400, {0, 120, 70, 150, 0}, flat(rgb(0x4a8a6a)))});
    b.front(1.15, {rect({-4000, 230}, {4000, 1400}, vertical(rgb(0x4ab0d8, 150), rgb(0x1a5a90, 210)))});
    palm(b, ground(-W + 100), 210, 40);
    palm(b, ground(-300), 170, -30);
    palm(b, ground(W - 100), 230, -50);
    b.decor(0, crystal_cluster(ground(330), 30, rgb(0xffc0d0), rgb(0xd06080), 8));
    return std::move(b).take();
}

} // namespace worldgen::arenas
