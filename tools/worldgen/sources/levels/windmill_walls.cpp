// Rolling Meadows 2: wall runs. Curved ramps that turn into walls, a taller second wall and a
// narrow shaft to climb with wall jumps.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::levels {

zoomfray::world::World windmill_walls() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::meadows());

    // A ramp of radius 160 curving into a wall whose top corner is rounded onto a ledge at -460,
    // a drop to the meadow, then a ramp of radius 200 into a wall up to a ledge at -500.
    b.terrain(0,
              Trace()
                  .to(-400, -700)
                  .to(-300, -700)
                  .to(-300, 0)
                  .to(1000, 0)
                  .arc(1000, -160, 160, 90, 0, 12)
                  .to(1160, -420)
                  .arc(1200, -420, 40, 180, 270, 6)
                  .to(1800, -460)
                  .to(1800, 0)
                  .to(2600, 0)
                  .arc(2600, -200, 200, 90, 0, 14)
                  .to(2800, -460)
                  .arc(2840, -460, 40, 180, 270, 6)
                  .to(3300, -500)
                  .to(3300, 0)
                  .to(4150, 0)
                  .to(4150, -800)
                  .to(4800, -800)
                  .to(4800, -1300)
                  .to(4900, -1300)
                  .points(),
              600);
    // The left side of the shaft: a column hanging above the meadow, open at the bottom.
    b.block(0, {3860, -800}, {4000, -170});

    b.spawn(0, 0);
    b.checkpoint(0, 1500);
    b.checkpoint(0, 3050);
    b.checkpoint(0, 3600);
    b.goal(0, 4600);
    // About 1.1, 1.6 and 3 times the 16.1 s of tools/level-run/scripts/1-2-windmill-walls.script.
    b.par_times(18, 26, 48.5);

    const auto ground = [&](double x) { return b.above_ground(0, x, -3); };
    looks::meadows_sky(b, -400, 4900);
    for (double x : {1450.0, 3100.0, 4450.0}) {
        b.decor(0.5, windmill(ground(x), 260, rgb(0xe8dcc8), rgb(0xfaf4e8), x / 9));
    }
    for (double x : {-100.0, 500.0, 2100.0, 3500.0}) {
        b.decor(0.5, tree(ground(x), 200, bark, leaf_light, leaf_dark));
    }
    for (double x : {300.0, 800.0, 2300.0, 3700.0}) {
        b.decor(0, flower_patch(ground(x), 80, leaf_dark, rgb(0xff80a8), static_cast<std::uint32_t>(x)));
    }
    b.decor(0.5, signpost(ground(850), true, wood, board, arrow));
    b.decor(0.5, signpost(ground(2450), true, wood, board, arrow));
    b.decor(0, rect({3860, -800}, {4000, -170}, vertical(rgb(0x8a6640), rgb(0x5e4430))));
    b.decor(0, banner(ground(4700), 140, wood, banner_gold));
    return std::move(b).take();
}

} // namespace worldgen::levels
