// Storm Spires 2: a steady gale. Gravity leans 14 degrees toward +x, so level ground runs
// downhill ahead and every jump carries further; a flip-line bridge spans one pit and a wall
// that leans into the wind ends the run.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::levels {

zoomfray::world::World crosswind() {
    using namespace looks::colors;
    Builder b(1);
    b.tilt_gravity(-14);
    b.theme(looks::storm());

    b.terrain(0, Trace().to(-400, -900).to(-300, -900).to(-300, 0).to(1400, 0).points(), 500);
    b.terrain(0, Trace().to(2100, -40).to(3000, -40).points(), 500);
    b.flip(0, {{3000, -40}, {3300, -60}, {3600, -40}});
    b.terrain(0,
              Trace()
                  .to(3600, -40)
                  .to(4300, -40)
                  .arc(4300, -180, 140, 90, 0, 12)
                  .to(4440, -500)
                  .arc(4480, -500, 40, 180, 270, 6)
                  .to(5000, -540)
                  .to(5000, -1100)
                  .to(5100, -1100)
                  .points(),
              500);

    b.spawn(0, 0);
    b.checkpoint(0, 1000);
    b.checkpoint(0, 2500);
    b.checkpoint(0, 3900);
    b.goal(0, 4800);
    // About 1.1, 1.6 and 3 times the 12.1 s of tools/level-run/scripts/3-2-crosswind.script.
    b.par_times(13.5, 19.5, 36.5);

    const auto ground = [&](double x) { return b.above_ground(0, x, -3); };
    looks::storm_sky(b, -400, 5100);
    // Everything the gale touches leans with it.
    for (double x : {-100.0, 600.0, 2300.0, 3800.0}) {
        const P foot = ground(x);
        b.decor(0.5, line({foot, {foot.x + 40, foot.y - 150}}, spire_dark, 6));
        b.decor(
            0.5,
            polygon({{foot.x + 40, foot.y - 150}, {foot.x + 110, foot.y - 130}, {foot.x + 36, foot.y - 112}},
                    flat(banner_gold)));
    }
    for (double x : {1200.0, 2800.0, 4200.0}) {
        b.decor(0.5, spire(ground(x), 70, 260, spire_light, spire_dark, gold));
    }
    b.decor(0.5, line({{3000, -40}, {3000, 300}}, spire_dark, 6));
    b.decor(0.5, line({{3600, -40}, {3600, 300}}, spire_dark, 6));
    b.decor(0, banner(ground(4900), 140, spire_dark, banner_gold));
    return std::move(b).take();
}

} // namespace worldgen::levels
