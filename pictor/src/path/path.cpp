/*
 * Records drawing calls as two lists, packed verbs and the points they use, and plays them back
 * through PathIter. Quadratic curves, rounded corners and ellipses are stored as cubic ones, so a
 * reader meets no further kinds of curve. Each edit drops the stored flattening, which cache()
 * builds again on demand. last_pos_ carries the end of the last segment from call to call, and
 * quad_to starts from it.
 */
#include <pictor/path/path.hpp>

#include <cmath>

namespace pictor::path {

// The verb decides how many points are consumed: one for MoveTo and LineTo, three for BezierTo,
// none for the rest. Both positions must advance in step, or later verbs would read the wrong
// points.
std::optional<Verb> PathIter::next() {
    if (verb_at_ >= verbs_.size()) {
        return std::nullopt;
    }
    const PackedVerb packed = verbs_[verb_at_++];
    // The builders keep the coordinate count in step with the verbs; a short list ends the walk.
    auto take = [&]() -> std::optional<Point> {
        if (coord_at_ >= coords_.size()) {
            return std::nullopt;
        }
        return coords_[coord_at_++];
    };
    switch (packed) {
    case PackedVerb::MoveTo:
        if (auto p = take()) {
            return verb::MoveTo{*p};
        }
        break;
    case PackedVerb::LineTo:
        if (auto p = take()) {
            return verb::LineTo{*p};
        }
        break;
    case PackedVerb::BezierTo: {
        auto c1 = take();
        auto c2 = take();
        auto p = take();
        if (c1 && c2 && p) {
            return verb::BezierTo{*c1, *c2, *p};
        }
        break;
    }
    case PackedVerb::Solid:
        return verb::Solid{};
    case PackedVerb::Hole:
        return verb::Hole{};
    case PackedVerb::Close:
        return verb::Close{};
    }
    // A verb short of points ends up here. Jumping to the end makes later calls return nothing as
    // well.
    verb_at_ = verbs_.size();
    return std::nullopt;
}

namespace {
// The first growth of a list of a path makes room for a typical small path at once, rather than in
// the doubling steps from one.
constexpr std::size_t first_room = 32;
template <class T> inline void make_room(std::vector<T> &list) {
    if (list.capacity() == 0) {
        list.reserve(first_room);
    }
}
} // namespace

void Path::move_to(Point p) {
    cache_.reset();
    make_room(verbs_);
    make_room(coords_);
    verbs_.push_back(PackedVerb::MoveTo);
    coords_.push_back(p);
    last_pos_ = p;
}

void Path::line_to(Point p) {
    cache_.reset();
    make_room(verbs_);
    make_room(coords_);
    verbs_.push_back(PackedVerb::LineTo);
    coords_.push_back(p);
    last_pos_ = p;
}

void Path::bezier_to(Point c1, Point c2, Point p) {
    cache_.reset();
    make_room(verbs_);
    make_room(coords_);
    verbs_.push_back(PackedVerb::BezierTo);
    coords_.push_back(c1);
    coords_.push_back(c2);
    coords_.push_back(p);
    last_pos_ = p;
}

// Raises the quadratic to the same curve as a cubic: each control point lies two thirds of the way
// from an end to c. From (0, 0) with c = (3, 3) and p = (6, 0) they are (2, 2) and (4, 2).
void Path::quad_to(Point c, Point p) {
    constexpr float two_thirds = 0.6666667f;
    const Point s = last_pos_;
    const Point c1{s[0] + (c[0] - s[0]) * two_thirds, s[1] + (c[1] - s[1]) * two_thirds};
    const Point c2{p[0] + (c[0] - p[0]) * two_thirds, p[1] + (c[1] - p[1]) * two_thirds};
    bezier_to(c1, c2, p);
}

namespace {
// −1 for a negative value and for −0, +1 otherwise (NaN included).
float sign_of(float v) {
    return std::signbit(v) ? -1.0f : 1.0f;
}
// The smaller of r and half, where a NaN radius gives the half.
float min_ignoring_nan(float r, float half) {
    if (std::isnan(r)) {
        return half;
    }
    if (std::isnan(half)) {
        return r;
    }
    return r < half ? r : half;
}
} // namespace

void Path::rounded_rect(Point origin, Point size, float r) {
    const float x = origin[0];
    const float y = origin[1];
    const float w = size[0];
    const float h = size[1];
    // A NaN radius fails this test and goes on to the rounded branch, where it becomes half of
    // each side.
    if (r < 0.1f) {
        move_to({x, y});
        line_to({x, y + h});
        line_to({x + w, y + h});
        line_to({x + w, y});
        close();
        last_pos_ = {x + w, y};
        return;
    }
    // The radius is held to half the side and takes the side's sign, so a negative size still
    // rounds inwards: w = -10 with r = 8 gives rx = -5. The axes are held separately, so a narrow
    // rectangle gets elliptical corners.
    const float rx = std::isnan(w) ? w : min_ignoring_nan(r, std::fabs(w) * 0.5f) * sign_of(w);
    const float ry = std::isnan(h) ? h : min_ignoring_nan(r, std::fabs(h) * 0.5f) * sign_of(h);
    // Measured from the corner, not from the end of the arc: with rx = 10 the control point is
    // about 4.48 from the corner and 5.52 from the arc's end.
    constexpr float k = 1.0f - 0.5522848f;
    const float X = x + w;
    const float Y = y + h;
    move_to({x, y + ry});
    line_to({x, Y - ry});
    bezier_to({x, Y - ry * k}, {x + rx * k, Y}, {x + rx, Y});
    line_to({X - rx, Y});
    bezier_to({X - rx * k, Y}, {X, Y - ry * k}, {X, Y - ry});
    line_to({X, y + ry});
    bezier_to({X, y + ry * k}, {X - rx * k, y}, {X - rx, y});
    line_to({x + rx, y});
    bezier_to({x + rx * k, y}, {x, y + ry * k}, {x, y + ry});
    close();
    last_pos_ = {x, y + ry};
}

void Path::ellipse(Point center, Point radii) {
    constexpr float K = 0.5522848f;
    const float cx = center[0];
    const float cy = center[1];
    const float rx = radii[0];
    const float ry = radii[1];
    // Four quarter arcs, running in the same direction as the outlines of rounded_rect, so that
    // windings of the shapes agree for positive sizes and radii.
    move_to({cx - rx, cy});
    bezier_to({cx - rx, cy + ry * K}, {cx - rx * K, cy + ry}, {cx, cy + ry});
    bezier_to({cx + rx * K, cy + ry}, {cx + rx, cy + ry * K}, {cx + rx, cy});
    bezier_to({cx + rx, cy - ry * K}, {cx + rx * K, cy - ry}, {cx, cy - ry});
    bezier_to({cx - rx * K, cy - ry}, {cx - rx, cy - ry * K}, {cx - rx, cy});
    close();
    last_pos_ = {cx - rx, cy};
}

void Path::append(const Path &other) {
    if (other.verbs_.empty() && other.coords_.empty()) {
        return;
    }
    cache_.reset();
    verbs_.insert(verbs_.end(), other.verbs_.begin(), other.verbs_.end());
    coords_.insert(coords_.end(), other.coords_.begin(), other.coords_.end());
    // A path of verbs alone has no end point to take over, so the position stays.
    if (!other.coords_.empty()) {
        last_pos_ = other.coords_.back();
    }
}

void Path::solid() {
    cache_.reset();
    verbs_.push_back(PackedVerb::Solid);
}

void Path::hole() {
    cache_.reset();
    verbs_.push_back(PackedVerb::Hole);
}

void Path::close() {
    cache_.reset();
    verbs_.push_back(PackedVerb::Close);
}

cache::PathCache &Path::cache(const geometry::Transform2D &transform, float tessellation_tolerance,
                              float distance_tolerance) {
    const std::uint64_t key = transform.cache_key();
    // One flattening is held at a time. The returned reference lasts until the next edit or a call
    // with another transform key, as both destroy the stored cache.
    if (cache_ && cache_->first == key) {
        return cache_->second;
    }
    cache_.emplace(key,
                   cache::PathCache::new_3d(iter(), transform, tessellation_tolerance, distance_tolerance));
    return cache_->second;
}

} // namespace pictor::path
