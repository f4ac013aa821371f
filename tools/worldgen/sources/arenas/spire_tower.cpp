// A wall-run tower: the fight is on the flat roof of a tall tower whose sheer walls drop far below.
// A fighter knocked off the roof can run back up a wall. Nothing rises at the roof's ends (a fighter
// lying against a battlement is pinned there), its gravity is heavy, so hops stay low and fighters
// meet on the roof, and the blast bounds sit close.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::arenas {

zoomfray::world::World spire_tower() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::storm());
    b.gravity_strength(576);
    constexpr double W = 740; // the roof's ends
    constexpr double D = 460; // the sheer walls below the roof, as far as the tower is ground

    b.solid(0, Trace().to(-W, 0).to(W, 0).to(W, D).to(-W, D).points());

    for (double x : {-360.0, 360.0, -140.0, 140.0}) {
        b.fighter_spawn(0, x);
    }
    b.respawn_at(0, {-250, -180});
    b.respawn_at(0, {250, -180});
    b.blast_around(260, 440, 260);

    const auto ground = [&](double x) { return b.above_ground(0, x, -3); };
    looks::storm_sky(b, -1000, 1000);
    // The tower goes on down into the storm below the ground it gives.
    b.decor(0, rect({-W, D}, {W, D + 700}, vertical(rgb(0x5c6070), rgb(0x787688, 0))));
    // The tower's face: gold bands and lit windows below the roof.
    for (double y : {70.0, 230.0, D}) {
        b.decor(0, line({{-W + 4, y}, {W - 4, y}}, rgb(0xc09a40, 160), 3));
    }
    for (double x = -W + 60; x <= W - 60; x += 140) {
        b.decor(0, rect({x - 12, 120}, {x + 12, 180}, vertical(glow_warm, spire_dark)));
    }
    b.decor(0, banner(ground(0), 120, spire_dark, banner_gold));
    b.decor(0, lantern(ground(-W + 80), 60, spire_dark, glow_warm));
    b.decor(0, lantern(ground(W - 80), 60, spire_dark, glow_warm));
    b.decor(0.5, spire(ground(-300), 70, 240, spire_light, spire_dark, gold));
    b.decor(0.5, spire(ground(300), 70, 280, spire_light, spire_dark, gold));
    return std::move(b).take();
}

} // namespace worldgen::arenas
