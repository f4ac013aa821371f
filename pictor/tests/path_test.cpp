/*
 * Builds small paths through the builder calls and compares the packed verbs, the coordinates and
 * the last position with values worked out by hand. Verbs and coordinates are separate lists, so a
 * test reads a coordinate by counting the points the earlier verbs used: one for a move or line,
 * three for a cubic. The cache test goes further and flattens a path under a transform to see when
 * the stored result is reused. Each test starts from its own fresh path, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <pictor/path/path.hpp>

using namespace pictor::path;
using pictor::geometry::Transform2D;

namespace {

// Drains a fresh iterator into a vector, so that tests can index verbs along with their points
// instead of counting coordinates by hand.
std::vector<Verb> verbs_of(const Path &path) {
    std::vector<Verb> out;
    PathIter it = path.iter();
    while (auto v = it.next()) {
        out.push_back(*v);
    }
    return out;
}

} // namespace

TEST(Path, RoundedRectBelowTenthOfAPixelIsAPlainRectangle) {
    Path path;
    path.rounded_rect({1, 2}, {10, 20}, 0.05f);
    const std::vector<PackedVerb> want{PackedVerb::MoveTo, PackedVerb::LineTo, PackedVerb::LineTo,
                                       PackedVerb::LineTo, PackedVerb::Close};
    EXPECT_EQ(std::vector<PackedVerb>(path.verbs().begin(), path.verbs().end()), want);
    const std::vector<Point> points{{1, 2}, {1, 22}, {11, 22}, {11, 2}};
    EXPECT_EQ(std::vector<Point>(path.coords().begin(), path.coords().end()), points);
    // Close adds no point and leaves the last position on the final corner, not back at the start.
    EXPECT_EQ(path.last_pos(), (Point{11, 2}));
}

TEST(Path, RoundedRectRadiiPerAxisFollowTheSizeSign) {
    struct Case {
        float w;
        float rx;
    };
    // Half of width 6 is 3, which caps the radius of 10 on x, while y keeps 10 because half of 100
    // is larger. A width of -6 gives -3, so the corner still bends into the shape.
    for (const Case c : {Case{6, 3}, Case{-6, -3}}) {
        Path path;
        path.rounded_rect({0, 0}, {c.w, 100}, 10.0f);
        ASSERT_EQ(path.verbs().size(), 10u);
        // One move, four lines and four cubics of three points each: 1 + 4 + 12 = 17.
        ASSERT_EQ(path.coords().size(), 17u);
        const auto coords = path.coords();
        EXPECT_EQ(coords[0], (Point{0, 10}));     // MoveTo (x, y + ry)
        EXPECT_EQ(coords[1], (Point{0, 90}));     // LineTo (x, Y − ry)
        EXPECT_EQ(coords[4], (Point{c.rx, 100})); // end of the first corner (x + rx, Y)
        EXPECT_EQ(coords[5], (Point{c.w - c.rx, 100}));
        EXPECT_FLOAT_EQ(coords[3][0], c.rx * 0.44771522f); // control (x + rx·k, Y)
        EXPECT_EQ(path.last_pos(), (Point{0, 10}));
    }
    Path nan_radius;
    nan_radius.rounded_rect({0, 0}, {6, 100}, std::nanf(""));
    EXPECT_EQ(nan_radius.coords()[0], (Point{0, 50})); // NaN radius takes the halves
}

TEST(Path, EllipseEndsOnItsStart) {
    Path path;
    path.ellipse({5, 5}, {4, 2});
    EXPECT_EQ(path.verbs().size(), 6u);
    ASSERT_EQ(path.coords().size(), 13u);
    EXPECT_EQ(path.coords().front(), path.coords().back());
    EXPECT_EQ(path.coords().front(), (Point{1, 5}));
    EXPECT_EQ(path.last_pos(), (Point{1, 5}));
    // The first control point lies at larger y than the start, so the outline leaves (1, 5)
    // towards y 7.
    EXPECT_FLOAT_EQ(path.coords()[1][1], 5 + 2 * 0.5522848f);
}

TEST(Path, QuadToBecomesACubic) {
    Path path;
    path.move_to({3, 3});
    path.quad_to({6, 9}, {9, 3});
    const auto verbs = verbs_of(path);
    ASSERT_EQ(verbs.size(), 2u);
    const auto *curve = std::get_if<verb::BezierTo>(&verbs[1]);
    ASSERT_NE(curve, nullptr);
    // Each control point lies two thirds of the way from its end point to the quadratic's control:
    // from (3, 3) and from (9, 3) towards (6, 9), which gives (5, 7) and (7, 7).
    EXPECT_FLOAT_EQ(curve->c1[0], 3 + 3 * 0.6666667f);
    EXPECT_FLOAT_EQ(curve->c1[1], 3 + 6 * 0.6666667f);
    EXPECT_FLOAT_EQ(curve->c2[0], 9 - 3 * 0.6666667f);
    EXPECT_FLOAT_EQ(curve->c2[1], 3 + 6 * 0.6666667f);
    EXPECT_EQ(curve->p, (Point{9, 3}));

    Path from_origin;
    // With no move_to the curve starts from (0, 0), and the first stored point is already a
    // control point: two thirds of (3, 0).
    from_origin.quad_to({3, 0}, {3, 3});
    EXPECT_EQ(from_origin.coords()[0], (Point{2, 0}));
}

TEST(Path, AppendCopiesVerbsOnly) {
    Path a;
    a.move_to({1, 1});
    a.line_to({2, 2});
    Path empty;
    a.append(empty);
    EXPECT_EQ(a.verbs().size(), 2u);
    // Appending an empty path must not overwrite the last position with the empty path's own.
    EXPECT_EQ(a.last_pos(), (Point{2, 2}));

    Path b;
    b.move_to({7, 7});
    b.line_to({8, 9});
    a.append(b);
    EXPECT_EQ(a.verbs().size(), 4u);
    EXPECT_EQ(a.last_pos(), (Point{8, 9}));
    EXPECT_EQ(verbs_of(a)[2], (Verb{verb::MoveTo{{7, 7}}}));
}

TEST(Path, OutlineSinkMapsOntoBuilders) {
    Path path;
    path.begin_contour(0, 0);
    path.line(10, 0);
    path.quadratic(10, 10, 0, 10);
    path.cubic(0, 8, 0, 4, 0, 1);
    path.end_contour();
    const std::vector<PackedVerb> want{PackedVerb::MoveTo, PackedVerb::LineTo, PackedVerb::BezierTo,
                                       PackedVerb::BezierTo, PackedVerb::Close};
    EXPECT_EQ(std::vector<PackedVerb>(path.verbs().begin(), path.verbs().end()), want);
    EXPECT_EQ(path.last_pos(), (Point{0, 1}));
}

TEST(Path, CacheIsKeyedByTransformAndClearedByBuilders) {
    Path path;
    path.move_to({0, 0});
    path.line_to({10, 0});
    path.line_to({10, 10});
    const Transform2D identity;
    cache::PathCache &first = path.cache(identity, 0.25f, 0.01f);
    ASSERT_EQ(first.points.size(), 3u);
    first.bounds.minx = -77.0f; // a mark that survives only while the cached flattening is reused
    EXPECT_EQ(path.cache(identity, 0.25f, 0.01f).bounds.minx, -77.0f);

    // A changed path is drawn as it now is, even under the same transform.
    path.line_to({0, 10});
    cache::PathCache &second = path.cache(identity, 0.25f, 0.01f);
    EXPECT_EQ(second.points.size(), 4u);
    EXPECT_EQ(second.bounds.minx, 0.0f);

    // The path is unchanged here, so only the different transform can make the cache flatten
    // again; it shifts x by 5.
    const Transform2D moved{1, 0, 0, 1, 5, 0};
    EXPECT_EQ(path.cache(moved, 0.25f, 0.01f).bounds.minx, 5.0f);
}

TEST(Path, IteratorYieldsEveryVerb) {
    Path path;
    // Solid and Hole carry no points. Placing them around the others checks that the iterator does
    // not advance through the coordinates for them.
    path.solid();
    path.move_to({1, 2});
    path.bezier_to({3, 4}, {5, 6}, {7, 8});
    path.hole();
    path.close();
    const auto verbs = verbs_of(path);
    const std::vector<Verb> want{verb::Solid{}, verb::MoveTo{{1, 2}}, verb::BezierTo{{3, 4}, {5, 6}, {7, 8}},
                                 verb::Hole{}, verb::Close{}};
    EXPECT_EQ(verbs, want);
    static_assert(sealed::Sealed<Path>);
}
