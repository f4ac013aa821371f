// Training 3: air dashes. Short pillars with no room for a run-up, a ledge just beyond a jump,
// and a wide pit with one plank in the middle.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::levels {

zoomfray::world::World dash_gaps() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::training());

    b.terrain(0, Trace().to(-400, -700).to(-300, -700).to(-300, 0).to(600, 0).points(), 560);
    b.terrain(0, Trace().to(980, -40).to(1100, -40).points(), 560);
    b.terrain(0, Trace().to(1440, -40).to(1540, -40).points(), 560);
    b.terrain(0, Trace().to(1880, -80).to(1980, -80).points(), 560);
    b.terrain(0, Trace().to(2320, -80).to(2900, -80).to(2900, -260).to(3500, -260).points(), 560);
    b.open(0, {{3860, -320}, {3960, -320}});
    b.terrain(0, Trace().to(4320, -260).to(5000, -260).to(5000, -900).to(5100, -900).points(), 560);

    b.spawn(0, 0);
    b.checkpoint(0, 1490);
    b.checkpoint(0, 2500);
    b.checkpoint(0, 3300);
    b.goal(0, 4800);
    // About 1.1, 1.6 and 3 times the 12.8 s of tools/level-run/scripts/0-3-dash-gaps.script.
    b.par_times(14.5, 20.5, 38.5);

    const auto ground = [&](double x) { return b.above_ground(0, x, -2); };
    looks::training_sky(b, -400, 5100);
    for (double x : {500.0, 2800.0, 3420.0}) {
        b.decor(0, signpost(ground(x), true, wood, board, arrow));
    }
    for (double x : {1040.0, 1490.0, 1930.0}) {
        b.decor(0, banner(ground(x), 90, stone_dark, banner_red));
    }
    for (double x : {-150.0, 250.0, 2450.0, 3100.0, 4450.0}) {
        b.decor(0.5, lantern(ground(x), 70, stone_dark, glow_warm));
    }
    b.decor(0.5, line({{3910, -320}, {3910, 200}}, rgb(0x3c3468), 4));
    b.decor(0, banner(ground(4900), 140, stone_dark, banner_gold));
    return std::move(b).take();
}

} // namespace worldgen::levels
