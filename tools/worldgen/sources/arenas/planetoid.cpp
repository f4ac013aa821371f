// A gravity source: a small planet whose pull adds to the ordinary downward gravity, with two
// moonlets behind it whose pulls bend flights near the top corners. The fight is in a crater sunk
// into the top of the planet, between its two lips, which keep walking and sliding fighters in it;
// a fighter launched over a lip slides down the planet's flank and falls away below. Without the
// downward gravity fighters stood all round the planet, and a CPU fighter underneath one on top, at
// the same x, never moved.
#include "../looks.hpp"
#include "../sources.hpp"
#include <cmath>
#include <numbers>
#include <vector>

namespace worldgen::arenas {

zoomfray::world::World planetoid() {
    using namespace looks::colors;
    Builder b(1);
    b.theme(looks::space());
    // Heavy, so hops stay low and fighters meet in the crater.
    b.gravity_strength(576);

    const P core{0, 0};
    constexpr double R = 280;
    constexpr double rim_angle = 33;  // degrees from the top to each lip's crest
    constexpr double rim_height = 130; // over the planet's round
    constexpr double rim_inner = 8;   // degrees: the steep face down into the crater
    constexpr double rim_outer = 16;  // degrees: the face down to the planet's round
    constexpr double floor_sink = 20; // the crater's flat floor below the round
    constexpr double floor_width = 18;
    std::vector<P> outline;
    for (int i = 0; i < 143; ++i) {
        const double a = 360.0 * i / 143;
        double r = R;
        for (const double crest : {270.0 - rim_angle, 270.0 + rim_angle}) {
            const bool inner = (crest < 270.0) == (a > crest);
            const double t = (a - crest) / (inner ? rim_inner : rim_outer);
            r += rim_height * std::exp(-t * t);
        }
        const double f = (a - 270.0) / floor_width;
        r -= floor_sink * std::exp(-f * f);
        const double rad = a * std::numbers::pi / 180;
        outline.push_back({core.x + r * std::cos(rad), core.y + r * std::sin(rad)});
    }
    b.solid(0, outline);
    b.source(core, R, 300, 1600);
    // The moonlets pull but give no ground.
    for (const P moon : {P{-620, -460}, P{620, -460}}) {
        b.source(moon, 70, 300, 260);
    }

    for (double angle : {-100.0, -80.0, -112.0, -68.0}) {
        b.fighter_spawn_at(0, b.above_ground_toward(0, core, angle, 1));
    }
    b.respawn_at(0, {-120, -R - 40});
    b.respawn_at(0, {120, -R - 40});
    b.blast_around(260, 260, 260);

    looks::space_sky(b, -1200, 1200);
    b.decor(0.5, circle(core, 1400, flat(rgb(0x8a6aff, 10))));
    b.decor(0.5, circle(core, 520, flat(rgb(0xffb070, 22))));
    // The planet's body is its ground, crater and lips included.
    b.decor(0, polygon(outline, vertical(rgb(0xb07a9a), rgb(0x4a2a5a))));
    b.decor(0, circle({-90, -80}, 50, flat(rgb(0x000000, 40))));
    b.decor(0, circle({110, 60}, 70, flat(rgb(0x000000, 36))));
    b.decor(0, circle({40, -170}, 26, flat(rgb(0x000000, 40))));
    for (const P moon : {P{-620, -460}, P{620, -460}}) {
        b.decor(0.5, circle(moon, 260, flat(rgb(0x9ab0ff, 18))));
        b.decor(0.5, circle(moon, 56, vertical(rgb(0xc0c8e8), rgb(0x5a6080))));
    }
    for (double angle = -170; angle < 190; angle += 40) {
        // Round boulders read the same whichever way is up.
        const P foot = b.above_ground_toward(0, core, angle, 4);
        b.decor(0, circle(foot, 12, vertical(rgb(0xffd0a0), rgb(0xb0603a))));
    }
    return std::move(b).take();
}

} // namespace worldgen::arenas
