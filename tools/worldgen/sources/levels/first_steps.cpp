// Training 1: running. One long stretch of ground with gentle rises and dips between two walls.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::levels {

// Lays one unbroken ground line, sets the markers on it by x alone, and then dresses it with sky
// and decor looked up from the same ground. Because heights are looked up rather than written
// down, the hills can be reshaped without touching the markers or decor. The walls at both ends
// rise 700 above the ground beside them.
zoomfray::world::World first_steps() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::training());

    // Each curve has to start at the height where the stretch before it ends: 0 to -80, then -80 +
    // 120 = 40, then 40 + 100 = 140. Changing one amount means shifting all the later ones, or a
    // step appears.
    const auto top = Trace()
                         .to(-400, -700)
                         .to(-300, -700)
                         .to(-300, 0)
                         .to(600, 0)
                         .curve(600, 1200, 32, [](double x) { return -80 * ease((x - 600) / 600); })
                         .to(1600, -80)
                         .curve(1600, 2200, 32, [](double x) { return -80 + 120 * ease((x - 1600) / 600); })
                         .to(2700, 40)
                         .curve(2700, 3400, 32, [](double x) { return 40 + 100 * ease((x - 2700) / 700); })
                         .to(4000, 140)
                         .to(4000, -560)
                         .to(4100, -560)
                         .points();
    b.terrain(0, top, 560);

    b.spawn(0, 0);
    b.checkpoint(0, 1400);
    b.checkpoint(0, 2450);
    b.goal(0, 3800);
    // About 1.1, 1.6 and 3 times the 11.7 s of tools/level-run/scripts/0-1-first-steps.script.
    b.par_times(13, 19, 35);

    const auto ground = [&](double x) { return b.above_ground(0, x, -2); };
    looks::training_sky(b, -400, 4100);
    for (double x : {120.0, 1300.0, 2350.0, 3300.0}) {
        b.decor(0, signpost(ground(x), true, wood, board, arrow));
    }
    for (double x : {-200.0, 700.0, 1500.0, 2000.0, 2900.0, 3700.0}) {
        b.decor(0.5, lantern(ground(x), 70, stone_dark, glow_warm));
    }
    for (double x : {400.0, 1800.0, 3100.0}) {
        b.decor(0.5, banner(ground(x), 110, stone_dark, banner_red));
    }
    b.decor(0, banner(ground(3860), 140, stone_dark, banner_gold));
    return std::move(b).take();
}

} // namespace worldgen::levels
