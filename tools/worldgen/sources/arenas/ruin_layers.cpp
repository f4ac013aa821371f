// Both ground layers: front ruins with a sunken middle and a low altar where every fight is, back
// ruins with a long floor and two ledges to step to.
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

    // Front: one floor whose broken middle sags into a shallow hollow, and a low altar with ramped
    // sides on the right, so the whole front can be walked end to end.
    b.solid(0, Trace()
                   .to(-760, 0)
                   .to(-160, 0)
                   .to(-100, 14)
                   .to(100, 14)
                   .to(160, 0)
                   .to(280, 0)
                   .to(330, -24)
                   .to(490, -24)
                   .to(540, 0)
                   .to(760, 0)
                   .to(760, 80)
                   .to(620, 180)
                   .to(-620, 180)
                   .to(-760, 80)
                   .points());
    b.open(0, {{-520, -170}, {-320, -170}});
    // Back: one long floor and two ledges.
    b.solid(1,
            Trace().to(-900, -40).to(900, -40).to(900, 40).to(700, 200).to(-700, 200).to(-900, 40).points());
    b.open(1, {{-100, -220}, {100, -220}});
    b.open(1, {{420, -250}, {620, -250}});

    // Every fighter starts and comes back on the front; the back is a place to step to.
    for (double x : {-560.0, 640.0, -260.0, 200.0}) {
        b.fighter_spawn(0, x);
    }
    b.respawn_at(0, {-220, -420});
    b.respawn_at(0, {0, -440});
    b.respawn_at(0, {220, -440});
    b.blast_around(700, 900, 560);

    const auto front = [&](double x) { return b.above_ground(0, x, -3); };
    const auto back = [&](double x) { return b.above_ground(1, x, -3); };
    b.back(0.0,
           {circle({-200, -40}, 120, flat(rgb(0xffc090, 80))), circle({-200, -40}, 70, flat(rgb(0xffd8a0)))});
    b.back(0.35, {ridge(-2400, 2400, 180, 1400, {60, 140, 90, 200, 120, 60, 170, 100, 140, 80},
                        vertical(rgb(0x7a4a6a), rgb(0x3a2440)))});
    for (double x : {-820.0, -500.0, 500.0, 820.0}) {
        column(b, 1.5, back(x), 260);
    }
    column(b, 1, back(-180), 180);
    column(b, 0.5, front(-700), 200);
    column(b, 0.5, front(700), 150);
    b.decor(0, polygon({{280, 0}, {330, -24}, {490, -24}, {540, 0}}, vertical(rgb(0xc8b49c), rgb(0x7a6858))));
    b.decor(0, lantern(front(410), 50, rgb(0x4a3a40), rgb(0xffb060)));
    return std::move(b).take();
}

} // namespace worldgen::arenas
