// A wall-run tower: a wide floor whose ends curve up into walls, and a tower in the middle with
// curved feet to run up its sides to the ledges and the top.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::arenas {

zoomfray::world::World spire_tower() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::storm());

    // The floor between the outer walls, with the tower and its curved feet in the middle.
    b.solid(0, Trace()
                   .to(-1000, -520)
                   .arc(-960, -520, 40, 180, 360, 8)
                   .to(-920, -140)
                   .arc(-780, -140, 140, 180, 90, 10)
                   .to(-240, 0)
                   .arc(-240, -120, 120, 90, 0, 10)
                   .to(-120, -560)
                   .arc(-80, -560, 40, 180, 270, 6)
                   .to(80, -600)
                   .arc(80, -560, 40, 270, 360, 6)
                   .to(120, -120)
                   .arc(240, -120, 120, 180, 90, 10)
                   .to(780, 0)
                   .arc(780, -140, 140, 90, 0, 10)
                   .to(920, -520)
                   .arc(960, -520, 40, 180, 360, 8)
                   .to(1000, 120)
                   .to(700, 260)
                   .to(-700, 260)
                   .to(-1000, 120)
                   .points());
    // Ledges off the tower and over the floor.
    b.open(0, {{-300, -340}, {-120, -340}});
    b.open(0, {{120, -340}, {300, -340}});
    b.open(0, {{-760, -300}, {-560, -300}});
    b.open(0, {{560, -300}, {760, -300}});

    for (double x : {-520.0, 520.0, -400.0, 400.0}) {
        b.fighter_spawn(0, x);
    }
    b.respawn_at(0, {-520, -520});
    b.respawn_at(0, {520, -520});
    b.respawn_at(0, {0, -800});
    b.blast_around(620, 760, 560);

    const auto ground = [&](double x) { return b.above_ground(0, x, -3); };
    looks::storm_sky(b, -1000, 1000);
    b.decor(0, rect({-100, -560}, {100, -120}, vertical(rgb(0x6a6e82), rgb(0x30323f))));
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
