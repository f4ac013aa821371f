// A tilted gravity direction: a sky ship's deck in a gale. Gravity leans 15 degrees toward -x, so
// the deck runs downhill to the left, into a low bulwark.
#include "../looks.hpp"
#include "../sources.hpp"

namespace worldgen::arenas {

namespace {

Theme high_sky() {
    return {rgb(0x2a7ad0), rgb(0xbfe6ff), rgb(0xf4e4c0), rgb(0xb08452), rgb(0x6a4a2a), rgb(0x3a2616)};
}

} // namespace

zoomfray::world::World gale_deck() {
    using namespace looks::colors;
    Builder b(1);
    b.tilt_gravity(15);
    // Heavier than the ordinary gravity, so hops stay low and fighters meet on the deck, but lighter
    // than the other arenas': the bulwark stalls more fights under a heavier one.
    b.gravity_strength(448);
    b.theme(high_sky());

    // The hull: a deck that runs downhill into a low bulwark at the stern (left) and ends open at
    // the bow, over a keel. The bulwark stops fighters sliding off the low end without a wall that
    // pins a fighter lying against it; off the bow the gale blows a flight back toward the ship.
    constexpr double W = 660; // the inner face of the bulwark
    constexpr double H = 50;  // its height
    constexpr double R = 40;  // the curve from the deck up into the bulwark
    b.solid(0, Trace()
                   .left_bank(-W, 0, H, R, 25)
                   .to(W + 50, 0)
                   .to(W + 50, 30)
                   .to(W - 120, 130)
                   .to(-W + 120, 130)
                   .to(-W - 50, 30)
                   .points());
    // The yards of the masts, and the crow's nest.
    b.open(0, {{-420, -220}, {-180, -220}});
    b.open(0, {{180, -260}, {420, -260}});
    b.open(0, {{-60, -420}, {60, -420}});

    // Everyone starts and comes back on the deck, clear of the yards and the nest.
    for (double x : {-350.0, 350.0, -120.0, 120.0}) {
        b.fighter_spawn_at(0, b.above_ground(0, x, 1, -100));
    }
    b.respawn_at(0, {-120, -200});
    b.respawn_at(0, {120, -200});
    b.blast_around(260, 440, 260);

    const auto ground = [&](double x) { return b.above_ground(0, x, -3); };
    b.back(0.0, {circle({300, -240}, 60, flat(rgb(0xfff8e0)))});
    Pieces clouds;
    for (double x = -2400; x <= 2400; x += 600) {
        const auto c = cloud({x, 260.0 + 40.0 * static_cast<double>((static_cast<long>(x) / 600) % 2)}, 420,
                             rgb(0xffffff, 200));
        clouds.insert(clouds.end(), c.begin(), c.end());
    }
    b.back(0.3, clouds);
    b.back(0.6, [] {
        Pieces near;
        for (double x = -1800; x <= 1800; x += 900) {
            const auto c = cloud({x + 200, -260}, 260, rgb(0xffffff, 150));
            near.insert(near.end(), c.begin(), c.end());
        }
        return near;
    }());
    // Masts and sails, bellied by the wind.
    for (double x : {-300.0, 300.0}) {
        const double top = x < 0 ? -260 : -300;
        b.decor(0.5, line({{x, 0}, {x, top - 40}}, rgb(0x6a4a2a), 10));
        b.decor(0.5, polygon({{x + 6, top + 20}, {x + 6, -60}, {x - 120, -100}, {x - 140, top + 60}},
                             vertical(rgb(0xfff8ec), rgb(0xe8dcc8)), Outline{rgb(0xb0a080), 2.0f}));
    }
    b.decor(0.5, line({{0, 0}, {0, -430}}, rgb(0x6a4a2a), 12));
    b.decor(0.5, polygon({{-2, -440}, {-2, -500}, {-70, -470}}, flat(banner_red)));
    for (double x = -680; x <= 720; x += 80) {
        b.decor(0, line({{x, -2}, {x, 4}}, rgb(0x8a6440), 2));
    }
    b.decor(0, lantern(ground(-600), 40, rgb(0x3a2616), glow_warm));
    b.decor(0, lantern(ground(600), 40, rgb(0x3a2616), glow_warm));
    return std::move(b).take();
}

} // namespace worldgen::arenas
