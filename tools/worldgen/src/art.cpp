/*
 * Draws every decoration from a few primitives: closed polygons, circles and open lines. The
 * larger shapes return a list of these, ordered from back to front, so halos come before the discs
 * they surround. Y grows downward, so a standing shape subtracts its height from the y of its
 * base. Scattered shapes take their variation from a seed and an index rather than from stored
 * state, so the same arguments give the same picture in whatever order the calls are made.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <worldgen/art.hpp>
#include <worldgen/builder.hpp>

namespace worldgen {

namespace {

// A small integer mixer, so scattered pieces land in the same places on every run.
std::uint32_t mix(std::uint32_t x) {
    // Every step can be undone, so different inputs never collapse into one output. Zero stays
    // zero, which is why unit adds 1 to its input.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A value in [0, 1) from a seed and an index.
double unit(std::uint32_t seed, std::uint32_t index) {
    // Dividing by 2 to the power of 32 keeps even the largest 32-bit result just below 1. Callers
    // must give each property of a piece its own index, or the two vary in step.
    return mix(seed * 0x9e3779b9U + index * 0x85ebca6bU + 1U) / 4294967296.0;
}

// Factors above 1 brighten, so the result is clamped: 250 * 1.1 = 275 becomes 255. Alpha is left
// as it was.
Color shade(Color c, double factor) {
    const auto channel = [factor](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v * factor), 0L, 255L));
    };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

} // namespace

Color rgb(std::uint32_t hex, std::uint8_t alpha) {
    // Each cast keeps the low 8 bits, so 0xc8b0dc splits into c8, b0 and dc. Anything above 24
    // bits is dropped, so opacity has to come through alpha.
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex), alpha};
}

Fill flat(Color color) {
    return Fill{Fill::Color{color}};
}

Fill vertical(Color top, Color bottom) {
    return Fill{Fill::Gradient{top, bottom}};
}

Art polygon(std::vector<P> points, Fill fill) {
    Art art;
    art.points = std::move(points);
    art.fill = fill;
    return art;
}

Art polygon(std::vector<P> points, Fill fill, Outline outline) {
    Art art = polygon(std::move(points), fill);
    art.outline = outline;
    return art;
}

Art circle(P centre, double radius, Fill fill) {
    Art art;
    art.circle_centre = centre;
    art.circle_radius = radius;
    art.fill = fill;
    return art;
}

Art line(std::vector<P> points, Color color, double width) {
    Art art;
    art.points = std::move(points);
    // An open path has no inside, so the colour goes into the outline and no fill is set.
    art.closed = false;
    art.outline = Outline{color, static_cast<float>(width)};
    return art;
}

Art rect(P min, P max, Fill fill) {
    // With y downward, min is the upper left corner and max the lower right.
    return polygon({{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}}, fill);
}

Art ridge(double x0, double x1, double base, double bottom, const std::vector<double> &heights, Fill fill) {
    std::vector<P> points;
    const std::size_t n = heights.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Spreads the heights evenly from x0 to x1; a single height would divide by zero and is
        // put at x0 instead.
        const double x = n > 1 ? x0 + (x1 - x0) * static_cast<double>(i) / static_cast<double>(n - 1) : x0;
        points.push_back({x, base - heights[i]});
    }
    // The crest ends at x1, so the right corner must come first or the sides would cross.
    points.push_back({x1, bottom});
    points.push_back({x0, bottom});
    return polygon(std::move(points), fill);
}

Art rolling(double x0, double x1, double base, double bottom, double amplitude, double wavelength,
            double phase, Fill fill) {
    const double k = 2.0 * std::numbers::pi / wavelength;
    auto points = Trace()
                      .curve(x0, x1, 64.0,
                             [&](double x) {
                                 // The weights add up to 1, so the crest stays within amplitude of
                                 // base: 160 and 70 keep it between 90 and 230. The factor 2.3
                                 // stops the pattern from repeating at every wavelength.
                                 return base - amplitude * (0.65 * std::sin(k * x + phase) +
                                                            0.35 * std::sin(2.3 * k * x + 1.7 * phase));
                             })
                      .to(x1, bottom)
                      .to(x0, bottom)
                      .points();
    return polygon(std::move(points), fill);
}

Pieces tree(P base, double height, Color trunk, Color crown_top, Color crown_bottom) {
    const double w = height * 0.09;
    // The top circle's centre lies one crown radius below the full height, so the tree is exactly
    // as tall as asked. At 200 the radius is 68 and the trunk, 120 high, ends hidden inside the
    // crown.
    const double crown = height * 0.34;
    Pieces pieces;
    pieces.push_back(polygon({{base.x - w, base.y},
                              {base.x - w * 0.6, base.y - height * 0.6},
                              {base.x + w * 0.6, base.y - height * 0.6},
                              {base.x + w, base.y}},
                             flat(trunk)));
    pieces.push_back(circle({base.x - crown * 0.55, base.y - height * 0.62}, crown * 0.7,
                            vertical(crown_top, crown_bottom)));
    pieces.push_back(circle({base.x + crown * 0.6, base.y - height * 0.58}, crown * 0.62,
                            vertical(crown_top, crown_bottom)));
    pieces.push_back(circle({base.x, base.y - height + crown}, crown, vertical(crown_top, crown_bottom)));
    return pieces;
}

Pieces pine(P base, double height, Color trunk, Color needles_top, Color needles_bottom) {
    const double w = height * 0.06;
    Pieces pieces;
    pieces.push_back(rect({base.x - w, base.y - height * 0.3}, {base.x + w, base.y}, flat(trunk)));
    for (int tier = 0; tier < 3; ++tier) {
        // The tiers start at 0.18, 0.42 and 0.66 of the height and are 0.42 tall, so each covers
        // the tip of the one below and the last tip stands at 1.08 times height.
        const double bottom = base.y - height * (0.18 + 0.24 * tier);
        const double half = height * (0.34 - 0.08 * tier);
        pieces.push_back(
            polygon({{base.x - half, bottom}, {base.x, bottom - height * 0.42}, {base.x + half, bottom}},
                    vertical(needles_top, needles_bottom)));
    }
    return pieces;
}

Pieces flower_patch(P base, double width, Color stem, Color bloom, std::uint32_t seed) {
    Pieces pieces;
    // Roughly one flower per 14 units and at least three: a width of 90 gives 6.
    const int count = std::max(3, static_cast<int>(width / 14.0));
    for (int i = 0; i < count; ++i) {
        // Each flower has its own slot, here 15 wide, and strays at most 4 from its middle.
        // Indices 3i, 3i + 1 and 3i + 2 keep place, height and bloom size independent.
        const double x = base.x - width / 2 + width * (i + 0.5) / count + (unit(seed, 3 * i) - 0.5) * 8.0;
        const double h = 10.0 + 14.0 * unit(seed, 3 * i + 1);
        pieces.push_back(line({{x, base.y}, {x + 2.0, base.y - h}}, stem, 2.0));
        pieces.push_back(circle({x + 2.0, base.y - h}, 3.0 + 2.0 * unit(seed, 3 * i + 2), flat(bloom)));
    }
    return pieces;
}

Pieces crystal(P base, double height, double width, Color light, Color dark) {
    const double h = width * 0.5;
    Pieces pieces;
    pieces.push_back(polygon({{base.x - h, base.y},
                              {base.x - h, base.y - height * 0.7},
                              {base.x, base.y - height},
                              {base.x + h, base.y - height * 0.7},
                              {base.x + h, base.y}},
                             vertical(light, dark), Outline{shade(dark, 0.6), 1.5f}));
    // A faint white facet laid inside the outline, ending just below the tip.
    pieces.push_back(polygon({{base.x - h * 0.2, base.y - height * 0.1},
                              {base.x - h * 0.2, base.y - height * 0.72},
                              {base.x, base.y - height * 0.92},
                              {base.x + h * 0.35, base.y - height * 0.7},
                              {base.x + h * 0.35, base.y - height * 0.1}},
                             flat(Color{255, 255, 255, 70})));
    return pieces;
}

Pieces crystal_cluster(P base, double size, Color light, Color dark, std::uint32_t seed) {
    Pieces pieces;
    for (int i = 0; i < 4; ++i) {
        const double offset = (i - 1.5) * size * 0.32 + (unit(seed, i) - 0.5) * size * 0.12;
        // The middle two are favoured, so the cluster peaks in the centre: at size 80 they are 57
        // to 120 tall, the outer ones 35 to 74. Index i + 10 keeps height apart from the offsets.
        const double height = size * (0.55 + 0.6 * unit(seed, i + 10)) * (i == 1 || i == 2 ? 1.3 : 0.8);
        // The base is sunk by 2 units.
        const auto one = crystal({base.x + offset, base.y + 2.0}, height, size * 0.26, light, dark);
        pieces.insert(pieces.end(), one.begin(), one.end());
    }
    return pieces;
}

Pieces windmill(P base, double height, Color body, Color sails, double sail_angle) {
    const double w = height * 0.16;
    const P hub{base.x, base.y - height * 0.9};
    Pieces pieces;
    pieces.push_back(polygon(
        {{base.x - w, base.y}, {base.x - w * 0.6, hub.y}, {base.x + w * 0.6, hub.y}, {base.x + w, base.y}},
        vertical(shade(body, 1.1), shade(body, 0.8))));
    pieces.push_back(
        polygon({{base.x - w * 0.8, hub.y + 2}, {base.x, hub.y - w * 0.9}, {base.x + w * 0.8, hub.y + 2}},
                flat(shade(body, 0.6))));
    for (int i = 0; i < 4; ++i) {
        const double a = (sail_angle + 90.0 * i) * std::numbers::pi / 180.0;
        const P dir{std::cos(a), std::sin(a)};
        // The direction turned by a quarter, which gives the sail its width on one side of the
        // arm.
        const P side{-dir.y, dir.x};
        // The farthest sail corner is about 0.57 of the height from the hub, which sits at 0.9, so
        // the sails clear the base at any angle.
        const double len = height * 0.55;
        pieces.push_back(polygon(
            {{hub.x + dir.x * 6, hub.y + dir.y * 6},
             {hub.x + dir.x * len, hub.y + dir.y * len},
             {hub.x + dir.x * len + side.x * w * 0.9, hub.y + dir.y * len + side.y * w * 0.9},
             {hub.x + dir.x * len * 0.3 + side.x * w * 0.9, hub.y + dir.y * len * 0.3 + side.y * w * 0.9}},
            flat(sails), Outline{shade(body, 0.5), 1.5f}));
    }
    pieces.push_back(circle(hub, w * 0.35, flat(shade(body, 0.5))));
    return pieces;
}

Pieces spire(P base, double width, double height, Color light, Color dark, Color trim) {
    const double h = width / 2;
    Pieces pieces;
    pieces.push_back(polygon({{base.x - h, base.y},
                              {base.x - h * 0.7, base.y - height * 0.8},
                              {base.x, base.y - height},
                              {base.x + h * 0.7, base.y - height * 0.8},
                              {base.x + h, base.y}},
                             vertical(light, dark)));
    for (int band = 1; band <= 3; ++band) {
        const double y = base.y - height * 0.2 * band;
        // Follows the taper of the wall, which narrows to 0.7 at 0.8 of the height, so the bands
        // end on its edge: 0.925, 0.85 and 0.775 of the half width.
        const double half = h * (1.0 - 0.3 * 0.2 * band / 0.8 * 1.0);
        pieces.push_back(line({{base.x - half, y}, {base.x + half, y}}, trim, 3.0));
    }
    pieces.push_back(circle({base.x, base.y - height * 0.86}, std::max(3.0, width * 0.08), flat(trim)));
    return pieces;
}

Pieces signpost(P base, bool pointing_right, Color post, Color board, Color arrow) {
    // Multiplying the x offsets by s mirrors board and arrow about the post, which is symmetric
    // and needs no mirroring.
    const double s = pointing_right ? 1.0 : -1.0;
    Pieces pieces;
    pieces.push_back(rect({base.x - 3, base.y - 52}, {base.x + 3, base.y}, flat(post)));
    pieces.push_back(polygon({{base.x - 24 * s, base.y - 58},
                              {base.x + 18 * s, base.y - 58},
                              {base.x + 30 * s, base.y - 46},
                              {base.x + 18 * s, base.y - 34},
                              {base.x - 24 * s, base.y - 34}},
                             flat(board), Outline{post, 2.0f}));
    pieces.push_back(polygon({{base.x - 14 * s, base.y - 49},
                              {base.x + 6 * s, base.y - 49},
                              {base.x + 6 * s, base.y - 53},
                              {base.x + 16 * s, base.y - 46},
                              {base.x + 6 * s, base.y - 39},
                              {base.x + 6 * s, base.y - 43},
                              {base.x - 14 * s, base.y - 43}},
                             flat(arrow)));
    return pieces;
}

Pieces banner(P base, double height, Color pole, Color cloth) {
    Pieces pieces;
    pieces.push_back(rect({base.x - 2, base.y - height}, {base.x + 2, base.y}, flat(pole)));
    // The cloth has a fixed size and hangs from 4 to 38 below the pole's top, so a height under 38
    // would put it below the base.
    pieces.push_back(polygon({{base.x + 2, base.y - height + 4},
                              {base.x + 34, base.y - height + 10},
                              {base.x + 26, base.y - height + 22},
                              {base.x + 36, base.y - height + 34},
                              {base.x + 2, base.y - height + 38}},
                             flat(cloth)));
    return pieces;
}

Pieces lantern(P base, double height, Color post, Color glow) {
    Pieces pieces;
    pieces.push_back(rect({base.x - 2.5, base.y - height}, {base.x + 2.5, base.y}, flat(post)));
    // The halo takes the glow's colour but sets its own alpha, and the whole lamp reaches 24 above
    // the given height.
    pieces.push_back(circle({base.x, base.y - height - 6}, 18, flat(Color{glow.r, glow.g, glow.b, 60})));
    pieces.push_back(circle({base.x, base.y - height - 6}, 7, flat(glow)));
    return pieces;
}

Pieces stalactite(P top, double width, double length, Color light, Color dark) {
    const double h = width / 2;
    // Grows down from top, so the light colour is at the tip. The uneven shoulders, at 0.7 and 0.6
    // of the length, keep it from looking symmetric.
    return {polygon({{top.x - h, top.y},
                     {top.x + h, top.y},
                     {top.x + h * 0.3, top.y + length * 0.7},
                     {top.x, top.y + length},
                     {top.x - h * 0.25, top.y + length * 0.6}},
                    vertical(dark, light))};
}

Pieces cloud(P centre, double width, Color color) {
    // All lobes scale with r. The outer two reach about 2.03r and 2.02r from the centre, so the
    // cloud covers some 0.92 of the given width.
    const double r = width / 4.4;
    return {circle({centre.x - width * 0.28, centre.y + r * 0.25}, r * 0.8, flat(color)),
            circle({centre.x + width * 0.3, centre.y + r * 0.3}, r * 0.7, flat(color)),
            circle({centre.x, centre.y - r * 0.1}, r, flat(color)),
            rect({centre.x - width * 0.34, centre.y + r * 0.2}, {centre.x + width * 0.34, centre.y + r * 0.9},
                 flat(color))};
}

Pieces moon(P centre, double radius, Color color, Color shade_color) {
    return {circle(centre, radius * 1.6, flat(Color{color.r, color.g, color.b, 40})),
            circle(centre, radius, flat(color)),
            circle({centre.x + radius * 0.3, centre.y - radius * 0.25}, radius * 0.22, flat(shade_color)),
            circle({centre.x - radius * 0.35, centre.y + radius * 0.3}, radius * 0.15, flat(shade_color))};
}

Pieces stars(double x0, double x1, double y0, double y1, int count, Color color, std::uint32_t seed) {
    Pieces pieces;
    for (int i = 0; i < count; ++i) {
        const P c{x0 + (x1 - x0) * unit(seed, 2 * i), y0 + (y1 - y0) * unit(seed, 2 * i + 1)};
        // Sizes use indices from 1000 up and positions use 2i and 2i + 1, so the two stay separate
        // for counts up to 500.
        const double r = 1.5 + 2.5 * unit(seed, 1000 + i);
        pieces.push_back(polygon({{c.x, c.y - r * 2},
                                  {c.x + r * 0.5, c.y - r * 0.5},
                                  {c.x + r * 2, c.y},
                                  {c.x + r * 0.5, c.y + r * 0.5},
                                  {c.x, c.y + r * 2},
                                  {c.x - r * 0.5, c.y + r * 0.5},
                                  {c.x - r * 2, c.y},
                                  {c.x - r * 0.5, c.y - r * 0.5}},
                                 flat(color)));
    }
    return pieces;
}

Pieces bolt(P top, double length, Color color, std::uint32_t seed) {
    std::vector<P> path{top};
    P at = top;
    for (int i = 0; i < 6; ++i) {
        // Six equal drops end exactly length below the top. At 300 each goes down 50 and sideways
        // by at most 52.5.
        at = {at.x + (unit(seed, i) - 0.5) * length * 0.35, at.y + length / 6};
        path.push_back(at);
    }
    // The same path is drawn twice, a wide faint glow under a thin bright core, so it is copied
    // rather than moved.
    return {line(path, Color{color.r, color.g, color.b, 70}, 9.0), line(path, color, 3.0)};
}

Pieces rain(double x0, double x1, double y0, double y1, int count, Color color, std::uint32_t seed) {
    Pieces pieces;
    for (int i = 0; i < count; ++i) {
        const P c{x0 + (x1 - x0) * unit(seed, 2 * i), y0 + (y1 - y0) * unit(seed, 2 * i + 1)};
        // Lengths start at index 500, which the position indices reach once count exceeds 250. A
        // drop is 18 to 40 long and may run past y1 by that much.
        const double len = 18 + 22 * unit(seed, 500 + i);
        pieces.push_back(line({c, {c.x - len * 0.25, c.y + len}}, color, 1.5));
    }
    return pieces;
}

Pieces planet(P centre, double radius, Color light, Color dark, Color ring) {
    Pieces pieces;
    pieces.push_back(circle(centre, radius, vertical(light, dark)));
    // The ring is a single slanted stroke across the disc, sticking out 0.7 of the radius on
    // either side.
    pieces.push_back(line({{centre.x - radius * 1.7, centre.y + radius * 0.35},
                           {centre.x + radius * 1.7, centre.y - radius * 0.35}},
                          ring, std::max(2.0, radius * 0.12)));
    return pieces;
}

} // namespace worldgen
