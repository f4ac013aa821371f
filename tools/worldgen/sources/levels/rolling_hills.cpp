// Rolling Meadows 1: running and jumping together over long hills, two pits and a log bridge.
#include "../looks.hpp"
#include "../sources.hpp"
#include <cmath>
#include <numbers>

namespace worldgen::levels {

namespace {

// Shapes the ground with a single height function and samples it over three separate ranges, so
// the hills carry on across each pit as if it had not been cut out. Markers and decor are then
// placed by x on the result.
double hills(double x) {
    const double k = 2.0 * std::numbers::pi / 900.0;
    // The first term swings between 0 and -90 every 900 units; the second adds up to 30 either way
    // over about 2430, so neighbouring hills differ. Heights stay between -120 and 30; at x 450
    // the result is about -117.5.
    return -90.0 * (0.5 - 0.5 * std::cos(k * x)) - 30.0 * std::sin(0.37 * k * x);
}

} // namespace

zoomfray::world::World rolling_hills() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::meadows());

    // The wall's foot uses hills(-300), about -46.5, so that it meets the curve.
    b.terrain(
        0, Trace().to(-400, -700).to(-300, -700).to(-300, hills(-300)).curve(-300, 2000, 32, hills).points(),
        600);
    b.terrain(0, Trace().curve(2300, 4000, 32, hills).points(), 600);
    // At -150 the log lies above any height hills can give, so it clears both edges of the pit.
    b.open(0, {{4100, -150}, {4250, -150}});
    b.terrain(0, Trace().curve(4400, 6000, 32, hills).to(6000, -800).to(6100, -800).points(), 600);

    b.spawn(0, 0);
    b.checkpoint(0, 1500);
    b.checkpoint(0, 3000);
    b.checkpoint(0, 4800);
    b.goal(0, 5800);
    // About 1.1, 1.6 and 3 times the 12.3 s of tools/level-run/scripts/1-1-rolling-hills.script.
    b.par_times(14, 20, 37);

    const auto ground = [&](double x) { return b.above_ground(0, x, -3); };
    looks::meadows_sky(b, -400, 6100);
    for (double x : {-100.0, 650.0, 1200.0, 2600.0, 3400.0, 4700.0, 5400.0}) {
        // The sine of x only varies the size, between 150 and 230.
        b.decor(0.5, tree(ground(x), 190 + 40 * std::sin(x), bark, leaf_light, leaf_dark));
    }
    for (double x : {300.0, 1700.0, 3700.0, 5100.0}) {
        b.decor(0.6, windmill(ground(x), 230, rgb(0xe8dcc8), rgb(0xfaf4e8), x / 7));
    }
    for (double x : {150.0, 900.0, 1900.0, 2450.0, 3200.0, 4500.0, 5600.0}) {
        b.decor(0, flower_patch(ground(x), 90, leaf_dark, x > 3000 ? rgb(0xffe060) : rgb(0xff80a8),
                                static_cast<std::uint32_t>(x)));
    }
    b.decor(0.5, line({{4175, -150}, {4175, 500}}, wood, 6));
    b.decor(0, banner(ground(5900), 140, wood, banner_gold));
    return std::move(b).take();
}

} // namespace worldgen::levels
