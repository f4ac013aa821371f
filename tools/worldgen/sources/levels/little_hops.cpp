// Training 2: jumping. Steps up, pits to clear, floating planks over a wide pit, and one high
// ledge for a crouch jump.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::levels {

// Assembles the course from separate pieces of ground, so the pits are simply the x ranges that no
// piece covers. Markers and most decor are given by x and must therefore stay clear of those
// ranges. Only the posts under the planks use fixed heights, which repeat the numbers of the
// planks.
zoomfray::world::World little_hops() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::training());

    b.terrain(
        0, Trace().to(-400, -700).to(-300, -700).to(-300, 0).to(800, 0).to(800, -64).to(1200, -64).points(),
        560);
    // The first pit is 220 wide (1200 to 1420) and level; the second is 270 wide (2250 to 2520)
    // and lands 32 lower.
    b.terrain(0, Trace().to(1420, -64).to(1900, -64).to(1900, -128).to(2250, -128).points(), 560);
    b.terrain(0, Trace().to(2520, -96).to(3000, -96).points(), 560);
    // The planks split a 960 wide pit into gaps of 120, 140, 140 and 100.
    b.open(0, {{3120, -170}, {3280, -170}});
    b.open(0, {{3420, -210}, {3580, -210}});
    b.open(0, {{3720, -170}, {3860, -170}});
    b.terrain(0,
              Trace()
                  .to(3960, -96)
                  .to(4500, -96)
                  .to(4500, -300)
                  .to(5200, -300)
                  .to(5200, -900)
                  .to(5300, -900)
                  .points(),
              560);

    b.spawn(0, 0);
    b.checkpoint(0, 1600);
    b.checkpoint(0, 2700);
    b.checkpoint(0, 4100);
    b.goal(0, 5000);
    // About 1.1, 1.6 and 3 times the 13.8 s of tools/level-run/scripts/0-2-little-hops.script.
    b.par_times(15.5, 22.5, 41.5);

    const auto ground = [&](double x) { return b.above_ground(0, x, -2); };
    looks::training_sky(b, -400, 5300);
    for (double x : {700.0, 1100.0, 2150.0, 2900.0, 4400.0}) {
        b.decor(0, signpost(ground(x), true, wood, board, arrow));
    }
    for (double x : {-150.0, 300.0, 1650.0, 2650.0, 4150.0, 4700.0}) {
        b.decor(0.5, lantern(ground(x), 70, stone_dark, glow_warm));
    }
    // Each x is the middle of its plank, such as (3120 + 3280) / 2 = 3200, and each y its height.
    // Move them together with the planks.
    for (const auto &[x, y] : {std::pair{3200.0, -170.0}, {3500.0, -210.0}, {3790.0, -170.0}}) {
        b.decor(0.5, line({{x, y}, {x, y + 400}}, rgb(0x3c3468), 4));
    }
    b.decor(0, banner(ground(5100), 140, stone_dark, banner_gold));
    return std::move(b).take();
}

} // namespace worldgen::levels
