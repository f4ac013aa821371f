// A flat stage: one wide meadow island whose ends curl up into low grassy banks. The banks keep
// fighters who walk or slide to the ends on the meadow, and only a launch clears them; nothing
// floats over the meadow, since a CPU fighter on a plank over its opponent never comes down.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::arenas {

zoomfray::world::World meadow_stage() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::meadows());
    constexpr double W = 640; // the inner faces of the banks
    constexpr double H = 50;  // their height: a wall a fighter pressed against cannot climb
    constexpr double R = 40;  // the curve from the meadow up into a bank

    // The island: flat between the banks, tapering underneath.
    b.solid(0, Trace()
                   .left_bank(-W, 0, H, R, 30)
                   .right_bank(W, 0, H, R, 30)
                   .to(W + 30, 0)
                   .to(W - 120, 140)
                   .to(W * 0.4, 220)
                   .to(-W * 0.4, 220)
                   .to(-W + 120, 140)
                   .to(-W - 30, 0)
                   .points());

    // Everyone starts and comes back on the meadow itself.
    for (double x : {-300.0, 300.0, -100.0, 100.0}) {
        b.fighter_spawn(0, x);
    }
    b.respawn_at(0, {-200, -260});
    b.respawn_at(0, {200, -260});
    b.blast_around(500, 500, 300);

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
