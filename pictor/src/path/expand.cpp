// Joins, fill expansion with fringes, and stroke expansion with caps and joins.
#include <pictor/path/cache.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include <tallyn/saturate.hpp>

#include "vertex_room.hpp"

namespace pictor::path::cache {

namespace {

using renderer::Vertex;
constexpr float pi = 3.14159265358979323846f;
// Cap that stroke_sides puts on half widths and fringe widths, far enough below the float limit
// that offsets built from them stay finite.
constexpr float max_half_width = 1e15f;

bool has(const Point &p, PointFlags flag) {
    return (p.flags & flag) != 0;
}

// The hot write of every expansion; kept inline so the common case is a store and a size bump.
[[gnu::always_inline]] inline void push(std::vector<Vertex> &out, float x, float y, float z, float u,
                                        float v) {
    out.push_back(Vertex{x, y, z, u, v});
}

// Sign changes of a direction component around a contour, counting the wrap from last to first; zero
// (and NaN) values are passed over.
class SignChanges {
public:
    // Without branches: around a star the signs change too often to predict.
    void add(float v) {
        // Gives 1, 0 or -1. Both comparisons are false for NaN, so it ends up as 0, like a zero.
        const int s = static_cast<int>(v > 0.0f) - static_cast<int>(v < 0.0f);
        const bool counted = s != 0;
        // A change needs an earlier nonzero sign, so the first one seen only sets the reference.
        changes_ += static_cast<int>(counted && first_ != 0 && s != previous_);
        first_ = first_ != 0 ? first_ : s;
        previous_ = counted ? s : previous_;
    }
    // The wrap adds one when the last nonzero sign differs from the first. The signs +, +, -, -
    // count 1 in add and 2 here; +, -, +, - count 3 and 4.
    int total() const { return first_ != 0 && previous_ != first_ ? changes_ + 1 : changes_; }

private:
    // Zero means that no nonzero value has come yet, which cannot be mistaken for a sign.
    int first_ = 0;
    int previous_ = 0;
    int changes_ = 0;
};

// Whether both components of the directions change sign exactly twice around the contour.
bool directions_turn_once(std::span<const Point> points) {
    // A contour can turn left at every point and still wind around more than once, as a
    // five-pointed star drawn in one stroke does. Its directions change sign four times, so this
    // test rejects what a count of left turns would let through.
    SignChanges xsigns;
    SignChanges ysigns;
    for (const Point &p : points) {
        xsigns.add(p.dx);
        ysigns.add(p.dy);
    }
    return xsigns.total() == 2 && ysigns.total() == 2;
}

// Number of steps for a half turn such that the chords stay within tolerance of the arc. A half
// width of 9 and a tolerance of 1 give a ratio of 0.9, an acos of about 0.451 and ceil(3.48) = 4.
std::uint32_t curve_divisions(float half_width, float tolerance) {
    const float ratio = half_width / (half_width + tolerance);
    const std::uint32_t n = tallyn::saturating_cast<std::uint32_t>(std::ceil(pi / (2.0f * std::acos(ratio))));
    // At least two, since cap and join loops divide by the count minus one. The upper limit is the
    // size of the table in CapAngles, and it also bounds very wide strokes, whose ratio rounds to
    // 1 and makes the quotient infinite.
    const std::uint32_t at_least_two = n < 2 ? 2 : n;
    return at_least_two > max_round_segments ? max_round_segments : at_least_two;
}

struct Side {
    float w;
    float aa;
    float u0;
    float u1;
};

// Writes an outer pair with v = 0 and an inner pair with v = 1, aa apart along the direction. s
// moves the inner pair backwards from p. For a butt cap s is -aa / 2, so with aa = 1 the pairs lie
// 0.5 before and 0.5 after p, and the fade is centred on the path's end.
void butt_cap_start(std::vector<Vertex> &out, const Point &p, float dx, float dy, float w, float s, float aa,
                    float u0, float u1) {
    const float qx = p.x - dx * s;
    const float qy = p.y - dy * s;
    const float dlx = dy;
    const float dly = -dx;
    push(out, qx + dlx * w - dx * aa, qy + dly * w - dy * aa, p.z, u0, 0.0f);
    push(out, qx - dlx * w - dx * aa, qy - dly * w - dy * aa, p.z, u1, 0.0f);
    push(out, qx + dlx * w, qy + dly * w, p.z, u0, 1.0f);
    push(out, qx - dlx * w, qy - dly * w, p.z, u1, 1.0f);
}

// cos and sin of the ncap angles of a round cap's half turn, kept for the last count asked: every cap
// of a stroke, and of strokes of one width, has the same count.
class CapAngles {
public:
    std::span<const std::array<float, 2>> of(std::uint32_t ncap) {
        // A count of 0 is never asked for, so the first call fills the table. ncap must be at
        // least 2, for the division, and at most max_round_segments; curve_divisions keeps it
        // there.
        if (ncap != count_) {
            count_ = ncap;
            for (std::uint32_t i = 0; i < ncap; ++i) {
                const float a = pi * static_cast<float>(i) / static_cast<float>(ncap - 1);
                table_[i] = {std::cos(a), std::sin(a)};
            }
        }
        return std::span(table_).first(ncap);
    }

private:
    std::uint32_t count_ = 0;
    std::array<std::array<float, 2>, max_round_segments> table_{};
};

// One table per thread. The span shows the table itself, so a later call on the same thread with
// another count changes what it holds; use it up before asking again.
std::span<const std::array<float, 2>> cap_angles(std::uint32_t ncap) {
    thread_local CapAngles angles;
    return angles.of(ncap);
}

// Fans from the right edge at angle 0, around behind p, to the left edge at angle π, returning to
// the centre after each rim point. The left and right pair at the end lets the next join or cap
// continue the strip. In all it writes 2 · ncap + 2 vertices.
void round_cap_start(std::vector<Vertex> &out, const Point &p, float dx, float dy, float w,
                     std::uint32_t ncap, float u0, float u1) {
    const float dlx = dy;
    const float dly = -dx;
    for (const auto &[c, s] : cap_angles(ncap)) {
        const float ax = c * w;
        const float ay = s * w;
        push(out, p.x - dlx * ax - dx * ay, p.y - dly * ax - dy * ay, p.z, u0, 1.0f);
        push(out, p.x, p.y, p.z, 0.5f, 1.0f);
    }
    push(out, p.x + dlx * w, p.y + dly * w, p.z, u0, 1.0f);
    push(out, p.x - dlx * w, p.y - dly * w, p.z, u1, 1.0f);
}

// Mirrors round_cap_start: the edge pair comes first to finish the body of the stroke, then centre
// and rim alternate around the front of p.
void round_cap_end(std::vector<Vertex> &out, const Point &p, float dx, float dy, float w, std::uint32_t ncap,
                   float u0, float u1) {
    const float dlx = dy;
    const float dly = -dx;
    push(out, p.x + dlx * w, p.y + dly * w, p.z, u0, 1.0f);
    push(out, p.x - dlx * w, p.y - dly * w, p.z, u1, 1.0f);
    for (const auto &[c, s] : cap_angles(ncap)) {
        const float ax = c * w;
        const float ay = s * w;
        push(out, p.x, p.y, p.z, 0.5f, 1.0f);
        push(out, p.x - dlx * ax + dx * ay, p.y - dly * ax + dy * ay, p.z, u0, 1.0f);
    }
}

// Count of arc steps for a join: ceil(turn / π · ncap) held within 2 … ncap.
std::uint32_t arc_steps(float turn, std::uint32_t ncap) {
    const float n = std::ceil(turn / pi * static_cast<float>(ncap));
    // Short turns land here, and NaN too because the test is negated. Two is the least count for
    // which round_join's division by n - 1 works. A turn of 1 radian with ncap 8 does not: it
    // gives ceil(2.55) = 3.
    if (!(n >= 2.0f)) {
        return 2;
    }
    if (n >= static_cast<float>(ncap)) {
        return ncap;
    }
    return static_cast<std::uint32_t>(n);
}

// The angle of a segment's direction as a round join measures it, on the left (atan2(dx, −dy)) or the
// right (atan2(−dx, dy)); the last one measured is kept, since a join's second angle is the next join's
// first when both turn to the same side.
class JoinAngles {
public:
    // The key is the point's address, not its value, so points must neither move nor change while
    // the object lives. stroke_strip makes a fresh one for each contour and reads the points as
    // const.
    float of(const Point &p, bool left) {
        if (&p != point_ || left != left_) {
            point_ = &p;
            left_ = left;
            angle_ = left ? std::atan2(p.dx, -p.dy) : std::atan2(-p.dx, p.dy);
        }
        return angle_;
    }

private:
    const Point *point_ = nullptr;
    bool left_ = false;
    float angle_ = 0.0f;
};

// Draws the arc on the outer side of the turn: the right side for a left turn, the left side
// otherwise. The inner side uses the shared mitre point, or with INNERBEVEL one point per segment
// normal, because the mitre point would then lie too far back. An edge pair opens and closes the
// arc, so that neighbouring joins connect to it.
void round_join(std::vector<Vertex> &out, const Point &p0, const Point &p1, float w, std::uint32_t ncap,
                float u0, float u1, JoinAngles &angles) {
    const float dlx0 = p0.dy, dly0 = -p0.dx;
    const float dlx1 = p1.dy, dly1 = -p1.dx;
    const bool inner = has(p1, point_flags::INNERBEVEL);
    if (has(p1, point_flags::LEFT)) {
        const float a0x = inner ? p1.x + dlx0 * w : p1.x + p1.dmx * w;
        const float a0y = inner ? p1.y + dly0 * w : p1.y + p1.dmy * w;
        const float a1x = inner ? p1.x + dlx1 * w : a0x;
        const float a1y = inner ? p1.y + dly1 * w : a0y;
        const float alpha0 = angles.of(p0, true);
        float alpha1 = angles.of(p1, true);
        // atan2 jumps by 2π at ±π. Angles -3 and 3 would sweep almost a full circle; taking 2π off
        // the second gives -3.28 and a sweep of 0.28. A left turn must sweep downwards, the other
        // branch upwards.
        if (alpha1 > alpha0) {
            alpha1 -= 2.0f * pi;
        }
        push(out, a0x, a0y, p1.z, u0, 1.0f);
        push(out, p1.x - dlx0 * w, p1.y - dly0 * w, p1.z, u1, 1.0f);
        const std::uint32_t n = arc_steps(alpha0 - alpha1, ncap);
        for (std::uint32_t i = 0; i < n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n - 1);
            const float a = alpha0 + u * (alpha1 - alpha0);
            push(out, p1.x, p1.y, p1.z, 0.5f, 1.0f);
            push(out, p1.x + std::cos(a) * w, p1.y + std::sin(a) * w, p1.z, u1, 1.0f);
        }
        push(out, a1x, a1y, p1.z, u0, 1.0f);
        push(out, p1.x - dlx1 * w, p1.y - dly1 * w, p1.z, u1, 1.0f);
    } else {
        const float b0x = inner ? p1.x - dlx0 * w : p1.x - p1.dmx * w;
        const float b0y = inner ? p1.y - dly0 * w : p1.y - p1.dmy * w;
        const float b1x = inner ? p1.x - dlx1 * w : b0x;
        const float b1y = inner ? p1.y - dly1 * w : b0y;
        const float alpha0 = angles.of(p0, false);
        float alpha1 = angles.of(p1, false);
        if (alpha1 < alpha0) {
            alpha1 += 2.0f * pi;
        }
        push(out, p1.x + dlx0 * w, p1.y + dly0 * w, p1.z, u0, 1.0f);
        push(out, b0x, b0y, p1.z, u1, 1.0f);
        const std::uint32_t n = arc_steps(alpha1 - alpha0, ncap);
        for (std::uint32_t i = 0; i < n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n - 1);
            const float a = alpha0 + u * (alpha1 - alpha0);
            push(out, p1.x + std::cos(a) * w, p1.y + std::sin(a) * w, p1.z, u0, 1.0f);
            push(out, p1.x, p1.y, p1.z, 0.5f, 1.0f);
        }
        push(out, p1.x + dlx1 * w, p1.y + dly1 * w, p1.z, u0, 1.0f);
        push(out, b1x, b1y, p1.z, u1, 1.0f);
    }
}

} // namespace

// Joins two segments with straight edges, with separate half widths lw and rw for the left and
// right side. The outer side gets both segments' own corners. With BEVEL these are connected
// directly; without it, which here means a stroke corner flagged only INNERBEVEL, the outer side
// runs out to the mitre tip. Repeated vertices make triangles without area, so that the strip can
// turn without being broken.
[[gnu::flatten]] void bevel_join(std::vector<Vertex> &out, const Point &p0, const Point &p1, float lw,
                                 float rw, float lu, float ru) {
    const float dlx0 = p0.dy, dly0 = -p0.dx;
    const float dlx1 = p1.dy, dly1 = -p1.dx;
    const float z = p1.z;
    const bool inner = has(p1, point_flags::INNERBEVEL);
    const bool bevel = has(p1, point_flags::BEVEL);
    if (has(p1, point_flags::LEFT)) {
        const float a0x = inner ? p1.x + dlx0 * lw : p1.x + p1.dmx * lw;
        const float a0y = inner ? p1.y + dly0 * lw : p1.y + p1.dmy * lw;
        // Without INNERBEVEL both inner points are the one mitre point, so the inner edge has no
        // notch.
        const float a1x = inner ? p1.x + dlx1 * lw : a0x;
        const float a1y = inner ? p1.y + dly1 * lw : a0y;
        const float r0x = p1.x - dlx0 * rw, r0y = p1.y - dly0 * rw;
        const float r1x = p1.x - dlx1 * rw, r1y = p1.y - dly1 * rw;
        push(out, a0x, a0y, z, lu, 1.0f);
        push(out, r0x, r0y, z, ru, 1.0f);
        if (bevel) {
            push(out, a0x, a0y, z, lu, 1.0f);
            push(out, r0x, r0y, z, ru, 1.0f);
            push(out, a1x, a1y, z, lu, 1.0f);
            push(out, r1x, r1y, z, ru, 1.0f);
        } else {
            // The tip is written twice in a row, and p1 serves as a hub on both sides of it, so
            // the two triangles from p1 to the tip stay in one strip.
            const float mx = p1.x - p1.dmx * rw, my = p1.y - p1.dmy * rw;
            push(out, p1.x, p1.y, z, 0.5f, 1.0f);
            push(out, r0x, r0y, z, ru, 1.0f);
            push(out, mx, my, z, ru, 1.0f);
            push(out, mx, my, z, ru, 1.0f);
            push(out, p1.x, p1.y, z, 0.5f, 1.0f);
            push(out, r1x, r1y, z, ru, 1.0f);
        }
        push(out, a1x, a1y, z, lu, 1.0f);
        push(out, r1x, r1y, z, ru, 1.0f);
    } else {
        const float b0x = inner ? p1.x - dlx0 * rw : p1.x - p1.dmx * rw;
        const float b0y = inner ? p1.y - dly0 * rw : p1.y - p1.dmy * rw;
        const float b1x = inner ? p1.x - dlx1 * rw : b0x;
        const float b1y = inner ? p1.y - dly1 * rw : b0y;
        const float l0x = p1.x + dlx0 * lw, l0y = p1.y + dly0 * lw;
        const float l1x = p1.x + dlx1 * lw, l1y = p1.y + dly1 * lw;
        push(out, l0x, l0y, z, lu, 1.0f);
        push(out, b0x, b0y, z, ru, 1.0f);
        if (bevel) {
            push(out, l0x, l0y, z, lu, 1.0f);
            push(out, b0x, b0y, z, ru, 1.0f);
            push(out, l1x, l1y, z, lu, 1.0f);
            push(out, b1x, b1y, z, ru, 1.0f);
        } else {
            const float mx = p1.x + p1.dmx * lw, my = p1.y + p1.dmy * lw;
            push(out, l0x, l0y, z, lu, 1.0f);
            push(out, p1.x, p1.y, z, 0.5f, 1.0f);
            push(out, mx, my, z, lu, 1.0f);
            push(out, mx, my, z, lu, 1.0f);
            push(out, l1x, l1y, z, lu, 1.0f);
            push(out, p1.x, p1.y, z, 0.5f, 1.0f);
        }
        push(out, l1x, l1y, z, lu, 1.0f);
        push(out, b1x, b1y, z, ru, 1.0f);
    }
}

// Counterpart of butt_cap_start with s moving forwards: the inner pair comes first and the v = 0
// pair last, so that the strip ends at the outer edge. For a square cap with half width 5 and aa
// 1, w is 5.5 and s is 4.5, which puts the pairs at 4.5 and 5.5 beyond p.
void butt_cap_end(std::vector<Vertex> &out, const Point &p, float dx, float dy, float w, float s, float aa,
                  float u0, float u1) {
    const float qx = p.x + dx * s;
    const float qy = p.y + dy * s;
    const float dlx = dy;
    const float dly = -dx;
    push(out, qx + dlx * w, qy + dly * w, p.z, u0, 1.0f);
    push(out, qx - dlx * w, qy - dly * w, p.z, u1, 1.0f);
    push(out, qx + dlx * w + dx * aa, qy + dly * w + dy * aa, p.z, u0, 0.0f);
    push(out, qx - dlx * w + dx * aa, qy - dly * w + dy * aa, p.z, u1, 0.0f);
}

// Works the joins out without looking at kept ones. The results overwrite dmx, dmy and flags in
// points, so the JOINS bit is cleared; otherwise joins_for could take them for the joins of its
// old key.
void PathCache::calculate_joins(float w, LineJoin join, float miter_limit) {
    kept_ &= static_cast<std::uint8_t>(~JOINS);
    compute_joins(w, join, miter_limit);
}

// Reuses joins when the same orientation was last worked out with the same width, join and mitre
// limit. The per-point results are still in points then, but bevel and convexity sit in the
// contours, which both orientations share. They are therefore kept per slot, 0 for the points as
// they are and 1 for the reversed copy, and put back here.
void PathCache::joins_for(const JoinKey &key, std::uint8_t kept_bit, std::size_t slot) {
    if ((kept_ & kept_bit) != 0 && (kept_bit == JOINS ? joins_key_ : reversed_joins_key_) == key) {
        for (Contour &contour : contours) {
            contour.bevel = contour.kept_joins[slot].bevel;
            contour.convexity = contour.kept_joins[slot].convexity;
        }
        return;
    }
    compute_joins(key.width, key.join, key.miter_limit);
    // Zero stands for points that will not be kept, so neither key nor slot may claim them.
    if (kept_bit == 0) {
        return;
    }
    for (Contour &contour : contours) {
        contour.kept_joins[slot] = {contour.bevel, contour.convexity};
    }
    (kept_bit == JOINS ? joins_key_ : reversed_joins_key_) = key;
    kept_ |= kept_bit;
}

[[gnu::flatten]] void PathCache::compute_joins(float w, LineJoin join, float miter_limit) {
    // A width of zero or less gives 0 here, which drops the segment length from the inner test
    // below and leaves the 1.01 floor.
    const float iw = w > 0.0f ? 1.0f / w : 0.0f;
    for (Contour &contour : contours) {
        if (contour.start >= contour.end || contour.end > points.size()) {
            continue;
        }
        std::size_t bevels = 0;
        std::size_t nleft = 0;
        // The previous point's direction and length ride along in locals; each point is read once and
        // its join fields written once.
        const Point &last = points[contour.end - 1];
        // Starting from the last point treats the contour as a loop. For an open one this gives
        // its two end points joins too, which stroke_strip passes over in favour of caps.
        float dx0 = last.dx;
        float dy0 = last.dy;
        float len0 = last.len;
        for (std::size_t i1 = contour.start; i1 < contour.end; ++i1) {
            Point &p1 = points[i1];
            const float dx1 = p1.dx;
            const float dy1 = p1.dy;
            const float len1 = p1.len;
            // Mean of the two segments' left normals. Dividing it by its squared length gives the
            // vector to the mitre tip at width 1: for a right angle the mean is (0.5, -0.5), dmr2
            // is 0.5 and the result (1, -1). The cap of 600 limits the spike at near reversals,
            // and below the threshold the tiny mean stays unscaled.
            float dmx = (dy0 + dy1) * 0.5f;
            float dmy = (-dx0 - dx1) * 0.5f;
            const float dmr2 = dmx * dmx + dmy * dmy;
            if (dmr2 > 0.000001f) {
                const float inverse = 1.0f / dmr2;
                const float scale = inverse < 600.0f ? inverse : 600.0f;
                dmx *= scale;
                dmy *= scale;
            }
            // The flags are set without branches: turns to either side alternate around a star.
            const bool corner = (p1.flags & point_flags::CORNER) != 0;
            const bool left = dx1 * dy0 - dx0 * dy1 > 0.0f;
            // Lengths are finite: points are held within ±1e15.
            const float shorter = (len0 < len1 ? len0 : len1) * iw;
            const float limit = shorter > 1.01f ? shorter : 1.01f;
            const bool inner = dmr2 * limit * limit < 1.0f;
            // Round joins get the BEVEL flag as well, as it is what sends stroke_strip to
            // round_join. A mitre is given up only past its limit: for a right angle, 0.5 · 10 ·
            // 10 = 50 keeps it, while a limit of 1 gives 0.5 and bevels.
            const bool bevel = corner && (join != LineJoin::Miter || dmr2 * miter_limit * miter_limit < 1.0f);
            // Only CORNER is carried over. The other flags are built anew, so nothing remains from
            // an earlier width or join style.
            const PointFlags flags = static_cast<PointFlags>(
                (corner ? point_flags::CORNER : 0) | (left ? point_flags::LEFT : 0) |
                (bevel ? point_flags::BEVEL : 0) | (inner ? point_flags::INNERBEVEL : 0));
            nleft += left ? 1 : 0;
            // The same pair of flags that makes fringe_strip call bevel_join, so the count tells
            // it how much room to reserve.
            bevels += bevel && inner ? 1 : 0;
            p1.dmx = dmx;
            p1.dmy = dmy;
            p1.flags = flags;
            dx0 = dx1;
            dy0 = dy1;
            len0 = len1;
        }
        contour.bevel = bevels;
        const auto range = std::span<const Point>(points).subspan(contour.start, contour.end - contour.start);
        // The directions are looked at only when every turn is to the left.
        contour.convexity =
            nleft == range.size() && directions_turn_once(range) ? Convexity::Convex : Convexity::Concave;
    }
}

namespace {

// Offsets for a fill: its edge moves left by woff, while the fringe strip reaches lw to the left
// and rw to the right of the path, with the u values lu and ru on those sides.
struct FillSides {
    bool fringe;
    float woff;
    float lw;
    float rw;
    float lu;
    float ru;
};

// The fill triangles of one contour.
[[gnu::flatten]] void fill_triangles(std::vector<Vertex> &out, std::span<const Point> range,
                                     const FillSides &s) {
    // At most two polygon vertices per point, three triangle vertices per polygon vertex.
    ensure_room(out, 6 * range.size());
    // The fan triangles (V0, Vi, Vi+1), written as the polygon's vertices come: no polygon list is kept.
    // The first and the previous vertex stay in scalars, which the compiler holds in registers.
    float fx = 0.0f, fy = 0.0f, fz = 0.0f;
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    std::size_t count = 0;
    // Each vertex from the third on completes a triangle with the first and the previous one, so a
    // square's four vertices give two triangles.
    auto add = [&](float x, float y, float z) {
        if (count >= 2) {
            push(out, fx, fy, fz, 0.5f, 1.0f);
            push(out, px, py, pz, 0.5f, 1.0f);
            push(out, x, y, z, 0.5f, 1.0f);
        } else if (count == 0) {
            fx = x;
            fy = y;
            fz = z;
        }
        px = x;
        py = y;
        pz = z;
        ++count;
    };
    const float woff = s.woff;
    // The first point's incoming segment starts at the last point. This needs a range that is not
    // empty, which callers ensure through valid_range.
    const Point *p0 = &range.back();
    for (const Point &p1 : range) {
        if (!s.fringe) {
            add(p1.x, p1.y, p1.z);
        } else if (has(p1, point_flags::BEVEL)) {
            // At a left turn the left side is the inner one, and a single mitre point does. At
            // other bevelled corners it is the outer side, so the corner is cut with one point per
            // segment normal, the first taken from the incoming segment p0.
            if (has(p1, point_flags::LEFT)) {
                add(p1.x + p1.dmx * woff, p1.y + p1.dmy * woff, p1.z);
            } else {
                add(p1.x + p0->dy * woff, p1.y - p0->dx * woff, p1.z);
                add(p1.x + p1.dy * woff, p1.y - p1.dx * woff, p1.z);
            }
        } else {
            add(p1.x + p1.dmx * woff, p1.y + p1.dmy * woff, p1.z);
        }
        p0 = &p1;
    }
}

// The fringe strip of one contour, closed by repeating its first two positions.
[[gnu::flatten]] void fringe_strip(std::vector<Vertex> &out, std::span<const Point> range, std::size_t bevels,
                                   const FillSides &s) {
    // Two per point, eight more per bevelled inner corner, two to close.
    ensure_room(out, 2 * range.size() + 8 * bevels + 2);
    // out may already hold other strips, so the closing pair has to be looked up from here and not
    // from index 0.
    const std::size_t begin = out.size();
    const Point *p0 = &range.back();
    for (const Point &p1 : range) {
        if (has(p1, point_flags::BEVEL) && has(p1, point_flags::INNERBEVEL)) {
            bevel_join(out, *p0, p1, s.lw, s.rw, s.lu, s.ru);
        } else {
            push(out, p1.x + p1.dmx * s.lw, p1.y + p1.dmy * s.lw, p1.z, s.lu, 1.0f);
            push(out, p1.x - p1.dmx * s.rw, p1.y - p1.dmy * s.rw, p1.z, s.ru, 1.0f);
        }
        p0 = &p1;
    }
    if (out.size() - begin >= 2) {
        // Copied out because push may reallocate the vector and leave a reference dangling.
        const Vertex first = out[begin];
        const Vertex second = out[begin + 1];
        push(out, first.x, first.y, first.z, s.lu, 1.0f);
        push(out, second.x, second.y, second.z, s.ru, 1.0f);
    }
}

// Appends the strip that make writes to the run of strips begun at run_start, bridged as extend_strip
// bridges: the run's last vertex and the strip's first repeated (the first once more after an odd count).
template <class Make> void append_joined(std::vector<Vertex> &out, std::size_t run_start, Make &&make) {
    const std::size_t before = out.size();
    const bool bridge = before > run_start;
    if (bridge) {
        const Vertex last = out.back();
        out.push_back(last);
        // Room for the strip's first vertex, written once it is known.
        out.push_back(last);
        // Triangles in a strip alternate their winding, so the new strip has to begin at an even
        // distance from run_start. A run of 4 gets 2 bridge vertices and starts the strip at 6; a
        // run of 5 gets 3 and starts it at 8.
        if ((before - run_start) % 2 == 1) {
            out.push_back(last);
        }
    }
    const std::size_t begin = out.size();
    make(out);
    // Nothing was written, so the bridge is taken off again and out ends as it began.
    if (out.size() == begin) {
        out.resize(before);
        return;
    }
    if (bridge) {
        const Vertex first = out[begin];
        // The entry at before keeps the old last vertex; those after it, up to begin, take the
        // strip's first.
        for (std::size_t i = before + 1; i < begin; ++i) {
            out[i] = first;
        }
    }
}

// wd is the half width including half the fringe, and ncap the step count for a half turn, which
// round caps and round joins share.
struct StrokeSides {
    float wd;
    float aa;
    float u0;
    float u1;
    std::uint32_t ncap;
    LineCap start_cap;
    LineCap end_cap;
    LineJoin join;
};

// The stroke strip of one contour: caps at the ends of an open one, joins between, closed when closed.
[[gnu::flatten]] void stroke_strip(std::vector<Vertex> &out, const std::vector<Point> &points,
                                   const Contour &contour, const StrokeSides &s) {
    const std::size_t n = contour.end - contour.start;
    const float wd = s.wd;
    const float aa = s.aa;
    const float u0 = s.u0;
    const float u1 = s.u1;
    const std::size_t begin = out.size();
    JoinAngles angles;
    // Starts at the last point, so that a closed contour's first join sees the closing segment as
    // its incoming one.
    std::size_t i0 = contour.end - 1;
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t i1 = contour.start + j;
        const Point &p0 = points[i0];
        const Point &p1 = points[i1];
        // The start cap waits for the second point, when p0 is the contour's first point and its
        // direction that of the first segment. In an open contour of two points, both caps are
        // written in this same pass.
        if (j == 1 && !contour.closed) {
            switch (s.start_cap) {
            case LineCap::Butt:
                butt_cap_start(out, p0, p0.dx, p0.dy, wd, -aa * 0.5f, aa, u0, u1);
                break;
            case LineCap::Square:
                butt_cap_start(out, p0, p0.dx, p0.dy, wd, wd - aa, aa, u0, u1);
                break;
            case LineCap::Round:
                round_cap_start(out, p0, p0.dx, p0.dy, wd, s.ncap, u0, u1);
                break;
            }
        }
        if ((j > 0 && j + 1 < n) || contour.closed) {
            // The flags were set by the join computation for this width, so that must have run
            // first. Corners with neither flag, and smooth points, take the plain mitre pair.
            if (has(p1, point_flags::BEVEL) || has(p1, point_flags::INNERBEVEL)) {
                if (s.join == LineJoin::Round) {
                    round_join(out, p0, p1, wd, s.ncap, u0, u1, angles);
                } else {
                    bevel_join(out, p0, p1, wd, wd, u0, u1);
                }
            } else {
                push(out, p1.x + p1.dmx * wd, p1.y + p1.dmy * wd, p1.z, u0, 1.0f);
                push(out, p1.x - p1.dmx * wd, p1.y - p1.dmy * wd, p1.z, u1, 1.0f);
            }
        }
        if (j + 1 == n && !contour.closed) {
            switch (s.end_cap) {
            case LineCap::Butt:
                // The end cap takes its direction from p0, the last real segment; the last point's
                // own direction belongs to the closing segment, which an open contour does not
                // draw.
                butt_cap_end(out, p1, p0.dx, p0.dy, wd, -aa * 0.5f, aa, u0, u1);
                break;
            case LineCap::Square:
                butt_cap_end(out, p1, p0.dx, p0.dy, wd, wd - aa, aa, u0, u1);
                break;
            case LineCap::Round:
                round_cap_end(out, p1, p0.dx, p0.dy, wd, s.ncap, u0, u1);
                break;
            }
        }
        i0 = i1;
    }
    // Repeating the first pair joins the end of the strip to its start.
    if (contour.closed && out.size() - begin >= 2) {
        const Vertex first = out[begin];
        const Vertex second = out[begin + 1];
        push(out, first.x, first.y, first.z, u0, 1.0f);
        push(out, second.x, second.y, second.z, u1, 1.0f);
    }
}

// The sides of a fill whose joins are worked out.
FillSides fill_sides(const PathCache &cache, float f) {
    const float woff = 0.5f * f;
    // Only a single convex contour gets the narrow fringe. With f = 1 its strip runs from the
    // moved fill edge at 0.5 inside to 0.5 outside, with u from 0.5 to 1. Otherwise it starts 1.5
    // inside with u = 0, so u is 0.5 at the fill edge in both cases.
    const bool convex = cache.contours.size() == 1 && cache.contours[0].convexity == Convexity::Convex;
    return FillSides{f > 0.0f, woff, convex ? woff : f + woff, f - woff, convex ? 0.5f : 0.0f, 1.0f};
}

// The sides of a stroke, whose joins are then worked out for the width wd.
StrokeSides stroke_sides(float w, float aa, LineCap start_cap, LineCap end_cap, LineJoin join,
                         float tolerance) {
    // A NaN or infinite width would put NaN into the strip; hold it within a finite range.
    if (!(w >= 0.0f)) {
        w = 0.0f;
    } else if (w > max_half_width) {
        w = max_half_width;
    }
    // A negative, NaN or too large fringe is dropped. Both sides then get u = 0.5, so u no longer
    // varies across the stroke.
    if (!(aa >= 0.0f) || aa > max_half_width) {
        aa = 0.0f;
    }
    const std::uint32_t ncap = curve_divisions(w, tolerance);
    // Half of the fringe lies outside the nominal edge: w = 5 and aa = 1 give 5.5. The joins must
    // be worked out for this width, not for w, since it is the one the strip is offset by.
    const float wd = w + aa * 0.5f;
    return StrokeSides{wd,      aa,  aa == 0.0f ? 0.5f : 0.0f, aa == 0.0f ? 0.5f : 1.0f, ncap, start_cap,
                       end_cap, join};
}

// Refuses empty contours too, which the expansions rely on when they take a range's last point.
bool valid_range(const Contour &contour, std::size_t point_count) {
    return contour.start < contour.end && contour.end <= point_count;
}

} // namespace

// The fringe code takes the left side as the inside, so a fill whose signed area is negative must
// be turned first. Contours with their own solidity do not count towards the sum. The sign is kept
// in kept_, and without a fringe the direction does not matter.
bool PathCache::fill_needs_reversal(float fringe) {
    if (!(fringe > 0.0f)) {
        return false;
    }
    if ((kept_ & AREA_KNOWN) != 0) {
        return (kept_ & AREA_NEGATIVE) != 0;
    }
    float area = 0.0f;
    for (const Contour &contour : contours) {
        if (!contour.solidity && valid_range(contour, points.size())) {
            area += Contour::polygon_area(
                std::span<const Point>(points).subspan(contour.start, contour.end - contour.start));
        }
    }
    kept_ |= area < 0.0f ? AREA_KNOWN | AREA_NEGATIVE : AREA_KNOWN;
    return area < 0.0f;
}

// The first request fills the caller's scratch and only notes that it happened; the second builds
// reversed_, which later calls return as it is. A path filled once therefore never fills the
// second buffer. Callers can tell by the address which one they got.
std::vector<Point> &PathCache::reversed_points(std::vector<Point> &scratch) {
    if ((kept_ & REVERSED) != 0) {
        return reversed_;
    }
    if ((kept_ & REVERSED_ONCE) == 0) {
        reversed_into(scratch);
        kept_ |= REVERSED_ONCE;
        return scratch;
    }
    reversed_into(reversed_);
    kept_ |= REVERSED;
    return reversed_;
}

// Expands into the contours' own lists, turning the points in place. The order matters: joins
// depend on the directions, so the reversal comes before them, and turning back waits until all
// vertices are written.
[[gnu::flatten]] void PathCache::expand_fill(float fringe, LineJoin join, float miter_limit) {
    const bool reverse = fill_needs_reversal(fringe);
    if (reverse) {
        reverse_unoriented_contours();
    }
    calculate_joins(fringe, join, miter_limit);
    const FillSides sides = fill_sides(*this, fringe);
    for (Contour &contour : contours) {
        contour.fill.clear();
        contour.stroke.clear();
        if (!valid_range(contour, points.size())) {
            continue;
        }
        const auto range = std::span<const Point>(points).subspan(contour.start, contour.end - contour.start);
        fill_triangles(contour.fill, range, sides);
        if (sides.fringe) {
            fringe_strip(contour.stroke, range, contour.bevel, sides);
        }
    }
    if (reverse) {
        reverse_unoriented_contours();
    }
}

[[gnu::flatten]] std::size_t PathCache::append_fill(std::vector<Vertex> &out, std::vector<Point> &scratch,
                                                    float fringe, LineJoin join, float miter_limit) {
    // A reversed expansion runs on a reversed copy of the points, so that the points need not be
    // turned back afterwards; the joins it computes stay with the copy.
    const bool reverse = fill_needs_reversal(fringe);
    std::vector<Point> &reversed = reverse ? reversed_points(scratch) : scratch;
    if (reverse) {
        // Swapping lets the code below read points as usual without copying. Both the joins and
        // the triangles depend on it, and the swap at the end puts the original points back.
        std::swap(points, reversed);
    }
    // Joins worked out on the scratch copy are not kept: the copy is not.
    const std::uint8_t kept_bit = !reverse ? JOINS : &reversed == &reversed_ ? REVERSED_JOINS : 0;
    joins_for(JoinKey{fringe, join, miter_limit}, kept_bit, reverse ? 1 : 0);
    const FillSides sides = fill_sides(*this, fringe);
    for (Contour &contour : contours) {
        // The vertices go to out, so lists left from an earlier expand_fill are emptied.
        contour.fill.clear();
        contour.stroke.clear();
        if (valid_range(contour, points.size())) {
            fill_triangles(out,
                           std::span<const Point>(points).subspan(contour.start, contour.end - contour.start),
                           sides);
        }
    }
    // All triangles precede this index and all fringe strips follow it; it is returned so that the
    // caller can tell the two apart. As it is also the run's start, the first strip is not bridged
    // to the triangles.
    const std::size_t strips = out.size();
    if (sides.fringe) {
        for (const Contour &contour : contours) {
            if (!valid_range(contour, points.size())) {
                continue;
            }
            const auto range =
                std::span<const Point>(points).subspan(contour.start, contour.end - contour.start);
            append_joined(out, strips,
                          [&](std::vector<Vertex> &o) { fringe_strip(o, range, contour.bevel, sides); });
        }
    }
    if (reverse) {
        std::swap(points, reversed);
    }
    return strips;
}

// Writes one strip per contour into its own list and works the joins out on each call, whereas
// append_stroke reuses kept ones.
[[gnu::flatten]] void PathCache::expand_stroke(float w, float aa, LineCap start_cap, LineCap end_cap,
                                               LineJoin join, float miter_limit, float tolerance) {
    const StrokeSides sides = stroke_sides(w, aa, start_cap, end_cap, join, tolerance);
    calculate_joins(sides.wd, join, miter_limit);
    for (Contour &contour : contours) {
        contour.stroke.clear();
        if (valid_range(contour, points.size())) {
            stroke_strip(contour.stroke, points, contour, sides);
        }
    }
}

[[gnu::flatten]] void PathCache::append_stroke(std::vector<Vertex> &out, float w, float aa, LineCap start_cap,
                                               LineCap end_cap, LineJoin join, float miter_limit,
                                               float tolerance) {
    const StrokeSides sides = stroke_sides(w, aa, start_cap, end_cap, join, tolerance);
    // Strokes use the points in their given direction, so they share the JOINS bit and slot 0 with
    // fills that are not reversed; the key tells the widths apart.
    joins_for(JoinKey{sides.wd, join, miter_limit}, JOINS, 0);
    // Vertices already in out belong to other runs. Starting here bridges this stroke's contours
    // to each other but not to those.
    const std::size_t run_start = out.size();
    for (Contour &contour : contours) {
        contour.stroke.clear();
        if (valid_range(contour, points.size())) {
            append_joined(out, run_start,
                          [&](std::vector<Vertex> &o) { stroke_strip(o, points, contour, sides); });
        }
    }
}

} // namespace pictor::path::cache

namespace pictor::canvas::path {

// Appends a strip so that the whole run draws as one: A B C D followed by X Y Z becomes A B C D D
// X X Y Z, and the triangles across the gap have no area. An empty strip adds nothing. strip must
// not point into list, whose storage may move while it grows.
[[gnu::flatten]] void extend_strip(std::vector<renderer::Vertex> &list, std::size_t run_start,
                                   std::span<const renderer::Vertex> strip) {
    if (list.size() > run_start && !strip.empty()) {
        const std::size_t old_count = list.size() - run_start;
        const renderer::Vertex last = list.back();
        list.push_back(last);
        list.push_back(strip.front());
        // An odd run takes one more copy, so that the strip starts at an even position and keeps
        // its winding.
        if (old_count % 2 == 1) {
            list.push_back(strip.front());
        }
    }
    list.insert(list.end(), strip.begin(), strip.end());
}

} // namespace pictor::canvas::path
