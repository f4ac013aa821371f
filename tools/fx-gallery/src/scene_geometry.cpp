// The geometry scene: outlines of every stroke profile, the five marks, arcs of each taper, ripples,
// shockwaves, rays, a beam, bolts, the finish emblem drawing itself in, and motion paths, stroked
// thinly on a dark ground.
#include <fxgallery/scenes.hpp>

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include <glyphweave/arc.hpp>
#include <glyphweave/constants.hpp>
#include <glyphweave/motion.hpp>
#include <glyphweave/particles.hpp>
#include <glyphweave/rays.hpp>
#include <glyphweave/shape.hpp>
#include <zoomfray/fx/finish_emblem.hpp>

namespace fxgallery {

namespace {

namespace gw = glyphweave;
using pictor::Canvas;
using pictor::color::Color;
using pictor::paint::Paint;
using pictor::paint::StrokeSettings;
using pictor::path::Path;
using quadrel::vector::Vector;

const Color GROUND = Color::rgb(0.05f, 0.06f, 0.09f);
// Partly transparent, so centre lines and motion paths stay fainter than the shapes drawn over
// them.
const Color GUIDE = Color::rgba(0.45f, 0.5f, 0.6f, 0.55f);
const Color PROFILE = Color::rgb(0.95f, 0.75f, 0.35f);
const Color MARK = Color::rgb(0.55f, 0.85f, 1.0f);
const Color ARC = Color::rgb(0.6f, 1.0f, 0.65f);
const Color RAY = Color::rgb(1.0f, 0.55f, 0.5f);
const Color EMBLEM = Color::rgb(1.0f, 0.82f, 0.25f);
const Color MOTION = Color::rgb(0.85f, 0.6f, 1.0f);

// Strokes the points as one path, joined end to start when `closed` is set. An empty span returns
// early because the path begins by reading points[0].
void polyline(Canvas &canvas, std::span<const Vector> points, bool closed, Color colour,
              float width = 1.25f) {
    if (points.empty()) {
        return;
    }
    Path path;
    path.move_to(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.line_to(points[i]);
    }
    if (closed) {
        path.close();
    }
    StrokeSettings settings(width);
    // Round joins keep the sharp corners of stars and bolts from growing long mitre spikes, which
    // would misstate the outline.
    settings.line_join = pictor::LineJoin::Round;
    canvas.stroke_path(path, Paint::color(colour), settings);
}

void outline(Canvas &canvas, std::span<const Vector> points, Color colour) {
    polyline(canvas, points, true, colour);
}

// Scales unit-space points about the origin and then moves them, so for a shape of radius 1 the
// size is its radius in pixels. The result owns its points, and a temporary passed straight to
// `outline` lives until that call returns.
std::vector<Vector> placed(std::span<const Vector> unit, Vector centre, float size) {
    std::vector<Vector> out;
    out.reserve(unit.size());
    for (const Vector p : unit) {
        out.push_back(centre + p * size);
    }
    return out;
}

// Zero at both ends and 1 at t = 0.5. The clamp matters at t = 1, where rounding can leave the
// sine slightly below zero, and a negative base with a fractional power gives NaN. With power
// 0.75, t = 1/6 gives 0.5 to the 0.75, about 0.59.
float ends(float t, float power) {
    return std::pow(std::fmax(std::sin(gw::PI * t), 0.0f), power);
}

// Row 1: the half-width profiles of every stroke user on one wavy centre line each.
void stroke_profiles(Canvas &canvas) {
    // The full width in pixels; the profiles return half-widths, so the widest of those built on w
    // * 0.5 reach 12. Being constexpr, it can be read by lambdas that capture nothing.
    constexpr float w = 24.0f;
    const std::vector<std::function<float(float)>> profiles{
        [](float t) { return (w * 0.5f) * ends(t, 0.8f); },                          // portal strand
        [](float) { return 0.09f * 60.0f; },                                         // rune
        [](float t) { return (w * 0.5f) * std::pow(std::fmin(t, 1.0f), 0.6f); },     // spell tail
        [](float t) { return (w * 0.5f) * ends(t, 0.75f); },                         // ribbon
        [](float) { return 3.0f; },                                                  // emblem line
        [](float t) { return 0.5f * w * gw::arc::factor(gw::arc::Taper::Tail, t); }, // arc, tail taper
        [](float t) { return (w * 0.5f) * std::fmax(ends(t, 0.75f), 0.3f); },        // bolt
        [](float t) { return (w * 0.5f) * ends(t, 0.75f); },                         // wind and swirl
        [](float t) { return gw::rays::beam_half(t, w, 11, 0.4f); },                 // beam
    };
    std::vector<Vector> out;
    for (std::size_t c = 0; c < profiles.size(); ++c) {
        // Nine columns 140 px apart: the last line runs from x = 1150 to 1260, inside the 1280 px
        // canvas. A tenth profile would fall off the right edge.
        const float x0 = 20.0f + 140.0f * static_cast<float>(c);
        std::vector<Vector> line;
        for (int k = 0; k < 16; ++k) {
            // Dividing by 15 makes the 16 points include both ends. The wave covers three quarters
            // of a turn, so it starts at y = 80, dips to 102 a third of the way along and finishes
            // at 58.
            const float u = static_cast<float>(k) / 15.0f;
            line.push_back({x0 + 10.0f + 110.0f * u, 80.0f + 22.0f * std::sin(u * gw::TAU * 0.75f)});
        }
        polyline(canvas, line, false, GUIDE, 1.0f);
        // The same buffer is handed to each stroke call without being cleared here, so the drawing
        // counts on the call replacing what it held.
        gw::shape::stroke(line, false, profiles[c], out);
        outline(canvas, out, PROFILE);
        // Column 2 is the spell tail by its place in the list above, so reordering the profiles
        // means changing this index.
        if (c == 2) {
            // The tail is drawn twice, the inner copy at 0.38 of the width.
            gw::shape::stroke(
                line, false, [](float t) { return (w * 0.38f * 0.5f) * std::pow(std::fmin(t, 1.0f), 0.6f); },
                out);
            outline(canvas, out, PROFILE);
        }
    }
}

// Row 2: the five marks, then arcs of each taper, a dashed ring, a full ring and a counter-clockwise arc.
void marks_and_arcs(Canvas &canvas) {
    const std::array<gw::shape::Mark, 5> marks{gw::shape::Mark::circle(), gw::shape::Mark::polygon(6),
                                               gw::shape::Mark::star(5, 0.45f), gw::shape::Mark::diamond(),
                                               gw::shape::Mark::rounded_square(0.4f)};
    std::vector<Vector> out;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const Vector centre{70.0f + 95.0f * static_cast<float>(i), 220.0f};
        marks[i].outline(centre, 38.0f, 0.0f, out);
        outline(canvas, out, MARK);
        // A second, smaller copy turned by 0.4 shows the mark's rotation beside the unturned one.
        marks[i].outline(centre, 18.0f, 0.4f, out);
        outline(canvas, out, MARK);
    }
    // The arcs all have radius 1, so the 48 used below is their radius in pixels. The negative
    // sweep in the last one is what makes it run the other way.
    const std::array<gw::arc::Arc, 6> arcs{
        gw::arc::Arc{1.0f, 0.2f, -gw::PI * 0.6f, gw::PI * 1.5f, 1, 1.0f, gw::arc::Taper::Flat},
        gw::arc::Arc{1.0f, 0.2f, -gw::PI * 0.6f, gw::PI * 1.5f, 1, 1.0f, gw::arc::Taper::Ends},
        gw::arc::Arc{1.0f, 0.2f, -gw::PI * 0.6f, gw::PI * 1.5f, 1, 1.0f, gw::arc::Taper::Tail},
        gw::arc::Arc{1.0f, 0.16f, 0.0f, gw::TAU, 8, 0.5f, gw::arc::Taper::Ends},
        gw::arc::Arc{1.0f, 0.1f, 0.0f, gw::TAU, 1, 1.0f, gw::arc::Taper::Flat},
        gw::arc::Arc{1.0f, 0.2f, 0.0f, -gw::PI * 1.2f, 3, 0.8f, gw::arc::Taper::Tail},
    };
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        const Vector centre{560.0f + 120.0f * static_cast<float>(i), 220.0f};
        // The outlines arrive in unit space through a callback, and each is placed and stroked at
        // once, so nothing has to be kept after the callback returns.
        arcs[i].outlines(
            [&](std::span<const Vector> unit) { outline(canvas, placed(unit, centre, 48.0f), ARC); });
    }
}

// Row 3: ripples out and in, shockwaves at three ages, two ray fans, a beam and bolts.
void rings_rays_bolts(Canvas &canvas) {
    const gw::arc::Arc ring{1.0f, 0.1f, 0.0f, gw::TAU, 1, 1.0f, gw::arc::Taper::Flat};
    for (int side = 0; side < 2; ++side) {
        const Vector centre{80.0f + 150.0f * static_cast<float>(side), 390.0f};
        for (std::uint32_t i = 0; i < 4; ++i) {
            // The last argument is true for the second group, whose ripples travel inward.
            const auto r = gw::arc::ripple(i, 4, 0.3f, 1.2f, side == 1);
            // A ripple with no level left would be invisible in the real effect, and a bare
            // outline cannot show its level, so it is skipped.
            if (r.level <= 0.0f) {
                continue;
            }
            // Works on a copy, since scaling the shared ring would carry over to the next ripple.
            // The band width is left at 0.1.
            gw::arc::Arc a = ring;
            a.radius *= r.radius;
            a.outlines(
                [&](std::span<const Vector> unit) { outline(canvas, placed(unit, centre, 62.0f), ARC); });
        }
    }
    const Vector wave_centre{390.0f, 390.0f};
    for (const float age : {0.08f, 0.22f, 0.42f}) {
        // An age with no shockwave draws nothing. The three ages share one centre, so they show as
        // nested rings.
        if (const auto s = gw::arc::shockwave(age, 0.6f)) {
            // Of the three ages, just 0.42 passes the 0.3 threshold and is broken into 10 dashes
            // covering half the ring; 0.08 and 0.22 stay whole.
            gw::arc::Arc a{s->radius,
                           0.14f * s->width,
                           0.0f,
                           gw::TAU,
                           age > 0.3f ? 10u : 1u,
                           age > 0.3f ? 0.5f : 1.0f,
                           gw::arc::Taper::Flat};
            a.outlines([&](std::span<const Vector> unit) {
                outline(canvas, placed(unit, wave_centre, 70.0f), ARC);
            });
        }
    }
    for (int fan = 0; fan < 2; ++fan) {
        const Vector centre{540.0f + 140.0f * static_cast<float>(fan), 390.0f};
        for (std::uint32_t i = 0; i < 12; ++i) {
            // The two fans differ in their first argument, 5 or 6, and in 0.12 against 0.3. A ray
            // may be absent, which leaves a gap in the fan.
            if (const auto r = gw::rays::ray(5 + fan, i, 12, fan == 0 ? 0.12f : 0.3f, 0.5f)) {
                const auto kite = r->outline();
                outline(canvas, placed(kite, centre, 80.0f), RAY);
            }
        }
    }
    std::vector<Vector> out;
    gw::rays::beam({780.0f, 420.0f}, {960.0f, 340.0f}, 34.0f, 3, 0.25f, out);
    outline(canvas, out, RAY);
    for (std::uint32_t b = 0; b < 3; ++b) {
        const Vector from{990.0f, 340.0f + 30.0f * static_cast<float>(b)};
        const Vector to{1250.0f, 370.0f + 40.0f * static_cast<float>(b)};
        // The third bolt passes 0 where the others pass 0.18, to show the plain case next to them.
        gw::rays::bolt(b, 0.1f, 24.0f, from, to, b == 2 ? 0.0f : 0.18f, out);
        // Stroked open, because a bolt comes back as a line from one end to the other, unlike the
        // beam, which is a closed outline.
        polyline(canvas, out, false, RAY);
    }
}

// Row 4: the finish emblem at four progresses, then motion paths.
void emblems_and_motion(Canvas &canvas) {
    const std::array<float, 4> progress{0.25f, 0.5f, 0.75f, 1.0f};
    for (std::size_t i = 0; i < progress.size(); ++i) {
        const Vector centre{80.0f + 145.0f * static_cast<float>(i), 590.0f};
        // The emblem is given its centre and size, so its outlines arrive already in canvas pixels
        // and skip `placed`.
        zoomfray::fx::bursts::FINISH_EMBLEM.outlines(
            centre, 42.0f, progress[i], [&](std::span<const Vector> o) { outline(canvas, o, EMBLEM); });
    }
    std::vector<Vector> out;
    // Orbit: the paths of four marks over two seconds, the marks where they end.
    {
        const Vector centre{690.0f, 590.0f};
        for (std::uint32_t i = 0; i < 4; ++i) {
            std::vector<Vector> path;
            // The 41 samples at 0.05 s run from 0 to 2 s inclusive, so the path ends exactly where
            // the mark is drawn below.
            for (int k = 0; k <= 40; ++k) {
                path.push_back(gw::motion::orbit(9, i, 4, 0.05f * static_cast<float>(k), 0.1f).position);
            }
            polyline(canvas, placed(path, centre, 55.0f), false, GUIDE, 1.0f);
            const auto p = gw::motion::orbit(9, i, 4, 2.0f, 0.1f);
            // Position and size share the scale of 55; the extra factor of 4 enlarges the mark so
            // that its shape can be read at this scale.
            gw::shape::Mark::star(4, 0.4f).outline(centre + p.position * 55.0f, p.size * 55.0f * 4.0f,
                                                   p.angle, out);
            outline(canvas, out, MOTION);
        }
    }
    // Spiral: three marks over one period, outward.
    {
        const Vector centre{820.0f, 590.0f};
        for (std::uint32_t i = 0; i < 3; ++i) {
            std::vector<Vector> path;
            // Sampling stops at 0.96 of the 1.0 period, before the motion starts over, so the line
            // has no jump back to its beginning. The mark is taken at 0.5, partway along the path.
            for (int k = 0; k <= 48; ++k) {
                path.push_back(
                    gw::motion::spiral(4, i, 3, 0.02f * static_cast<float>(k), 1.0f, 0.6f, false).position);
            }
            polyline(canvas, placed(path, centre, 55.0f), false, GUIDE, 1.0f);
            const auto p = gw::motion::spiral(4, i, 3, 0.5f, 1.0f, 0.6f, false);
            gw::shape::Mark::diamond().outline(centre + p.position * 55.0f, p.size * 55.0f * 3.0f, p.angle,
                                               out);
            outline(canvas, out, MOTION);
        }
    }
    // Scatter: twelve twinkling marks, sized by their level.
    {
        const Vector centre{950.0f, 590.0f};
        for (std::uint32_t i = 0; i < 12; ++i) {
            const auto p = gw::motion::scatter(2, i, 0.7f);
            // The level stretches the mark from its own size at 0 to three times that at 1.
            gw::shape::Mark::rounded_square(0.4f).outline(
                centre + p.position * 55.0f, p.size * 55.0f * (1.0f + 2.0f * p.level), p.angle, out);
            outline(canvas, out, MOTION);
        }
    }
    // Swirl arms and two wind copies of a line.
    {
        const Vector centre{1080.0f, 590.0f};
        for (std::uint32_t i = 0; i < 3; ++i) {
            const auto arm = gw::motion::swirl(i, 3, 0.2f, 0.2f, 0.35f, 0.3f);
            polyline(canvas, placed(arm, centre, 55.0f), false, MOTION);
        }
        std::vector<Vector> line;
        for (int k = 0; k < 80; ++k) {
            line.push_back({1150.0f + 1.2f * static_cast<float>(k), 530.0f + 0.3f * static_cast<float>(k)});
        }
        for (int copy = 0; copy < 2; ++copy) {
            // The copies differ just in the phase, 0 and PI, which sets them half a turn apart
            // along the same line.
            gw::motion::wind(line, 8.0f, 2.0f, gw::PI * static_cast<float>(copy), out);
            polyline(canvas, out, false, MOTION);
        }
    }
    // Spark flights: twelve sparks thrown from one point over one second.
    {
        const Vector centre{1210.0f, 650.0f};
        for (std::uint32_t i = 0; i < 12; ++i) {
            std::vector<Vector> path;
            for (int k = 0; k <= 20; ++k) {
                // One seed, 21, serves the whole burst and the index i tells the sparks apart. The
                // 21 samples cover 0 to 1 s inclusive.
                path.push_back(gw::particles::spark_offset(21, i, 0.05f * static_cast<float>(k)));
            }
            polyline(canvas, placed(path, centre, 50.0f), false, MOTION, 1.0f);
        }
    }
}

} // namespace

// The clear follows the canvas size, but the rows sit at fixed pixel positions, around y = 80,
// 220, 390 and 590, and so rely on the 1280 by 720 size in the scene list.
void draw_geometry(Canvas &canvas) {
    canvas.clear_rect(0, 0, static_cast<float>(canvas.width()), static_cast<float>(canvas.height()), GROUND);
    stroke_profiles(canvas);
    marks_and_arcs(canvas);
    rings_rays_bolts(canvas);
    emblems_and_motion(canvas);
}

} // namespace fxgallery
