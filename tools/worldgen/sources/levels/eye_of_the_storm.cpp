// Storm Spires 3: everything at once. A wall run onto a ledge, a swing round the storm's eye over
// a chasm, and a pillar passed on the back layer.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::levels {

// Builds the level in a fixed order: solid ground and the pulling body first, then the markers
// that stand on them, then sky and decor, after which the finished world is moved out of the
// builder. The route keeps to layer 0 except around the pillar at x 3600 to 3800, where layer 1
// supplies a second floor. Y grows downward, so everything above the start has a negative y.
zoomfray::world::World eye_of_the_storm() {
    using namespace looks::colors;
    Builder b(2);
    b.theme(looks::storm());

    const P eye{2300, -600};
    b.terrain(0,
              Trace()
                  .to(-400, -1200)
                  .to(-300, -1200)
                  .to(-300, 0)
                  .to(1000, 0)
                  .arc(1000, -160, 160, 90, 0, 12)
                  .to(1160, -380)
                  .arc(1200, -380, 40, 180, 270, 6)
                  .to(1700, -420)
                  .points(),
              500);
    // The ring stops one step short of a full turn: 47 steps of 7.5 degrees make 352.5, so the
    // first point is not repeated at the end.
    b.solid(0, Trace().arc(eye.x, eye.y, 120, 0, 352.5, 47).points());
    // The pull reaches 640 from the eye. The left ledge's lip at (1700, -420) is about 626 away
    // and inside it, the right one at (2900, -300) about 671 away and outside.
    b.source(eye, 120, 640, 640);
    b.terrain(0,
              Trace()
                  .to(2900, -300)
                  .to(3600, -300)
                  .to(3600, -1500)
                  .to(3800, -1500)
                  .to(3800, -300)
                  .to(4800, -300)
                  .to(4800, -1200)
                  .to(4900, -1200)
                  .points(),
              500);
    b.terrain(1, Trace().to(3300, -300).to(4300, -300).points(), 100);

    b.spawn(0, 0);
    b.checkpoint(0, 1450);
    b.checkpoint_at(0, b.above_ground_toward(0, eye, -90, 12));
    b.checkpoint(0, 3150);
    b.checkpoint(1, 3700);
    b.goal(0, 4600);
    // About 1.1, 1.6 and 3 times the 21.1 s of tools/level-run/scripts/3-3-eye-of-the-storm.script.
    b.par_times(23.5, 34, 63.5);

    const auto front = [&](double x) { return b.above_ground(0, x, -3); };
    const auto back = [&](double x) { return b.above_ground(1, x, -3); };
    looks::storm_sky(b, -400, 4900);
    b.decor(0.5, circle(eye, 560, flat(rgb(0xc0c8ff, 20))));
    b.decor(0.5, circle(eye, 330, flat(rgb(0xc0c8ff, 30))));
    b.decor(0, circle(eye, 70, vertical(rgb(0xfff2b0), rgb(0xf0c040))));
    b.decor(0.5, bolt({eye.x - 200, eye.y - 420}, 300, rgb(0xfff2b0), 17));
    b.decor(0.5, bolt({eye.x + 260, eye.y - 380}, 260, rgb(0xfff2b0), 23));
    for (double x : {-100.0, 700.0, 1500.0, 3100.0, 4400.0}) {
        b.decor(0.5, spire(front(x), 60, 220, spire_light, spire_dark, gold));
    }
    for (double x : {3400.0, 3700.0, 4100.0}) {
        b.decor(1.5, spire(back(x), 80, 300, spire_light, spire_dark, gold));
    }
    // Paints the pillar traced in the front terrain, so the two sets of corners must change
    // together.
    b.decor(0, rect({3600, -1500}, {3800, -300}, vertical(rgb(0x6a6e82), rgb(0x30323f))));
    b.decor(0, banner(front(4700), 160, spire_dark, banner_gold));
    return std::move(b).take();
}

} // namespace worldgen::levels
