/*
 * Checks how a path becomes triangles: it is flattened into points grouped in contours, joins are
 * classified, and fill and stroke vertices are produced from them. Contours refer to ranges of one
 * shared point array, so point data is read through the contour's start and count. Convexity and
 * join flags are read after calculate_joins or an expand call, since flattening alone does not set
 * them. The expected vertex counts follow from the number of points, the caps and the joins. The
 * last cases feed non-finite, overflowing and very long input and require finite, bounded results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <pictor/path/path.hpp>

using namespace pictor;
using namespace pictor::path;
using namespace pictor::path::cache;
using pictor::geometry::Transform2D;
using pictor::renderer::Vertex;

namespace {

// tess bounds how far a flattened curve may stray and also sets how finely round caps and joins
// are cut. dist is the distance below which neighbouring points count as one; the cases with
// offsets of 0.001 rely on being well under it.
constexpr float tess = 0.25f;
constexpr float dist = 0.01f;

// Down, across, up, Close: counter-clockwise on screen.
Path rect_path(float x, float y, float w, float h) {
    Path path;
    path.rounded_rect({x, y}, {w, h}, 0.0f);
    return path;
}

Path star_path(float cx, float cy, float r) {
    Path path;
    for (int i = 0; i < 5; ++i) {
        // Each step is 4π/5, or 144 degrees, which skips one corner of the pentagon each time. The
        // edges therefore cross, and the outline goes round the centre twice. The first point is
        // straight up on screen, since y grows downwards.
        const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        const path::Point p{cx + r * static_cast<float>(std::cos(a)),
                            cy + r * static_cast<float>(std::sin(a))};
        i == 0 ? path.move_to(p) : path.line_to(p);
    }
    path.close();
    return path;
}

PathCache flatten(const Path &path, const Transform2D &t = {}) {
    return PathCache::new_3d(path.iter(), t, tess, dist);
}

// Returns a view into the cache's own array, so it dangles once that array is reallocated or the
// cache is gone. The type is spelled cache::Point because path::Point is visible here too.
std::span<const cache::Point> points_of(const PathCache &c, const Contour &contour) {
    return std::span<const cache::Point>(c.points).subspan(contour.start, contour.point_count());
}

// Looks at the generated vertices, not at the flattened points. A cache without contours or
// vertices passes, so it says nothing about whether any geometry was made.
bool all_finite(const PathCache &c) {
    for (const Contour &contour : c.contours) {
        for (const auto *list : {&contour.fill, &contour.stroke}) {
            for (const Vertex &v : *list) {
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.u) ||
                    !std::isfinite(v.v)) {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

TEST(PathCache, RectangleIsOneClosedConvexContour) {
    PathCache c = flatten(rect_path(10, 20, 30, 40));
    ASSERT_EQ(c.contours.size(), 1u);
    const Contour &contour = c.contours[0];
    EXPECT_TRUE(contour.closed);
    EXPECT_EQ(contour.point_count(), 4u);
    // The area is signed: 30 × 40 with a plus sign for this winding, and negative for the opposite
    // one. Several cases below use the sign to tell the direction of a contour.
    EXPECT_FLOAT_EQ(Contour::polygon_area(points_of(c, contour)), 1200.0f);
    EXPECT_EQ(c.bounds, (Bounds{10, 20, 40, 60}));
    // A right angle needs a miter of 1 / sin(45°) ≈ 1.41 half widths, under the limit of 2.4, so
    // no corner may be bevelled.
    c.calculate_joins(0.5f, LineJoin::Miter, 2.4f);
    for (const auto &p : points_of(c, c.contours[0])) {
        EXPECT_TRUE(p.flags & point_flags::LEFT);
        EXPECT_TRUE(p.flags & point_flags::CORNER);
        EXPECT_FALSE(p.flags & point_flags::BEVEL);
    }
    EXPECT_EQ(c.contours[0].convexity, Convexity::Convex);
}

TEST(PathCache, ClockwiseRectangleIsFilledReversedAndRestored) {
    Path path;
    path.move_to({0, 0});
    path.line_to({10, 0});
    path.line_to({10, 10});
    path.line_to({0, 10});
    path.close();
    PathCache c = flatten(path);
    EXPECT_LT(Contour::polygon_area(points_of(c, c.contours[0])), 0.0f);
    // Kept to show that the reversal inside expand_fill is undone. If the points stayed reversed,
    // a later stroke of the same cache would run the other way.
    const std::vector<cache::Point> before = c.points;
    c.expand_fill(1.0f, LineJoin::Miter, 2.4f);
    ASSERT_EQ(c.points.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(c.points[i].x, before[i].x);
        EXPECT_EQ(c.points[i].y, before[i].y);
    }
    // Expanded as the counter-clockwise rectangle: the fill polygon is inset by half the fringe.
    EXPECT_EQ(c.contours[0].fill.size(), 6u);
    float minx = 1e9f;
    for (const Vertex &v : c.contours[0].fill) {
        minx = std::min(minx, v.x);
    }
    // A fringe of 1 moves the left edge from 0 to 0.5. A value of -0.5 would mean the contour had
    // been expanded with the wrong orientation.
    EXPECT_FLOAT_EQ(minx, 0.5f);
}

TEST(PathCache, WindingMarksOrientContours) {
    Path path;
    path.move_to({0, 0});
    path.line_to({10, 0});
    path.line_to({10, 10});
    path.line_to({0, 10});
    // The mark belongs to the contour being built. These points run clockwise, so Solid must
    // reverse them, which turns the area from negative to positive.
    path.solid();
    path.close();
    PathCache solid = flatten(path);
    EXPECT_GT(Contour::polygon_area(points_of(solid, solid.contours[0])), 0.0f);
    EXPECT_EQ(solid.contours[0].solidity, Solidity::Solid);

    Path hole = rect_path(0, 0, 10, 10);
    // rect_path already has the solid winding, so here it is the hole mark that forces the
    // reversal.
    hole.hole();
    PathCache h = flatten(hole);
    EXPECT_LT(Contour::polygon_area(points_of(h, h.contours[0])), 0.0f);

    // A mark before any MoveTo changes nothing.
    Path early;
    early.hole();
    early.rounded_rect({0, 0}, {10, 10}, 0.0f);
    PathCache e = flatten(early);
    EXPECT_FALSE(e.contours[0].solidity.has_value());
    EXPECT_GT(Contour::polygon_area(points_of(e, e.contours[0])), 0.0f);
}

TEST(PathCache, RepeatedEndPointClosesAndTinyContoursVanish) {
    Path path;
    path.move_to({0, 0});
    path.line_to({10, 0});
    path.line_to({10, 10});
    // About 0.0014 from the start, below dist, so the point merges into the first one. That leaves
    // three points and closes the contour although close() was not called.
    path.line_to({0.001f, 0.001f});
    PathCache c = flatten(path);
    ASSERT_EQ(c.contours.size(), 1u);
    EXPECT_TRUE(c.contours[0].closed);
    EXPECT_EQ(c.contours[0].point_count(), 3u);

    Path tiny;
    tiny.move_to({5, 5});
    // Both points lie within dist and collapse into one. A single point has no segment, so the
    // contour is dropped altogether.
    tiny.line_to({5.001f, 5.0f});
    EXPECT_TRUE(flatten(tiny).contours.empty());
}

TEST(PathCache, StarIsConcaveDespiteTurningOneWay) {
    PathCache c = flatten(star_path(50, 50, 40));
    c.calculate_joins(0.5f, LineJoin::Miter, 2.4f);
    ASSERT_EQ(c.contours.size(), 1u);
    EXPECT_EQ(c.contours[0].convexity, Convexity::Concave);

    // A regular pentagon with the same corners is convex.
    Path pentagon;
    for (int i = 0; i < 5; ++i) {
        // The step is negative, which walks counter-clockwise on screen, the same winding as
        // rect_path. Each step goes to the neighbouring corner, so the outline goes round once.
        const double a = -std::numbers::pi / 2 - i * 2 * std::numbers::pi / 5;
        const path::Point p{50 + 40 * static_cast<float>(std::cos(a)),
                            50 + 40 * static_cast<float>(std::sin(a))};
        i == 0 ? pentagon.move_to(p) : pentagon.line_to(p);
    }
    pentagon.close();
    PathCache pc = flatten(pentagon);
    pc.calculate_joins(0.5f, LineJoin::Miter, 2.4f);
    EXPECT_EQ(pc.contours[0].convexity, Convexity::Convex);
}

TEST(PathCache, RectangleRecognisedOnlyWithoutRotation) {
    struct Case {
        Transform2D t;
        std::optional<geometry::Rect> want;
    };
    const float s = std::sin(0.3f), k = std::cos(0.3f);
    const Case cases[] = {
        {Transform2D{}, geometry::Rect{10, 20, 30, 40}},
        {Transform2D{2, 0, 0, 3, 5, -5}, geometry::Rect{25, 55, 60, 120}},
        {Transform2D{k, s, -s, k, 0, 0}, std::nullopt},
    };
    for (const Case &c : cases) {
        PathCache cache = flatten(rect_path(10, 20, 30, 40), c.t);
        // Without a fringe the fill vertices sit exactly on the points, so the rectangle can be
        // compared with plain equality.
        cache.expand_fill(0.0f, LineJoin::Miter, 2.4f);
        EXPECT_EQ(cache.path_fill_is_rect(), c.want);
    }
    // With a fringe the fill is inset by the fringe polygon and carries a strip: still one quad, but
    // two contours are never a rectangle.
    Path two = rect_path(0, 0, 10, 10);
    two.append(rect_path(20, 0, 10, 10));
    PathCache pair = flatten(two);
    pair.expand_fill(0.0f, LineJoin::Miter, 2.4f);
    EXPECT_FALSE(pair.path_fill_is_rect().has_value());
}

TEST(PathCache, FillExpansionOfConvexRectangle) {
    PathCache c = flatten(rect_path(0, 0, 10, 10));
    c.expand_fill(1.0f, LineJoin::Miter, 2.4f);
    const Contour &contour = c.contours[0];
    // A fan over n points has n - 2 triangles, here 2, stored as separate triples, which gives 6
    // vertices.
    EXPECT_EQ(contour.fill.size(), 6u);    // two fan triangles
    EXPECT_EQ(contour.stroke.size(), 10u); // two per point and the two closing copies
    // Convex: the fringe runs from half a pixel inside (u 0.5) to half a pixel outside (u 1).
    EXPECT_EQ(contour.stroke[0].u, 0.5f);
    EXPECT_EQ(contour.stroke[1].u, 1.0f);
    EXPECT_FLOAT_EQ(contour.stroke[0].x, 0.5f);
    EXPECT_FLOAT_EQ(contour.stroke[1].x, -0.5f);
    // The fringe strip ends by repeating its first two vertices. Without them the edge from the
    // last point back to the first would have no fringe.
    EXPECT_EQ(contour.stroke[8].x, contour.stroke[0].x);
    EXPECT_EQ(contour.stroke[9].y, contour.stroke[1].y);
    // The fan keeps the counter-clockwise sense on screen (y down): a negative cross product in
    // y-up terms.
    for (std::size_t i = 0; i < contour.fill.size(); i += 3) {
        const Vertex &a = contour.fill[i];
        const Vertex &b = contour.fill[i + 1];
        const Vertex &d = contour.fill[i + 2];
        // For the triangle (0, 0), (0, 10), (10, 10), before the inset, this is 0 × 10 - 10 × 10 =
        // -100. A flipped triangle would give a positive value.
        const float cross = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
        EXPECT_LT(cross, 0.0f);
    }

    // Without fringe: only the fan, at the points.
    c.expand_fill(0.0f, LineJoin::Miter, 2.4f);
    EXPECT_EQ(c.contours[0].fill.size(), 6u);
    EXPECT_TRUE(c.contours[0].stroke.empty());
    EXPECT_EQ(c.contours[0].fill[0].x, 0.0f);
}

TEST(PathCache, MiterLimitBevelsSharpCorners) {
    // A triangle with one corner of `angle` degrees at the apex (0, 0).
    auto apex_flags = [](double angle_deg) {
        // Dividing by 360 instead of 180 turns degrees into radians and halves the angle at once.
        // The miter length at the apex is 1 / sin(half): about 2.61 at 45 degrees, over the limit
        // of 2.4, and about 2.17 at 55 degrees, under it.
        const double half = angle_deg * std::numbers::pi / 360.0;
        Path path;
        path.move_to({0, 0});
        path.line_to({static_cast<float>(100 * std::sin(half)), static_cast<float>(100 * std::cos(half))});
        path.line_to({static_cast<float>(-100 * std::sin(half)), static_cast<float>(100 * std::cos(half))});
        path.close();
        PathCache c = PathCache::new_3d(path.iter(), {}, tess, dist);
        c.calculate_joins(0.5f, LineJoin::Miter, 2.4f);
        // The apex is the first point of the contour, so its index is the contour's start.
        return c.points[c.contours[0].start].flags;
    };
    EXPECT_TRUE(apex_flags(45.0) & point_flags::BEVEL);
    EXPECT_FALSE(apex_flags(55.0) & point_flags::BEVEL);

    // Points inside a flattened curve carry no CORNER and never BEVEL, whatever the join.
    Path circle;
    circle.ellipse({0, 0}, {50, 50});
    PathCache c = flatten(circle);
    // Bevel is requested on purpose: it would mark each corner, so any smooth point that is
    // wrongly treated as a corner shows up.
    c.calculate_joins(1.0f, LineJoin::Bevel, 2.4f);
    std::size_t corners = 0;
    for (const auto &p : points_of(c, c.contours[0])) {
        corners += (p.flags & point_flags::CORNER) ? 1 : 0;
        if (!(p.flags & point_flags::CORNER)) {
            EXPECT_FALSE(p.flags & point_flags::BEVEL);
        }
    }
    EXPECT_EQ(corners, 4u); // the four curve ends (the closing one merged into the start)
    EXPECT_EQ(c.contours[0].convexity, Convexity::Convex);
}

TEST(PathCache, StrokeVertexCountsPerCap) {
    struct Case {
        LineCap cap;
        float fringe;
        std::size_t vertices;
    };
    // ncap for half width 10 and tolerance 0.25 is 8: a round cap adds 2 × 8 + 2.
    const Case cases[] = {
        {LineCap::Butt, 0.0f, 8},
        {LineCap::Square, 0.0f, 8},
        {LineCap::Round, 0.0f, 36},
        {LineCap::Butt, 1.0f, 8},
    };
    for (const Case &c : cases) {
        Path line;
        line.move_to({0, 0});
        line.line_to({100, 0});
        PathCache cache = flatten(line);
        cache.expand_stroke(10.0f, c.fringe, c.cap, c.cap, LineJoin::Miter, 10.0f, tess);
        EXPECT_EQ(cache.contours[0].stroke.size(), c.vertices) << static_cast<int>(c.cap);
        if (c.fringe == 0.0f) {
            for (const Vertex &v : cache.contours[0].stroke) {
                // With no fringe there is no edge to fade, so both sides of the strip carry the
                // middle value of u.
                EXPECT_EQ(v.u, 0.5f);
            }
        }
    }

    // A huge width holds the round cap at 256 steps instead of exploding the strip.
    Path wide;
    wide.move_to({0, 0});
    wide.line_to({100, 0});
    PathCache huge = flatten(wide);
    huge.expand_stroke(1e7f, 0.0f, LineCap::Round, LineCap::Round, LineJoin::Round, 10.0f, tess);
    // Each cap has 2 × 256 + 2 = 514 vertices, and the line has two caps, 1028 in all.
    EXPECT_EQ(huge.contours[0].stroke.size(), 2u * (2u * max_round_segments + 2u));

    // Butt: the end cap sits on the end point; Square reaches a half width beyond it.
    Path line;
    line.move_to({0, 0});
    line.line_to({100, 0});
    PathCache butt = flatten(line);
    // The first width argument is half the stroke width, so the strip reaches 10 to each side of
    // the line.
    butt.expand_stroke(10.0f, 0.0f, LineCap::Butt, LineCap::Square, LineJoin::Miter, 10.0f, tess);
    const auto &s = butt.contours[0].stroke;
    EXPECT_FLOAT_EQ(s[0].x, 0.0f);
    EXPECT_FLOAT_EQ(s[0].y, -10.0f); // left normal of +x on screen is (0, −1)
    EXPECT_FLOAT_EQ(s[1].y, 10.0f);
    // The first four vertices are the start cap and the next four the end cap. The square end
    // reaches 100 + 10 = 110.
    EXPECT_FLOAT_EQ(s[4].x, 110.0f);
    EXPECT_EQ(s[0].v, 0.0f);
    EXPECT_EQ(s[2].v, 1.0f);
}

TEST(PathCache, StrokeVertexCountsPerJoin) {
    struct Case {
        LineJoin join;
        std::size_t vertices;
    };
    // A closed square, half width 10, no fringe. Miter: 2 per corner; bevel: 8 per corner (all turn
    // left); round: 2 + 2·4 + 2 per corner (a quarter turn of ncap 8). Plus the two closing copies.
    const Case cases[] = {{LineJoin::Miter, 10}, {LineJoin::Bevel, 34}, {LineJoin::Round, 50}};
    for (const Case &c : cases) {
        PathCache cache = flatten(rect_path(0, 0, 100, 100));
        cache.expand_stroke(10.0f, 0.0f, LineCap::Butt, LineCap::Butt, c.join, 10.0f, tess);
        EXPECT_EQ(cache.contours[0].stroke.size(), c.vertices) << static_cast<int>(c.join);
    }
    // An open polyline: start cap, one join, end cap.
    Path open;
    open.move_to({0, 0});
    open.line_to({100, 0});
    open.line_to({100, 100});
    PathCache cache = flatten(open);
    cache.expand_stroke(10.0f, 1.0f, LineCap::Butt, LineCap::Round, LineJoin::Miter, 10.0f, tess);
    // Start cap 4, miter join 2, round end cap 18, so 24. An open strip has no closing copies.
    EXPECT_EQ(cache.contours[0].stroke.size(), 4u + 2u + (2u + 2u * 8u));
}

TEST(PathCache, RoundedShapesFlattenWithinTolerance) {
    Path rr;
    rr.rounded_rect({0, 0}, {100, 50}, 10.0f);
    PathCache c = flatten(rr);
    ASSERT_EQ(c.contours.size(), 1u);
    EXPECT_TRUE(c.contours[0].closed);
    // Four arcs have eight end points between them, so more than 8 means the arcs really were
    // divided.
    EXPECT_GT(c.contours[0].point_count(), 8u);
    EXPECT_EQ(c.bounds, (Bounds{0, 0, 100, 50}));
    c.calculate_joins(0.5f, LineJoin::Miter, 2.4f);
    EXPECT_EQ(c.contours[0].convexity, Convexity::Convex);

    Path e;
    e.ellipse({0, 0}, {40, 20});
    PathCache ec = flatten(e);
    for (const auto &p : points_of(ec, ec.contours[0])) {
        // Just the flattened points are measured against the ellipse equation, not the chords
        // between them, so the slack of 0.02 says nothing about tess.
        EXPECT_NEAR((p.x / 40) * (p.x / 40) + (p.y / 20) * (p.y / 20), 1.0f, 0.02f);
    }
    // A finer tolerance gives more points.
    PathCache fine = PathCache::new_3d(e.iter(), {}, 0.01f, dist);
    EXPECT_GT(fine.contours[0].point_count(), ec.contours[0].point_count());
}

TEST(PathCache, TranslateMovesEverything) {
    PathCache c = flatten(star_path(0, 0, 10));
    c.expand_fill(1.0f, LineJoin::Miter, 2.4f);
    // A full copy with its own vectors, so moving c leaves these values alone. Both sides below do
    // the same float addition, which is why exact equality works.
    const PathCache before = c;
    c.translate(0, 0);
    EXPECT_EQ(c.contours[0].stroke, before.contours[0].stroke);
    c.translate(5, -3);
    EXPECT_EQ(c.bounds, (Bounds{before.bounds.minx + 5, before.bounds.miny - 3, before.bounds.maxx + 5,
                                before.bounds.maxy - 3}));
    for (std::size_t i = 0; i < c.contours[0].fill.size(); ++i) {
        EXPECT_EQ(c.contours[0].fill[i].x, before.contours[0].fill[i].x + 5);
        EXPECT_EQ(c.contours[0].fill[i].y, before.contours[0].fill[i].y - 3);
    }
    EXPECT_EQ(c.points[0].x, before.points[0].x + 5);
}

TEST(PathCache, TransformIntoMatchesFlatteningUnderTheTransform) {
    // Straight segments are used on purpose. Their points map one to one under a transform,
    // whereas the number of pieces of a curve may depend on the scale, and the two routes could
    // then differ in point count.
    Path path = star_path(20, 20, 10);
    path.append(rect_path(0, 0, 5, 5));
    const Transform2D t{2, 0.5f, -0.5f, 2, 30, 40};
    std::vector<Verb> verbs;
    for (PathIter it = path.iter(); auto v = it.next();) {
        verbs.push_back(*v);
    }
    const PathCache raw = PathCache::flattened(verbs, {}, tess, dist);
    // The flattened form keeps empty bounds, because they are worked out for the transformed
    // points in transform_into.
    EXPECT_EQ(raw.bounds, Bounds::empty());
    PathCache target = flatten(rect_path(0, 0, 1, 1)); // stale content to be replaced
    // Four contours are more than the two the path has, so leftovers would show in the size check
    // below.
    target.contours.resize(4);
    raw.transform_into(t, dist, target);
    const PathCache direct = flatten(path, t);
    ASSERT_EQ(target.contours.size(), direct.contours.size());
    ASSERT_EQ(target.points.size(), direct.points.size());
    for (std::size_t i = 0; i < direct.points.size(); ++i) {
        EXPECT_NEAR(target.points[i].x, direct.points[i].x, 1e-4f);
        EXPECT_NEAR(target.points[i].y, direct.points[i].y, 1e-4f);
    }
    EXPECT_NEAR(target.bounds.maxx, direct.bounds.maxx, 1e-4f);
    // Convexity stays unknown until joins are calculated on the target.
    EXPECT_EQ(target.contours[1].convexity, Convexity::Unknown);
}

// Triangle strips alternate their winding with each position. The repeated vertices form triangles
// without area that join two strips unseen, and a strip must start on an even position of the run
// or its triangles would face the other way.
TEST(PathCache, StripsJoinWithParityPreservingBridges) {
    using canvas::path::extend_strip;
    const std::vector<Vertex> a{{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    const std::vector<Vertex> b{{5, 5, 0, 0}, {6, 5, 0, 0}};
    std::vector<Vertex> list{{9, 9, 0, 0}}; // a vertex before the run start
    // The run starts at index 1 and is still empty, so there is nothing to bridge and just the
    // three vertices are added.
    extend_strip(list, 1, a);
    EXPECT_EQ(list.size(), 4u);
    extend_strip(list, 1, b);
    // Odd run length 3: last, first, first again, then b.
    ASSERT_EQ(list.size(), 4u + 3u + 2u);
    EXPECT_EQ(list[4], a[2]);
    EXPECT_EQ(list[5], b[0]);
    EXPECT_EQ(list[6], b[0]);
    EXPECT_EQ((list.size() - 2 - 1) % 2, 0u); // b starts on an even position of the run
    extend_strip(list, 1, b);
    // Even run length 8: no extra copy.
    EXPECT_EQ(list.size(), 9u + 2u + 2u);
    // An empty strip must add nothing, not even a bridge, since there is no first vertex to
    // repeat.
    extend_strip(list, 1, std::span<const Vertex>{});
    EXPECT_EQ(list.size(), 13u);
}

TEST(PathCache, DegenerateInputNeverYieldsNaN) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    Path bad;
    bad.move_to({nan, 0});
    bad.line_to({10, 10});
    bad.line_to({inf, 5});
    bad.line_to({10, 10}); // zero-length segment
    bad.bezier_to({nan, nan}, {3, 4}, {20, 0});
    bad.line_to({-inf, -inf});
    bad.close();
    bad.move_to({1e30f, 1e30f});
    bad.line_to({-1e30f, 1e30f});
    bad.line_to({0, -1e30f});
    bad.ellipse({0, 0}, {inf, 5});
    bad.rounded_rect({0, 0}, {nan, 10}, 3.0f);

    // Each transform breaks something different: 1e20 × 1e30 is beyond the float range of about
    // 3.4e38, NaN spreads into x, and the zero matrix puts all points in one place.
    const Transform2D transforms[] = {Transform2D{}, Transform2D{1e20f, 0, 0, 1e20f, 0, 0},
                                      Transform2D{nan, 0, 0, 1, 0, 0}, Transform2D{0, 0, 0, 0, 0, 0}};
    for (const Transform2D &t : transforms) {
        PathCache c = flatten(bad, t);
        for (const auto &p : c.points) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        }
        c.expand_fill(1.0f, LineJoin::Miter, 2.4f);
        EXPECT_TRUE(all_finite(c));
        // The same cache is stroked again for each width and join, so one bad width must not leave
        // anything behind that spoils the next. The size bound guards against a width that drives
        // the number of round steps out of hand.
        for (const float w : {0.0f, 1.0f, 1e9f, 1e30f, inf, nan}) {
            for (const LineJoin join : {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel}) {
                c.expand_stroke(w, 1.0f, LineCap::Round, LineCap::Square, join, 10.0f, tess);
                EXPECT_TRUE(all_finite(c)) << w;
                for (const Contour &contour : c.contours) {
                    EXPECT_LT(contour.stroke.size(), 100000u);
                }
            }
        }
    }
}

TEST(PathCache, HugePathsStayBounded) {
    // 20 000 segments, and a curve that never meets the tolerance (all controls equal).
    Path big;
    big.move_to({0, 0});
    for (int i = 0; i < 20000; ++i) {
        // Points run along rows of 1000, and each new row jumps back from x = 999 to 0. The first
        // one equals the starting point, a segment of zero length.
        big.line_to({static_cast<float>(i % 1000), static_cast<float>(i / 1000)});
    }
    big.bezier_to({5, 5}, {5, 5}, {5, 5});
    PathCache c = flatten(big);
    // At most one point for the move, 20000 for the lines and one for the curve's end, so the
    // degenerate curve must not add pieces.
    EXPECT_LE(c.points.size(), 20002u);
    c.expand_fill(1.0f, LineJoin::Miter, 2.4f);
    c.expand_stroke(2.0f, 1.0f, LineCap::Butt, LineCap::Butt, LineJoin::Round, 10.0f, tess);
    EXPECT_TRUE(all_finite(c));

    // A curve is cut into at most 2^11 pieces however small the tolerance.
    Path curve;
    curve.move_to({0, 0});
    curve.bezier_to({0, 1000}, {1000, 1000}, {1000, 0});
    PathCache fine = PathCache::new_3d(curve.iter(), {}, 0.0f, 0.0f);
    // With a tolerance of 0 the depth limit is what stops the division: 2048 pieces have 2049 end
    // points.
    EXPECT_LE(fine.points.size(), 2049u);
}
