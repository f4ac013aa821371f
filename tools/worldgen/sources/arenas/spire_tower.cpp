// A wall-run tower: a wide floor whose ends curve up into walls, and a tower in the middle whose
// ledges and top stand over the floor, which runs on beneath it.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::arenas {

zoomfray::world::World spire_tower() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::storm());

    // The floor between the outer walls.
    b.solid(0, Trace()
                   .to(-1000, -260)
                   .arc(-960, -260, 40, 180, 360, 8)
                   .to(-920, -140)
                   .arc(-780, -140, 140, 180, 90, 10)
                   .to(780, 0)
                   .arc(780, -140, 140, 90, 0, 10)
                   .to(920, -260)
                   .arc(960, -260, 40, 180, 360, 8)
                   .to(1000, 120)
                   .to(700, 260)
                   .to(-700, 260)
                   .to(-1000, 120)
                   .points());
    // The tower's ledges and its top, over the floor that runs beneath it.
    b.open(0, {{-220, -200}, {-100, -200}});
    b.open(0, {{100, -200}, {220, -200}});
    b.open(0, {{-220, -380}, {-100, -380}});
    b.open(0, {{100, -380}, {220, -380}});
    b.open(0, {{-90, -560}, {90, -560}});

    for (double x : {-520.0, 520.0, -400.0, 400.0}) {
        b.fighter_spawn(0, x);
    }
    b.respawn_at(0, {-400, -480});
    b.respawn_at(0, {400, -480});
    b.respawn_at(0, {0, -480});
    b.blast_around(620, 460, 560);

    const auto ground = [&](double x) { return b.above_ground(0, x, -3); };
    looks::storm_sky(b, -1000, 1000);
    b.decor(0, rect({-100, -560}, {100, 0}, vertical(rgb(0x6a6e82), rgb(0x30323f))));
    for (double y : {-500.0, -420.0, -260.0, -180.0}) {
        b.decor(0, line({{-90, y}, {90, y}}, rgb(0xc09a40, 160), 3));
    }
    b.decor(0, banner(ground(0), 120, spire_dark, banner_gold));
    b.decor(0, lantern(ground(-660), 60, spire_dark, glow_warm));
    b.decor(0, lantern(ground(660), 60, spire_dark, glow_warm));
    b.decor(0.5, spire(ground(-450), 70, 240, spire_light, spire_dark, gold));
    b.decor(0.5, spire(ground(450), 70, 280, spire_light, spire_dark, gold));
    return std::move(b).take();
}

} // namespace worldgen::arenas
