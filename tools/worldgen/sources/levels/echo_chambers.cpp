// Crystal Caverns 3: layer switches with wall runs. The front cave is sealed by a wall; the back
// cave has a ramp up to a ledge that meets the front again, and later a bridge over a front chasm.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::levels {

zoomfray::world::World echo_chambers() {
    using namespace looks::colors;
    Builder b(2);
    b.theme(looks::caverns());

    // Front: a floor up to a sealing wall, the upper gallery beyond it, a chasm, then a ramp and
    // wall up to the exit ledge.
    b.terrain(0,
              Trace()
                  .to(-400, -1300)
                  .to(-300, -1300)
                  .to(-300, 0)
                  .to(1200, 0)
                  .to(1200, -1000)
                  .to(1500, -1000)
                  .to(1500, -420)
                  .to(2600, -420)
                  .points(),
              600);
    b.terrain(0,
              Trace()
                  .to(3300, -420)
                  .to(4000, -420)
                  .arc(4000, -580, 160, 90, 0, 12)
                  .to(4160, -800)
                  .arc(4200, -800, 40, 180, 270, 6)
                  .to(4800, -840)
                  .to(4800, -1300)
                  .to(4900, -1300)
                  .points(),
              600);
    // Back: a ramp into a wall up to a ledge at -420, and a bridge at the same height.
    b.terrain(1,
              Trace()
                  .to(-400, -1300)
                  .to(-300, -1300)
                  .to(-300, 0)
                  .to(1300, 0)
                  .arc(1300, -160, 160, 90, 0, 12)
                  .to(1460, -380)
                  .arc(1500, -380, 40, 180, 270, 6)
                  .to(1900, -420)
                  .points(),
              600);
    b.terrain(1, Trace().to(2400, -420).to(3500, -420).points(), -180);

    b.spawn(0, 0);
    b.checkpoint(1, 1750);
    b.checkpoint(0, 2200);
    b.checkpoint(1, 2950);
    b.checkpoint(0, 3600);
    b.goal(0, 4600);
    // About 1.1, 1.6 and 3 times the 17.8 s of tools/level-run/scripts/2-3-echo-chambers.script.
    b.par_times(20, 28.5, 53.5);

    const auto front = [&](double x) { return b.above_ground(0, x, -3); };
    const auto back = [&](double x) { return b.above_ground(1, x, -3); };
    looks::caverns_sky(b, -400, 4900);
    for (double x : {-150.0, 700.0, 1700.0, 2950.0}) {
        b.decor(1.5, crystal_cluster(back(x), 90, crystal_light, crystal_dark,
                                     static_cast<std::uint32_t>(x + 40)));
    }
    for (double x : {300.0, 1000.0, 2000.0, 3500.0, 4500.0}) {
        b.decor(0.5,
                crystal_cluster(front(x), 60, amethyst_light, amethyst_dark, static_cast<std::uint32_t>(x)));
    }
    for (double x = 1220; x < 1500; x += 70) {
        b.decor(0, crystal({x, -1000}, 40, 20, crystal_light, crystal_dark));
    }
    b.decor(0, lantern(front(1100), 90, rgb(0x2a2848), glow_cyan));
    b.decor(0, lantern(front(3400), 90, rgb(0x2a2848), glow_cyan));
    b.decor(0, lantern(front(4700), 90, rgb(0x2a2848), glow_cyan));
    return std::move(b).take();
}

} // namespace worldgen::levels
