// Crystal Caverns 1: jumps, crouch jumps and dashes together under a low cave roof, with a slide
// under a hanging rock.
#include "../looks.hpp"
#include "../sources.hpp"
#include <cmath>

namespace worldgen::levels {

zoomfray::world::World crystal_steps() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::caverns());

    b.terrain(
        0,
        Trace().to(-400, -1400).to(-300, -1400).to(-300, 0).to(900, 0).to(900, -200).to(1400, -200).points(),
        600);
    b.open(0, {{1560, -260}, {1660, -260}});
    b.terrain(0, Trace().to(1800, -160).to(2600, -160).to(2600, -380).to(3200, -380).points(), 600);
    b.open(0, {{3330, -460}, {3430, -460}});
    b.open(0, {{3540, -520}, {3640, -520}});
    b.terrain(0, Trace().to(3760, -420).to(4400, -420).to(4400, -1400).to(4500, -1400).points(), 600);
    // The roof: a band whose underside hangs lower in places, and a rock reaching down to leave
    // only room to slide under it.
    const auto underside = [](double x) { return -860 + 70 * std::sin(x / 210) + 40 * std::sin(x / 67); };
    b.solid(0, Trace()
                   .to(-300, -1400)
                   .to(4400, -1400)
                   .curve(4400, 2250, 48, underside)
                   .to(2250, -188)
                   .to(2050, -188)
                   .curve(2050, -300, 48, underside)
                   .points());

    b.spawn(0, 0);
    b.checkpoint(0, 1150);
    b.checkpoint(0, 1950);
    b.checkpoint(0, 2900);
    b.goal(0, 4200);
    // About 1.1, 1.6 and 3 times the 5.9 s of tools/level-run/scripts/2-1-crystal-steps.script.
    b.par_times(6.5, 9.5, 18);

    const auto ground = [&](double x) { return b.above_ground(0, x, -3); };
    looks::caverns_sky(b, -400, 4500);
    for (double x : {-100.0, 500.0, 1250.0, 2450.0, 3000.0, 4000.0}) {
        b.decor(0.5, crystal_cluster(ground(x), 70, crystal_light, crystal_dark,
                                     static_cast<std::uint32_t>(x + 9)));
    }
    for (double x : {200.0, 1900.0, 3900.0}) {
        b.decor(0,
                crystal_cluster(ground(x), 40, amethyst_light, amethyst_dark, static_cast<std::uint32_t>(x)));
    }
    for (double x = -200; x < 4400; x += 330) {
        if (x > 2000 && x < 2300) {
            continue;
        }
        const double y = underside(x);
        b.decor(0, stalactite({x, y - 4}, 34, 60 + 40 * std::abs(std::sin(x)), crystal_dark, rgb(0x1a2040)));
    }
    for (double x : {2080.0, 2150.0, 2220.0}) {
        b.decor(0, stalactite({x, -190}, 24, 14, crystal_light, crystal_dark));
    }
    b.decor(0, lantern(ground(4300), 90, rgb(0x2a2848), glow_cyan));
    return std::move(b).take();
}

} // namespace worldgen::levels
