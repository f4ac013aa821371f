#pragma once
// Scenery pieces for the generated worlds: colours, fills and the shapes of decor and backdrops.
// Everything is built in design coordinates (doubles, y down); the builder turns a piece into a
// world shape.
#include <cstdint>
#include <isobath/path.hpp>
#include <optional>
#include <tincture/color.hpp>
#include <vector>
#include <zoomfray/world/scenery.hpp>

namespace worldgen {

struct P {
    double x = 0.0;
    double y = 0.0;
};

using tincture::Color;
using zoomfray::world::scenery::Fill;
using zoomfray::world::scenery::Outline;

// 0xRRGGBB with an alpha byte.
Color rgb(std::uint32_t hex, std::uint8_t alpha = 255);

Fill flat(Color color);
// Top to bottom across the shape.
Fill vertical(Color top, Color bottom);

// A scenery shape before it is placed: a closed or open outline path, its fill and stroke, in
// design coordinates.
struct Art {
    std::vector<P> points;
    // A full circle instead of points (kept as one arc so the file stays small).
    std::optional<P> circle_centre;
    double circle_radius = 0.0;
    bool closed = true;
    std::optional<Fill> fill;
    std::optional<Outline> outline;
};

using Pieces = std::vector<Art>;

Art polygon(std::vector<P> points, Fill fill);
Art polygon(std::vector<P> points, Fill fill, Outline outline);
Art circle(P centre, double radius, Fill fill);
// An open stroke through the points.
Art line(std::vector<P> points, Color color, double width);
Art rect(P min, P max, Fill fill);

// A ridge of mountains or hills: a band from x0 to x1 whose top passes through the heights
// (evenly spaced, measured up from base) and whose bottom lies at bottom.
Art ridge(double x0, double x1, double base, double bottom, const std::vector<double> &heights, Fill fill);
// A smooth rolling band: the top is a sum of two slow waves around base.
Art rolling(double x0, double x1, double base, double bottom, double amplitude, double wavelength,
            double phase, Fill fill);

// Decor standing on the point base (its foot), growing up (toward negative y).
Pieces tree(P base, double height, Color trunk, Color crown_top, Color crown_bottom);
Pieces pine(P base, double height, Color trunk, Color needles_top, Color needles_bottom);
Pieces flower_patch(P base, double width, Color stem, Color bloom, std::uint32_t seed);
Pieces crystal(P base, double height, double width, Color light, Color dark);
Pieces crystal_cluster(P base, double size, Color light, Color dark, std::uint32_t seed);
Pieces windmill(P base, double height, Color body, Color sails, double sail_angle);
Pieces spire(P base, double width, double height, Color light, Color dark, Color trim);
Pieces signpost(P base, bool pointing_right, Color post, Color board, Color arrow);
Pieces banner(P base, double height, Color pole, Color cloth);
Pieces lantern(P base, double height, Color post, Color glow);
// Hanging down from top.
Pieces stalactite(P top, double width, double length, Color light, Color dark);

// Sky pieces.
Pieces cloud(P centre, double width, Color color);
Pieces moon(P centre, double radius, Color color, Color shade);
Pieces stars(double x0, double x1, double y0, double y1, int count, Color color, std::uint32_t seed);
Pieces bolt(P top, double length, Color color, std::uint32_t seed);
Pieces rain(double x0, double x1, double y0, double y1, int count, Color color, std::uint32_t seed);
Pieces planet(P centre, double radius, Color light, Color dark, Color ring);

} // namespace worldgen
