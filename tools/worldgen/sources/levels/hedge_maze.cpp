// Rolling Meadows 3: layer switches. Tall hedges block the front path and the back path in
// turn; a pit in the front ground is crossed on the back one.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::levels {

namespace {

// A hedge: ground too tall to jump, dressed as a green wall.
void hedge(Builder &b, std::uint8_t layer, double x0, double x1) {
    b.block(layer, {x0, -560}, {x1, 0});
    Pieces look{rect({x0, -520}, {x1, 0}, vertical(rgb(0x5eae4a), rgb(0x2e6a30)))};
    for (double x = x0 + 20; x < x1; x += 40) {
        look.push_back(circle({x, -530}, 30, flat(rgb(0x6ec05a))));
    }
    b.decor(layer, look);
}

} // namespace

zoomfray::world::World hedge_maze() {
    using namespace looks::colors;
    Builder b(2);
    b.theme(looks::meadows());

    // Front layer: the path, broken by a pit from 4100 to 4500.
    b.terrain(0, Trace().to(-400, -900).to(-300, -900).to(-300, 0).to(4100, 0).points(), 600);
    b.terrain(0, Trace().to(4500, 0).to(5200, 0).to(5200, -900).to(5300, -900).points(), 600);
    // Back layer: one unbroken path.
    b.terrain(
        1,
        Trace().to(-400, -900).to(-300, -900).to(-300, 0).to(5200, 0).to(5200, -900).to(5300, -900).points(),
        600);
    hedge(b, 0, 900, 1040);
    hedge(b, 0, 2200, 2340);
    hedge(b, 0, 3600, 3740);
    hedge(b, 1, 1500, 1640);
    hedge(b, 1, 2900, 3040);

    b.spawn(0, 0);
    b.checkpoint(1, 1250);
    b.checkpoint(0, 2000);
    b.checkpoint(1, 3300);
    b.checkpoint(1, 4300);
    b.goal(0, 4900);
    // About 1.1, 1.6 and 3 times the 7.5 s of tools/level-run/scripts/1-3-hedge-maze.script.
    b.par_times(8.5, 12, 22.5);

    const auto front = [&](double x) { return b.above_ground(0, x, -3); };
    const auto back = [&](double x) { return b.above_ground(1, x, -3); };
    looks::meadows_sky(b, -400, 5300);
    for (double x : {-100.0, 600.0, 1900.0, 3300.0, 4800.0}) {
        b.decor(1.5, tree(back(x), 240, bark, leaf_light, leaf_dark));
    }
    for (double x : {400.0, 1300.0, 2600.0, 4000.0}) {
        b.decor(1, flower_patch(back(x), 100, leaf_dark, rgb(0xffe060), static_cast<std::uint32_t>(x)));
    }
    for (double x : {200.0, 1700.0, 2700.0, 4700.0}) {
        b.decor(0, flower_patch(front(x), 90, leaf_dark, rgb(0xff80a8), static_cast<std::uint32_t>(x + 1)));
    }
    b.decor(0, signpost(front(780), false, wood, board, arrow));
    b.decor(0, signpost(front(4000), false, wood, board, arrow));
    b.decor(0, banner(front(5050), 140, wood, banner_gold));
    return std::move(b).take();
}

} // namespace worldgen::levels
