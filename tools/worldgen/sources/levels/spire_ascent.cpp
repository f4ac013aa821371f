// Storm Spires 1: a climb. A ramp into a wall, planks zigzagging up, a shaft for wall jumps and a
// dash across to the summit.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::levels {

zoomfray::world::World spire_ascent() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::storm());

    // The cliff on the left, the floor, and the tower on the right with its ramp.
    b.block(0, {-800, -2300}, {-400, 400});
    b.terrain(0,
              Trace()
                  .to(-400, 0)
                  .to(200, 0)
                  .arc(200, -160, 160, 90, 0, 12)
                  .to(360, -400)
                  .arc(400, -400, 40, 180, 270, 6)
                  .to(760, -440)
                  .to(760, -2300)
                  .to(1100, -2300)
                  .points(),
              400);
    b.open(0, {{450, -620}, {600, -620}});
    b.open(0, {{150, -770}, {300, -770}});
    b.open(0, {{-180, -900}, {-30, -900}});
    // A ledge off the cliff at the foot of the shaft, and the column that makes the shaft's far side.
    b.block(0, {-400, -1040}, {-100, -1000});
    b.block(0, {-250, -1800}, {-150, -1120});
    // The summit, reached with a jump and a dash from the column's top.
    b.block(0, {100, -1900}, {760, -1860});

    // Markers and decor are dropped from just above the part of the climb they belong to.
    b.spawn(0, 0);
    b.checkpoint(0, 560, -500);
    b.checkpoint(0, -320, -1100);
    b.checkpoint(0, -200, -2000);
    b.goal(0, 500);
    // About 1.1, 1.6 and 3 times the 35.5 s of tools/level-run/scripts/3-1-spire-ascent.script.
    b.par_times(39.5, 57, 106.5);

    const auto ground = [&](double x, double from_y) { return b.above_ground(0, x, -3, from_y); };
    looks::storm_sky(b, -800, 1100);
    b.decor(0.5, spire(ground(-320, -100), 60, 240, spire_light, spire_dark, gold));
    b.decor(0.5, spire(ground(660, -500), 60, 200, spire_light, spire_dark, gold));
    for (double y = -1700; y < -100; y += 400) {
        b.decor(0.5, lantern({-398, y}, 40, spire_dark, glow_warm));
    }
    b.decor(0, banner(ground(-50, -100), 120, spire_dark, banner_gold));
    b.decor(0, banner(ground(650, -2000), 160, spire_dark, banner_gold));
    for (const auto &[x, y] : {std::pair{525.0, -620.0}, {225.0, -770.0}, {-105.0, -900.0}}) {
        b.decor(0.5, line({{x - 60, y}, {x - 60, y + 60}}, spire_dark, 4));
        b.decor(0.5, line({{x + 60, y}, {x + 60, y + 60}}, spire_dark, 4));
    }
    return std::move(b).take();
}

} // namespace worldgen::levels
