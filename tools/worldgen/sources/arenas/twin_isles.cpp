// Split islands: two sandy isles at different heights, a sandbar across the strait and a raft
// floating over it.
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

    // The isles, joined by a sandbar awash in the strait and a ramp up to the higher one.
    b.solid(0, Trace()
                   .to(-900, 0)
                   .to(-200, 0)
                   .to(-110, 14)
                   .to(90, 10)
                   .to(240, -60)
                   .to(900, -60)
                   .to(900, 0)
                   .to(820, 110)
                   .to(620, 180)
                   .to(380, 150)
                   .to(240, 60)
                   .to(100, 40)
                   .to(-100, 44)
                   .to(-240, 80)
                   .to(-380, 190)
                   .to(-620, 220)
                   .to(-820, 150)
                   .to(-900, 60)
                   .points());
    // The raft, a plank block floating over the strait.
    b.solid(0, Trace().to(-90, -170).to(90, -170).to(90, -160).to(-90, -160).points());

    b.fighter_spawn(0, -700);
    b.fighter_spawn(0, 700);
    b.fighter_spawn(0, -400);
    b.fighter_spawn(0, 400);
    b.respawn_at(0, {-550, -380});
    b.respawn_at(0, {550, -440});
    b.blast_around(700, 900, 560);

    const auto ground = [&](double x) { return b.above_ground(0, x, -3); };
    b.back(0.0,
           {circle({0, -120}, 150, flat(rgb(0xfff0b0, 70))), circle({0, -120}, 90, flat(rgb(0xffe080)))});
    b.back(0.2, {rect({-4000, 30}, {4000, 1400}, vertical(rgb(0x3a9ac0), rgb(0x1a4a80)))});
    b.back(0.5, {ridge(-2200, -900, 60, 400, {0, 80, 140, 60, 0}, flat(rgb(0x4a8a6a))),
                 ridge(1000, 2400, 60, 400, {0, 120, 70, 150, 0}, flat(rgb(0x4a8a6a)))});
    b.front(1.15, {rect({-4000, 230}, {4000, 1400}, vertical(rgb(0x4ab0d8, 150), rgb(0x1a5a90, 210)))});
    palm(b, ground(-760), 210, 40);
    palm(b, ground(-300), 170, -30);
    palm(b, ground(760), 230, -50);
    b.decor(0, crystal_cluster(ground(330), 30, rgb(0xffc0d0), rgb(0xd06080), 8));
    b.decor(0.5, line({{-60, -170}, {-60, -120}}, rgb(0x8a5a30), 5));
    b.decor(0.5, line({{60, -170}, {60, -120}}, rgb(0x8a5a30), 5));
    return std::move(b).take();
}

} // namespace worldgen::arenas
