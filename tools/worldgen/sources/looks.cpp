/*
 * Supplies each setting with a six-colour theme and a function that fills the backdrop of a level
 * reaching from x0 to x1. Layers at 0.0 hold pieces at fixed places around the origin, whatever
 * the level's length. The layers behind the play with a higher factor are spread from x0 to x1
 * plus a margin on each side, so a longer level gets a wider backdrop. Repeated shapes are
 * gathered into one list before they are handed to the builder.
 */
#include "looks.hpp"
#include <cmath>

namespace worldgen::looks {

namespace {

Pieces join(std::initializer_list<Pieces> parts) {
    Pieces all;
    for (const auto &part : parts) {
        // Keeps the parts in the order given, and copies them because the elements of an
        // initializer list are const.
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

} // namespace

Theme training() {
    // The colours are matched by position, so swapping two still compiles and paints the wrong
    // part.
    return {rgb(0x2e285c), rgb(0xc8b0dc), rgb(0xece2ff), rgb(0x7a6ea0), rgb(0x342e54), rgb(0x1e1a36)};
}

void training_sky(Builder &b, double x0, double x1) {
    b.back(0.0, join({moon({260, -230}, 46, rgb(0xfff4dc), rgb(0xe6d8c0)),
                      stars(-700, 700, -420, -80, 40, rgb(0xfff4ff, 200), 7)}));
    // The 13 heights are stretched over the whole width: for a level from -400 to 4100 they span
    // 8500 units and stand about 708 apart, and more in a longer level.
    b.back(0.35, {ridge(x0 - 2000, x1 + 2000, 200, 1400,
                        {120, 260, 180, 320, 240, 150, 300, 210, 140, 280, 190, 260, 120},
                        vertical(rgb(0x5a4c8c), rgb(0x2e285c)))});
    b.back(0.6, {ridge(x0 - 1500, x1 + 1500, 160, 1400, {80, 140, 60, 170, 110, 90, 160, 70, 130, 100},
                       vertical(rgb(0x6e5e9c), rgb(0x3c3468)))});
}

Theme meadows() {
    return {rgb(0x4f9fe6), rgb(0xd2ecf6), rgb(0x9adc5a), rgb(0x8a6640), rgb(0x4e3622), rgb(0x2c2016)};
}

void meadows_sky(Builder &b, double x0, double x1) {
    b.back(0.0, join({{circle({-320, -260}, 90, flat(rgb(0xfff6c8, 60))),
                       circle({-320, -260}, 52, flat(rgb(0xfff0a0)))},
                      cloud({120, -300}, 180, rgb(0xffffff, 230)),
                      cloud({-560, -180}, 140, rgb(0xffffff, 210)),
                      cloud({520, -220}, 220, rgb(0xffffff, 220))}));
    b.back(0.3,
           {rolling(x0 - 2500, x1 + 2500, 160, 1600, 70, 1400, 0.4, vertical(rgb(0x9ccf8c), rgb(0x7ab07a)))});
    b.back(0.6,
           {rolling(x0 - 2000, x1 + 2000, 150, 1600, 60, 900, 2.1, vertical(rgb(0x78c062), rgb(0x4f9a4a)))});
}

Theme caverns() {
    return {rgb(0x0e1024), rgb(0x2a3462), rgb(0x78f0fa), rgb(0x403c64), rgb(0x18162c), rgb(0x0a0a16)};
}

void caverns_sky(Builder &b, double x0, double x1) {
    b.back(0.0, stars(-700, 700, -400, 400, 36, rgb(0x7af0ff, 120), 21));
    // The second ridge is the ceiling. Its heights are negative and its closing edge lies far
    // above at -2400, so the peaks hang down, the longest to -900 + 300 = -600.
    b.back(0.3, {ridge(x0 - 2000, x1 + 2000, 260, 1600, {40, 200, 90, 260, 60, 180, 120, 240, 70, 210, 100},
                       vertical(rgb(0x2c2a52), rgb(0x181630))),
                 ridge(x0 - 2000, x1 + 2000, -900, -2400,
                       {-80, -260, -120, -300, -60, -220, -150, -280, -90, -240, -110},
                       vertical(rgb(0x181630), rgb(0x2c2a52)))});
    Pieces glow;
    for (double x = x0 - 600; x < x1 + 600; x += 520) {
        // Adding 5000 keeps the seed positive, as converting a negative double to an unsigned type
        // is undefined. A level starting at -400 gives -1000 + 5000 = 4000.
        const auto c = crystal_cluster({x, 240}, 90, rgb(0x9ff6ff, 150), rgb(0x2a8fb0, 150),
                                       static_cast<std::uint32_t>(x + 5000));
        glow.insert(glow.end(), c.begin(), c.end());
    }
    b.back(0.55, glow);
}

Theme storm() {
    return {rgb(0x22263a), rgb(0x787688), rgb(0xf0c040), rgb(0x5c6070), rgb(0x282a38), rgb(0x12121c)};
}

void storm_sky(Builder &b, double x0, double x1) {
    b.back(0.0, join({cloud({-420, -300}, 360, rgb(0x3a3e56)), cloud({260, -340}, 420, rgb(0x34384e)),
                      cloud({-40, -220}, 300, rgb(0x444862)), bolt({140, -260}, 260, rgb(0xfff2b0), 3),
                      bolt({-520, -240}, 200, rgb(0xfff2b0), 11)}));
    Pieces spires;
    for (double x = x0 - 1500; x < x1 + 1500; x += 380) {
        // Numbers the spires so that their heights cycle through 500, 800 and 1100.
        const long step = static_cast<long>(std::floor(x / 380));
        // The remainder of a negative number is negative in C++, hence the second wrap: x = -1900
        // gives step -5, -5 % 3 = -2, then 1, and a height of 800.
        const double h = 500.0 + 300.0 * static_cast<double>(((step % 3) + 3) % 3);
        const auto s = spire({x, 300}, 110, h, rgb(0x4a4e66), rgb(0x2a2c3c), rgb(0xc09a40, 160));
        spires.insert(spires.end(), s.begin(), s.end());
    }
    b.back(0.4, spires);
    // The only layer added in front of the play, kept faint with an alpha of 60.
    b.front(1.25, rain(-900, 900, -600, 600, 60, rgb(0xc8d0f0, 60), 5));
}

Theme space() {
    return {rgb(0x06061a), rgb(0x2a1c4c), rgb(0xffb070), rgb(0x8a6a9a), rgb(0x3a2850), rgb(0x140c24)};
}

void space_sky(Builder &b, double x0, double x1) {
    b.back(0.0, join({stars(-760, 760, -440, 440, 90, rgb(0xffffff, 220), 31),
                      {circle({-300, 160}, 220, flat(rgb(0x8a3ac0, 40))),
                       circle({360, -180}, 160, flat(rgb(0x3a8ac0, 40)))},
                      planet({-420, -250}, 40, rgb(0xffc48a), rgb(0xb0603a), rgb(0xffe0b0, 160))}));
    Pieces far;
    for (double x = x0 - 1200; x < x1 + 1200; x += 700) {
        // Steps of 700 move the remainder by 100, so each planet sits 40 lower than the last until
        // it wraps. Negative x gives a negative remainder, which merely lifts the planet: -2000
        // gives -200 and a y of -380.
        const auto p = planet({x, -300 + 0.4 * (static_cast<long>(x) % 600)}, 30, rgb(0x9ab0ff, 140),
                              rgb(0x4a5aa0, 140), rgb(0xc0d0ff, 90));
        far.insert(far.end(), p.begin(), p.end());
    }
    b.back(0.3, far);
}

} // namespace worldgen::looks
