// Both ground layers: front ruins, a flat floor with open ends where every fight is, and back ruins
// with a long floor and two ledges to step to. Nothing floats over the front floor, since a CPU
// fighter never climbs to a ledge its opponent stands on; its gravity is heavy, so hops stay low and
// fighters meet on the floor.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::arenas {

namespace {

Theme dusk_ruins() {
    return {rgb(0x30205a), rgb(0xe0907a), rgb(0xf4e0b0), rgb(0xa08c7a), rgb(0x4a3a40), rgb(0x241a24)};
}

void column(Builder &b, double layer, P foot, double height) {
    b.decor(layer, rect({foot.x - 18, foot.y - height}, {foot.x + 18, foot.y},
                        vertical(rgb(0xd8c8b0), rgb(0x8a7868))));
    b.decor(layer,
            rect({foot.x - 26, foot.y - height - 12}, {foot.x + 26, foot.y - height}, flat(rgb(0xe8dcc4))));
}

} // namespace

zoomfray::world::World ruin_layers() {
    Builder b(2);
    b.theme(dusk_ruins());
    b.gravity_strength(576);
    constexpr double W = 720; // the front floor's ends

    // Front: one flat floor from end to end.
    b.solid(0, Trace()
                   .to(-W, 0)
                   .to(W, 0)
                   .to(W - 20, 60)
                   .to(W - 140, 170)
                   .to(-W + 140, 170)
                   .to(-W + 20, 60)
                   .points());
    // Back: one long floor and two ledges.
    b.solid(1,
            Trace().to(-700, -40).to(700, -40).to(700, 40).to(540, 190).to(-540, 190).to(-700, 40).points());
    b.open(1, {{-100, -220}, {100, -220}});
    b.open(1, {{360, -250}, {540, -250}});

    // Every fighter starts and comes back on the front; the back is a place to step to.
    for (double x : {-320.0, 320.0, -120.0, 120.0}) {
        b.fighter_spawn(0, x);
    }
    b.respawn_at(0, {-220, -180});
    b.respawn_at(0, {220, -180});
    b.blast_around(260, 440, 260);

    const auto front = [&](double x) { return b.above_ground(0, x, -3); };
    const auto back = [&](double x) { return b.above_ground(1, x, -3); };
    b.back(0.0,
           {circle({-200, -40}, 120, flat(rgb(0xffc090, 80))), circle({-200, -40}, 70, flat(rgb(0xffd8a0)))});
    b.back(0.35, {ridge(-2400, 2400, 180, 1400, {60, 140, 90, 200, 120, 60, 170, 100, 140, 80},
                        vertical(rgb(0x7a4a6a), rgb(0x3a2440)))});
    for (double x : {-640.0, -400.0, 400.0, 640.0}) {
        column(b, 1.5, back(x), 260);
    }
    column(b, 1, back(-180), 180);
    column(b, 0.5, front(-W + 100), 200);
    column(b, 0.5, front(W - 100), 150);
    b.decor(0, lantern(front(380), 50, rgb(0x4a3a40), rgb(0xffb060)));
    return std::move(b).take();
}

} // namespace worldgen::arenas
