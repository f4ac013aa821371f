/*
 * Cuts the contours of a flattened path into dashes and writes each dash as an open contour of
 * another cache. DashPattern::create first checks and scales the lengths and turns the offset into
 * a starting entry and the length left in it. dashed_into then walks each contour from that same
 * start, carrying the remaining length from segment to segment. Entries at even indices are drawn
 * and those at odd indices are gaps.
 */
#include <pictor/path/dash.hpp>

#include <cmath>

namespace pictor::path::cache::dash {

std::optional<DashPattern> DashPattern::create(std::span<const float> lengths, float offset, float scale) {
    if (lengths.empty() || !std::isfinite(scale) || !(scale > 0.0f)) {
        return std::nullopt;
    }
    for (const float l : lengths) {
        if (!std::isfinite(l) || l < 0.0f) {
            return std::nullopt;
        }
    }
    DashPattern pattern;
    pattern.lengths.reserve(lengths.size() * 2);
    for (const float l : lengths) {
        pattern.lengths.push_back(l * scale);
    }
    // Doubling an odd list keeps the parity rule intact when the index wraps: {1, 2, 3} becomes
    // {1, 2, 3, 1, 2, 3}, so the second round swaps dashes and gaps.
    if (pattern.lengths.size() % 2 == 1) {
        pattern.lengths.insert(pattern.lengths.end(), pattern.lengths.begin(), pattern.lengths.end());
    }
    float sum = 0.0f;
    for (const float l : pattern.lengths) {
        sum += l;
    }
    // All lengths zero would never advance along a segment; the negated test also refuses a NaN
    // sum.
    if (!(sum > 0.0f)) {
        return std::nullopt;
    }
    float h = 0.0f;
    if (std::isfinite(offset)) {
        // Brings the offset into one cycle. With {5, 3}, an offset of -1 becomes 7, which lies 2
        // into the gap, so the walk starts at index 1 with 1 left. A non-finite offset counts as
        // 0.
        h = std::fmod(offset * scale, sum);
        if (h < 0.0f) {
            h += sum;
        }
    }
    std::size_t index = 0;
    float g = pattern.lengths[0];
    const std::size_t n = pattern.lengths.size();
    // Within one cycle and a little rounding; the bound only guards against a stuck float.
    for (std::size_t steps = 0; h > 0.0f && h >= g && steps < 4 * n + 4; ++steps) {
        h -= g;
        index = (index + 1) % n;
        g = pattern.lengths[index];
    }
    pattern.start_index = index;
    pattern.start_left = g - h;
    return pattern;
}

} // namespace pictor::path::cache::dash

namespace pictor::path::cache {

std::optional<PathCache> PathCache::dashed(std::span<const float> lengths, float offset, float scale) const {
    PathCache out;
    if (!dashed_into(lengths, offset, scale, out)) {
        return std::nullopt;
    }
    return out;
}

// out must be another cache than this one, because it is cleared before the contours are read. A
// refused pattern or estimate leaves out untouched, but running out of cuts midway leaves it
// partly filled, so its contents count only when the result is true.
bool PathCache::dashed_into(std::span<const float> lengths, float offset, float scale, PathCache &out) const {
    auto pattern = dash::DashPattern::create(lengths, offset, scale);
    if (!pattern) {
        return false;
    }
    const std::vector<float> &dashes = pattern->lengths;
    const std::size_t n = dashes.size();
    // A pattern that would cut more than the budget is refused before any work: the estimate is the
    // total length over one cycle's length, times the cuts of one cycle.
    double total = 0.0;
    double cycle = 0.0;
    for (const float l : dashes) {
        cycle += l;
    }
    for (const Contour &contour : contours) {
        if (contour.start >= contour.end || contour.end > points.size()) {
            continue;
        }
        const std::size_t last = contour.closed ? contour.end : contour.end - 1;
        for (std::size_t i = contour.start; i < last; ++i) {
            total += points[i].len;
        }
    }
    // A total of 80 over a cycle of 8 with two entries estimates 20 cuts.
    if (total / cycle * static_cast<double>(n) > static_cast<double>(dash::max_dash_cuts)) {
        return false;
    }
    out.forget_kept();
    out.contours.clear();
    out.points.clear();
    // Dashes lie on the source's segments, so the source's bounds still enclose them.
    out.bounds = bounds;
    std::size_t cuts = 0;
    // The dash being gathered is the tail of out.points from run_start on; a finished dash of two or
    // more points becomes an open contour, a shorter one is dropped.
    std::size_t run_start = 0;
    auto drop_run = [&] { out.points.resize(run_start); };
    auto finish_run = [&] {
        if (out.points.size() - run_start >= 2) {
            Contour contour;
            contour.start = run_start;
            contour.end = out.points.size();
            out.contours.push_back(std::move(contour));
            run_start = out.points.size();
        } else {
            drop_run();
        }
    };

    for (const Contour &contour : contours) {
        if (contour.start >= contour.end || contour.end > points.size()) {
            continue;
        }
        std::size_t index = pattern->start_index;
        float left = pattern->start_left;
        drop_run();
        if (index % 2 == 0) {
            out.points.push_back(points[contour.start]);
        }
        // Walks one segment, with t the distance covered and r what is left of the current entry.
        // For a length of 10, pattern {5, 3} and a fresh dash, it cuts at 5 and 8, then adds q and
        // leaves 3 for the next segment. A cut falling exactly on q is left to the next segment.
        auto segment = [&](const Point &p, const Point &q) {
            float t = 0.0f;
            float r = left;
            while (r < p.len - t) {
                // Counts the real cuts, because the estimate does not include the restart at each
                // contour.
                if (++cuts > dash::max_dash_cuts) {
                    return false;
                }
                t += r;
                Point cut;
                cut.x = p.x + p.dx * t;
                cut.y = p.y + p.dy * t;
                cut.z = p.len > 0.0f ? p.z + (q.z - p.z) * (t / p.len) : p.z;
                cut.flags = point_flags::CORNER;
                if (index % 2 == 0) {
                    out.points.push_back(cut);
                    finish_run();
                } else {
                    drop_run();
                    out.points.push_back(cut);
                }
                index = (index + 1) % n;
                r = dashes[index];
            }
            if (index % 2 == 0) {
                out.points.push_back(q);
            }
            left = r - (p.len - t);
            return true;
        };
        for (std::size_t i = contour.start; i + 1 < contour.end; ++i) {
            if (!segment(points[i], points[i + 1])) {
                return false;
            }
        }
        // The closing segment ends at the start point without joining the first dash, so a dash
        // across that point comes out as two contours.
        if (contour.closed && !segment(points[contour.end - 1], points[contour.start])) {
            return false;
        }
        finish_run();
    }
    for (const Contour &contour : out.contours) {
        out.measure_contour(contour);
    }
    return true;
}

} // namespace pictor::path::cache
