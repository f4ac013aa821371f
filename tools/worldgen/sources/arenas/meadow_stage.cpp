// A flat stage with platforms: one wide meadow island under three floating planks.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::arenas {

zoomfray::world::World meadow_stage() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::meadows());

    // The island: flat on top, tapering underneath.
    b.solid(0, Trace()
                   .to(-640, 0)
                   .to(640, 0)
                   .to(640, 40)
                   .to(520, 120)
                   .to(300, 200)
                   .to(80, 250)
                   .to(-80, 250)
                   .to(-300, 200)
                   .to(-520, 120)
                   .to(-640, 40)
                   .points());
    b.open(0, {{-380, -150}, {-160, -150}});
    b.open(0, {{160, -150}, {380, -150}});
    b.open(0, {{-110, -290}, {110, -290}});

    for (double x : {-300.0, 300.0, -100.0, 100.0}) {
        b.fighter_spawn(0, x);
    }
    b.respawn_at(0, {0, -420});
    b.respawn_at(0, {-270, -320});
    b.respawn_at(0, {270, -320});
    b.blast_around(720, 900, 560);

    const auto ground = [&](double x) { return b.above_ground(0, x, -3); };
    looks::meadows_sky(b, -800, 800);
    b.decor(0.5, tree(ground(-520), 220, bark, leaf_light, leaf_dark));
    b.decor(0.5, tree(ground(540), 180, bark, leaf_light, leaf_dark));
    b.decor(0.6, windmill(ground(-200), 300, rgb(0xe8dcc8), rgb(0xfaf4e8), 20));
    for (double x : {-420.0, -20.0, 420.0}) {
        b.decor(0, flower_patch(ground(x), 110, leaf_dark, x < 0 ? rgb(0xff80a8) : rgb(0xffe060),
                                static_cast<std::uint32_t>(x + 1000)));
    }
    for (double x : {-270.0, 270.0, 0.0}) {
        const double y = x == 0 ? -290 : -150;
        b.decor(0.5, line({{x - 90, y}, {x - 90, y + 16}}, wood, 4));
        b.decor(0.5, line({{x + 90, y}, {x + 90, y + 16}}, wood, 4));
    }
    return std::move(b).take();
}

} // namespace worldgen::arenas
