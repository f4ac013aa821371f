// The expansions written straight into a frame's vertex list give exactly what the per-contour lists,
// copied and joined as the canvas joins them, give; the packed-verb walk stops where the iterator stops.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include <pictor/path/path.hpp>

using namespace pictor;
using namespace pictor::path;
using namespace pictor::path::cache;
using pictor::geometry::Transform2D;
using pictor::renderer::Vertex;

namespace {

// Both sides of a comparison flatten with these same tolerances; with different ones their points
// could differ before any expansion ran. tess also goes to the stroke expansions.
constexpr float tess = 0.25f;
constexpr float dist = 0.01f;

// Vertices compared by their bit patterns, so that a sign of zero or a NaN counts.
bool same_bits(std::span<const Vertex> a, std::span<const Vertex> b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (const auto &[p, q] :
             {std::pair{a[i].x, b[i].x}, std::pair{a[i].y, b[i].y}, std::pair{a[i].z, b[i].z},
              std::pair{a[i].u, b[i].u}, std::pair{a[i].v, b[i].v}}) {
            // With ==, 0.0f and -0.0f would pass as equal although their bits are 0x00000000 and
            // 0x80000000, and a NaN would fail against an identical NaN.
            if (std::bit_cast<std::uint32_t>(p) != std::bit_cast<std::uint32_t>(q)) {
                return false;
            }
        }
    }
    return true;
}

// name only labels failures. transform is not applied to path here; a test passes it to the
// flattening, or leaves it out and gets the untransformed shape.
struct Shape {
    std::string name;
    Path path;
    Transform2D transform;
};

// Convex, concave, clockwise, with holes, open, tiny and degenerate shapes.
std::vector<Shape> shapes() {
    // The order matters: other tests take shapes()[1], the star, shapes()[2], its transformed
    // form, and shapes()[4], the holes and a speck, by index. Inserting a shape before those
    // changes what they test.
    std::vector<Shape> out;
    {
        Path p;
        p.rounded_rect({10, 10}, {40, 20}, 0);
        out.push_back({"rectangle", p, {}});
    }
    {
        Path p;
        for (int k = 0; k < 14; ++k) {
            // The step is a fourteenth of a full turn, 6.2831853 / 14, and the radius alternates
            // between 30 and 12, which gives seven tips with seven concave corners between them.
            const float a = 0.4487989f * static_cast<float>(k);
            const float r = k % 2 == 0 ? 30.0f : 12.0f;
            const path::Point q{50 + r * std::cos(a), 50 + r * std::sin(a)};
            k == 0 ? p.move_to(q) : p.line_to(q);
        }
        p.close();
        out.push_back({"star", p, {}});
        out.push_back({"star rotated and scaled", p, {1.5f, 0.4f, -0.3f, 0.9f, 20, 5}});
    }
    {
        Path p; // clockwise on screen: negative area, so a fringed fill runs reversed
        p.move_to({0, 0});
        p.line_to({40, 0});
        // This point lies inside the box of the others and makes a notch, so the contour is
        // concave as well as reversed.
        p.line_to({20, 10});
        p.line_to({40, 30});
        p.line_to({0, 30});
        p.close();
        p.ellipse({300, 300}, {3, 2});
        out.push_back({"clockwise with an ellipse", p, {}});
    }
    {
        Path p;
        p.rounded_rect({0, 0}, {60, 60}, 10);
        p.solid();
        p.ellipse({30, 30}, {10, 8});
        p.hole();
        p.move_to({100, 100});
        // About 0.001 long, a tenth of dist, so the two ends of this open contour nearly coincide.
        p.line_to({100.001f, 100});
        out.push_back({"holes and a speck", p, {}});
    }
    {
        Path p;
        p.move_to({0, 0});
        p.bezier_to({50, -40}, {90, 80}, {120, 10});
        p.line_to({121, 10});
        p.quad_to({160, 60}, {90, 90});
        out.push_back({"open curves", p, {}});
    }
    {
        Path p;
        p.move_to({5, 5});
        p.move_to({6, 6});
        // The line ends where it starts and the first move has no line at all, so the expansions
        // meet contours without any length or area.
        p.line_to({6, 6});
        out.push_back({"degenerate", p, {}});
    }
    return out;
}

// What the canvas did before: each contour's lists, fills copied, strips joined from where they begin.
std::vector<Vertex> copied_fill(PathCache &cache, float fringe, std::size_t &strips) {
    // Expanding fills each contour's own fill and stroke lists inside the cache, so the caller's
    // cache is changed and can be compared with the direct one afterwards.
    cache.expand_fill(fringe, LineJoin::Miter, 2.4f);
    std::vector<Vertex> out{Vertex{1, 2, 3, 4}}; // something already in the frame
    for (const Contour &contour : cache.contours) {
        out.insert(out.end(), contour.fill.begin(), contour.fill.end());
    }
    // Taken after the last fill and before the first strip: this index separates the two kinds of
    // vertices, and append_fill has to return the same one. The vertex already in the frame
    // counts, so it is at least 1.
    strips = out.size();
    for (const Contour &contour : cache.contours) {
        canvas::path::extend_strip(out, strips, contour.stroke);
    }
    return out;
}

} // namespace

TEST(DirectExpansion, FillsMatchTheCopiedContourLists) {
    // One scratch buffer serves all shapes and fringes, so whatever an earlier call left in it
    // must not reach a later result.
    std::vector<cache::Point> scratch;
    for (const Shape &shape : shapes()) {
        for (const float fringe : {1.0f, 0.5f, 0.0f}) {
            PathCache listed = PathCache::new_3d(shape.path.iter(), shape.transform, tess, dist);
            // Copied before either side expands, because expansion writes convexity and bevel
            // marks into the contours. Both sides thus start from the same unmarked flattening.
            PathCache direct = listed;
            std::size_t want_strips = 0;
            const std::vector<Vertex> want = copied_fill(listed, fringe, want_strips);
            // The same first vertex as in copied_fill, so that an expansion which assumes an empty
            // list would give a wrong strip index or overwrite it.
            std::vector<Vertex> got{Vertex{1, 2, 3, 4}};
            const std::size_t strips = direct.append_fill(got, scratch, fringe, LineJoin::Miter, 2.4f);
            const std::string what = shape.name + " fringe " + std::to_string(fringe);
            EXPECT_EQ(strips, want_strips) << what;
            EXPECT_TRUE(same_bits(got, want)) << what << ": " << got.size() << " vs " << want.size();
            ASSERT_EQ(direct.contours.size(), listed.contours.size()) << what;
            for (std::size_t i = 0; i < direct.contours.size(); ++i) {
                EXPECT_EQ(direct.contours[i].convexity, listed.contours[i].convexity) << what;
                EXPECT_EQ(direct.contours[i].bevel, listed.contours[i].bevel) << what;
                // The direct route writes only to the frame's list; the contours' own lists stay
                // empty, which is the copy it saves.
                EXPECT_TRUE(direct.contours[i].fill.empty() && direct.contours[i].stroke.empty()) << what;
            }
            // The points keep their order, positions, directions and lengths.
            ASSERT_EQ(direct.points.size(), listed.points.size());
            for (std::size_t i = 0; i < direct.points.size(); ++i) {
                const cache::Point &a = direct.points[i];
                const cache::Point &b = listed.points[i];
                EXPECT_TRUE(a.x == b.x && a.y == b.y && a.dx == b.dx && a.dy == b.dy && a.len == b.len)
                    << what << " point " << i;
            }
        }
    }
}

TEST(DirectExpansion, StrokesMatchTheJoinedContourStrips) {
    const LineCap caps[] = {LineCap::Butt, LineCap::Round, LineCap::Square};
    const LineJoin joins[] = {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel};
    for (const Shape &shape : shapes()) {
        for (const LineCap cap : caps) {
            for (const LineJoin join : joins) {
                for (const float fringe : {1.0f, 0.0f}) {
                    PathCache listed = PathCache::new_3d(shape.path.iter(), shape.transform, tess, dist);
                    PathCache direct = listed;
                    // The end cap is the entry of caps at the start cap's number plus one, modulo
                    // 3, so a start cap numbered 2 wraps to caps[0]. Mixed ends show whether the
                    // start and end caps are swapped.
                    listed.expand_stroke(4.0f, fringe, cap, caps[(static_cast<int>(cap) + 1) % 3], join, 3.0f,
                                         tess);
                    // Three vertices are already in the frame, which is why extend_strip is given
                    // 3 as the start of the strip. append_stroke gets no such index and has to
                    // work from the size of got when it is called.
                    std::vector<Vertex> want{Vertex{1, 2, 3, 4}, Vertex{5, 6, 7, 8}, Vertex{9, 9, 9, 9}};
                    std::vector<Vertex> got = want;
                    for (const Contour &contour : listed.contours) {
                        canvas::path::extend_strip(want, 3, contour.stroke);
                    }
                    direct.append_stroke(got, 4.0f, fringe, cap, caps[(static_cast<int>(cap) + 1) % 3], join,
                                         3.0f, tess);
                    EXPECT_TRUE(same_bits(got, want))
                        << shape.name << " cap " << static_cast<int>(cap) << " join "
                        << static_cast<int>(join) << " fringe " << fringe << ": " << got.size() << " vs "
                        << want.size();
                }
            }
        }
    }
}

TEST(DirectExpansion, DashedIntoAStaleTargetMatchesAFreshCopy) {
    const Shape shape = shapes()[4];
    const PathCache cache = PathCache::new_3d(shape.path.iter(), {}, tess, dist);
    PathCache target = PathCache::new_3d(shapes()[1].path.iter(), {}, tess, dist);
    // Gives the target old points, contours and filled vertex lists from another shape, so
    // anything that dashed_into fails to replace shows up in the checks below.
    target.expand_fill(1.0f, LineJoin::Miter, 2.4f);
    // An odd count is repeated to make dashes and gaps alternate: 7 on, 3 off, 2 on, 7 off, 3 on,
    // 2 off, a period of 24. Offset 1.5 starts with 5.5 of the first dash left.
    const std::vector<float> lengths{7, 3, 2};
    const auto fresh = cache.dashed(lengths, 1.5f, 1.0f);
    ASSERT_TRUE(fresh.has_value());
    ASSERT_TRUE(cache.dashed_into(lengths, 1.5f, 1.0f, target));
    ASSERT_EQ(target.contours.size(), fresh->contours.size());
    // The source path has three contours, so more than three means that the outlines were really
    // cut into dashes.
    ASSERT_GT(target.contours.size(), 3u);
    for (std::size_t i = 0; i < target.contours.size(); ++i) {
        EXPECT_EQ(target.contours[i].start, fresh->contours[i].start);
        EXPECT_EQ(target.contours[i].end, fresh->contours[i].end);
        EXPECT_FALSE(target.contours[i].closed);
        EXPECT_TRUE(target.contours[i].fill.empty());
    }
    ASSERT_EQ(target.points.size(), fresh->points.size());
    for (std::size_t i = 0; i < target.points.size(); ++i) {
        EXPECT_TRUE(target.points[i].x == fresh->points[i].x && target.points[i].y == fresh->points[i].y &&
                    target.points[i].len == fresh->points[i].len &&
                    target.points[i].flags == fresh->points[i].flags);
    }
    EXPECT_EQ(target.bounds, fresh->bounds);
    // No pattern: refused, as dashed refuses.
    EXPECT_FALSE(cache.dashed_into(std::vector<float>{0, 0}, 0, 1, target));
    EXPECT_FALSE(cache.dashed(std::vector<float>{0, 0}, 0, 1).has_value());
}

TEST(PathIterWalk, StopsWhereNextStops) {
    // These verbs use 1 + 1 + 3 + 1 = 6 points, exactly the size of coords; Solid, Close and Hole
    // use none.
    const std::vector<PackedVerb> verbs{PackedVerb::MoveTo,   PackedVerb::LineTo, PackedVerb::Solid,
                                        PackedVerb::BezierTo, PackedVerb::Close,  PackedVerb::Hole,
                                        PackedVerb::LineTo};
    const std::vector<path::Point> coords{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}};
    // Every truncation of the coordinates, including one inside the curve's three points.
    for (std::size_t n = 0; n <= coords.size(); ++n) {
        // With n = 3 the move and the line take two points and leave one of the curve's three;
        // with n = 5 the curve is complete but the last line has no point. Both ways of reading
        // have to end at the same verb.
        const std::span<const path::Point> some(coords.data(), n);
        std::vector<Verb> by_next;
        for (PathIter it(verbs, some); auto v = it.next();) {
            by_next.push_back(*v);
        }
        std::vector<Verb> by_walk;
        // walk passes three points for every kind of verb. Only the curve uses all of them, so the
        // other cases must not read b or c.
        PathIter(verbs, some).walk([&](PackedVerb kind, path::Point a, path::Point b, path::Point c) {
            switch (kind) {
            case PackedVerb::MoveTo:
                by_walk.push_back(verb::MoveTo{a});
                break;
            case PackedVerb::LineTo:
                by_walk.push_back(verb::LineTo{a});
                break;
            case PackedVerb::BezierTo:
                by_walk.push_back(verb::BezierTo{a, b, c});
                break;
            case PackedVerb::Solid:
                by_walk.push_back(verb::Solid{});
                break;
            case PackedVerb::Hole:
                by_walk.push_back(verb::Hole{});
                break;
            case PackedVerb::Close:
                by_walk.push_back(verb::Close{});
                break;
            }
        });
        EXPECT_EQ(by_walk, by_next) << n << " coordinates";
    }
    // A flattening through the walk equals one through the unpacked verbs.
    Path path;
    path.move_to({0, 0});
    path.bezier_to({10, -20}, {30, 40}, {50, 0});
    path.line_to({60, 10});
    path.close();
    // The hole mark comes after close and still applies to the contour just finished, as the
    // solidity check at the end shows.
    path.hole();
    std::vector<Verb> unpacked;
    for (PathIter it = path.iter(); auto v = it.next();) {
        unpacked.push_back(*v);
    }
    const PathCache walked = PathCache::new_3d(path.iter(), {}, tess, dist);
    const PathCache listed = PathCache::new_3d(unpacked, {}, tess, dist);
    ASSERT_EQ(walked.points.size(), listed.points.size());
    for (std::size_t i = 0; i < walked.points.size(); ++i) {
        EXPECT_TRUE(walked.points[i].x == listed.points[i].x && walked.points[i].y == listed.points[i].y &&
                    walked.points[i].flags == listed.points[i].flags);
    }
    ASSERT_EQ(walked.contours.size(), 1u);
    EXPECT_EQ(walked.contours[0].solidity, Solidity::Hole);
    EXPECT_TRUE(walked.contours[0].closed);
}

TEST(DirectExpansion, OverlappingContoursMatchToo) {
    // Contours sharing points (never made by flattening): the reversal must behave as the in-place one.
    Path path;
    path.move_to({0, 0});
    path.line_to({40, 0});
    path.line_to({20, 10});
    path.line_to({40, 30});
    path.line_to({0, 30});
    path.close();
    PathCache listed = PathCache::new_3d(path.iter(), {}, tess, dist);
    ASSERT_EQ(listed.contours.size(), 1u);
    Contour again = listed.contours[0];
    // The second contour covers the same points except the first, so reversing one contour's range
    // also changes what the other reads. The order in which contours are handled then affects the
    // result.
    again.start += 1;
    listed.contours.push_back(again);
    // Copied after the extra contour is added, since both sides need the overlap, and before
    // copied_fill expands listed.
    PathCache direct = listed;
    std::size_t want_strips = 0;
    const std::vector<Vertex> want = copied_fill(listed, 1.0f, want_strips);
    std::vector<Vertex> got{Vertex{1, 2, 3, 4}};
    std::vector<cache::Point> scratch;
    EXPECT_EQ(direct.append_fill(got, scratch, 1.0f, LineJoin::Miter, 2.4f), want_strips);
    EXPECT_TRUE(same_bits(got, want)) << got.size() << " vs " << want.size();
}

namespace {

// One expansion of a kept cache, as the canvas asks for them.
struct Draw {
    bool fill;
    float width; // the fringe of a fill, the half width of a stroke
    LineJoin join;
};

// Starts from an empty list, so strips begin right after the fills or at 0 for a stroke. The miter
// limits and caps are fixed here; a change in output for one cache can then come only from the
// Draw or from the cache itself.
std::vector<Vertex> expanded(PathCache &cache, const Draw &draw, std::vector<cache::Point> &scratch) {
    std::vector<Vertex> out;
    if (draw.fill) {
        cache.append_fill(out, scratch, draw.width, draw.join, 2.4f);
    } else {
        cache.append_stroke(out, draw.width, 1.0f, LineCap::Round, LineCap::Butt, draw.join, 3.0f, tess);
    }
    return out;
}

// The kept cache's expansion and contour marks against those of a fresh copy of the flattening.
void expect_as_fresh(PathCache &kept, const PathCache &fresh_source, const Draw &draw,
                     const std::string &what) {
    std::vector<cache::Point> scratch;
    std::vector<cache::Point> fresh_scratch;
    // A new copy for each call, so the reference side never carries anything kept from an earlier
    // draw. kept is passed by reference and does carry it: each call adds to the history that the
    // next one has to survive.
    PathCache fresh = fresh_source;
    const std::vector<Vertex> want = expanded(fresh, draw, fresh_scratch);
    const std::vector<Vertex> got = expanded(kept, draw, scratch);
    EXPECT_TRUE(same_bits(got, want)) << what << ": " << got.size() << " vs " << want.size();
    ASSERT_EQ(kept.contours.size(), fresh.contours.size()) << what;
    for (std::size_t i = 0; i < kept.contours.size(); ++i) {
        EXPECT_EQ(kept.contours[i].convexity, fresh.contours[i].convexity) << what;
        EXPECT_EQ(kept.contours[i].bevel, fresh.contours[i].bevel) << what;
    }
}

} // namespace

TEST(DirectExpansion, KeptCachesDrawnAgainMatchFreshOnes) {
    // Repeats, so that what is kept gets reused, between changes of kind and settings that must not reuse it.
    const Draw draws[] = {
        {true, 1.0f, LineJoin::Miter},  {true, 1.0f, LineJoin::Miter},  {true, 1.0f, LineJoin::Miter},
        {false, 2.0f, LineJoin::Round}, {true, 1.0f, LineJoin::Miter},  {false, 2.0f, LineJoin::Round},
        {false, 2.0f, LineJoin::Round}, {true, 0.5f, LineJoin::Miter},  {true, 1.0f, LineJoin::Miter},
        {true, 0.0f, LineJoin::Miter},  {false, 9.0f, LineJoin::Miter}, {true, 1.0f, LineJoin::Bevel},
        {true, 1.0f, LineJoin::Miter},  {false, 9.0f, LineJoin::Miter}, {true, 1.0f, LineJoin::Miter},
    };
    for (const Shape &shape : shapes()) {
        const PathCache source = PathCache::new_3d(shape.path.iter(), shape.transform, tess, dist);
        // Made once per shape, outside the inner loop, so that all the draws go through the same
        // cache. Created inside it, the cache would be fresh each time and reuse would go
        // untested.
        PathCache kept = source;
        for (std::size_t i = 0; i < std::size(draws); ++i) {
            expect_as_fresh(kept, source, draws[i], shape.name + " draw " + std::to_string(i));
        }
    }
}

TEST(DirectExpansion, ACacheChangedAfterDrawingIsDrawnAsItNowIs) {
    const Draw fill{true, 1.0f, LineJoin::Miter};
    const Draw stroke{false, 2.0f, LineJoin::Round};
    std::vector<cache::Point> scratch;
    // The vertices are thrown away; what counts is what the cache keeps. Alternating fill and
    // stroke three times gives both kinds repeats, so later checks start from a cache with
    // something to reuse.
    auto draw_often = [&](PathCache &cache) {
        for (int i = 0; i < 3; ++i) {
            expanded(cache, fill, scratch);
            expanded(cache, stroke, scratch);
        }
    };
    for (const Shape &shape : shapes()) {
        const PathCache source = PathCache::new_3d(shape.path.iter(), shape.transform, tess, dist);
        // Moved.
        PathCache moved = source;
        draw_often(moved);
        // The cache now holds both moved points and whatever was kept from the draws. The
        // reference is moved without having been drawn, so a result kept from the old position
        // would differ by (5, -3).
        moved.translate(5.0f, -3.0f);
        PathCache fresh_moved = source;
        fresh_moved.translate(5.0f, -3.0f);
        expect_as_fresh(moved, fresh_moved, fill, shape.name + " moved");
        expect_as_fresh(moved, fresh_moved, stroke, shape.name + " moved");
        // Another path transformed or dashed into it.
        const PathCache other = PathCache::new_3d(shapes()[2].path.iter(), {}, tess, dist);
        PathCache target = source;
        draw_often(target);
        // A plain shift by (3, 4). The target's old contents belong to another shape and must go;
        // fresh_target, which starts empty, shows the wanted result.
        other.transform_into({1, 0, 0, 1, 3, 4}, dist, target);
        PathCache fresh_target;
        other.transform_into({1, 0, 0, 1, 3, 4}, dist, fresh_target);
        expect_as_fresh(target, fresh_target, fill, shape.name + " transformed into");
        // Drawn again, so that the dashing below also replaces a cache with newly kept results and
        // not one just rewritten.
        draw_often(target);
        ASSERT_TRUE(other.dashed_into(std::vector<float>{7, 3}, 0.0f, 1.0f, target));
        // Dereferencing is valid because dashed_into has just accepted the same pattern on the
        // same source.
        expect_as_fresh(target, *other.dashed(std::vector<float>{7, 3}, 0.0f, 1.0f), stroke,
                        shape.name + " dashed into");
        // Changed in place by hand, then told so.
        PathCache edited = source;
        draw_often(edited);
        // front on an empty vector is undefined, and the degenerate shape may leave no points.
        if (!edited.points.empty()) {
            edited.points.front().x += 1.0f;
            // Writing to points directly gives the cache no sign that it changed, so whoever does
            // it has to call this before the next draw. The reference below needs no such call, as
            // it was never drawn.
            edited.forget_kept();
            PathCache fresh_edited = source;
            fresh_edited.points.front().x += 1.0f;
            expect_as_fresh(edited, fresh_edited, fill, shape.name + " edited");
        }
    }
    // A path built on after drawing: its flattening and all kept with it go.
    Path path = shapes()[2].path;
    // Path::cache hands out a cache held by the path, so equal arguments let these draws build up
    // kept results inside path itself.
    for (int i = 0; i < 3; ++i) {
        expanded(path.cache({}, tess, dist), fill, scratch);
    }
    // Changes the path after its cache was used with the same transform and tolerances. Comparing
    // those arguments alone would return the old star without the new line.
    path.line_to({-30, 50});
    const PathCache fresh = PathCache::new_3d(path.iter(), {}, tess, dist);
    expect_as_fresh(path.cache({}, tess, dist), fresh, fill, "built on");
}
