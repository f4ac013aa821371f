// A flat stage: one wide meadow island with open ends. Its gravity is heavy, so hops stay low and
// fighters meet on the grass instead of passing in the air; nothing rises at the ends (a fighter
// lying against a bank or a wall is pinned there) and nothing floats over the meadow, since a CPU
// fighter on a plank over its opponent never comes down.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::arenas {

zoomfray::world::World meadow_stage() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::meadows());
    b.gravity_strength(576);
    constexpr double W = 750; // the meadow's ends

    // The island: flat from end to end, tapering underneath.
    b.solid(0, Trace()
                   .to(-W, 0)
                   .to(W, 0)
                   .to(W - 150, 140)
                   .to(W * 0.4, 220)
                   .to(-W * 0.4, 220)
                   .to(-W + 150, 140)
                   .points());

    // Everyone starts and comes back on the meadow itself.
    for (double x : {-300.0, 300.0, -100.0, 100.0}) {
        b.fighter_spawn(0, x);
    }
    b.respawn_at(0, {-200, -180});
    b.respawn_at(0, {200, -180});
    b.blast_around(260, 440, 260);

    const auto ground = [&](double x) { return b.above_ground(0, x, -3); };
    looks::meadows_sky(b, -800, 800);
    b.decor(0.5, tree(ground(-520), 220, bark, leaf_light, leaf_dark));
    b.decor(0.5, tree(ground(540), 180, bark, leaf_light, leaf_dark));
    b.decor(0.6, windmill(ground(-200), 300, rgb(0xe8dcc8), rgb(0xfaf4e8), 20));
    for (double x : {-420.0, -180.0, 420.0}) {
        b.decor(0, flower_patch(ground(x), 110, leaf_dark, x < 0 ? rgb(0xff80a8) : rgb(0xffe060),
                                static_cast<std::uint32_t>(x + 1000)));
    }
    return std::move(b).take();
}

} // namespace worldgen::arenas
