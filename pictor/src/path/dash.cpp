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
    if (pattern.lengths.size() % 2 == 1) {
        pattern.lengths.insert(pattern.lengths.end(), pattern.lengths.begin(), pattern.lengths.end());
    }
    float sum = 0.0f;
    for (const float l : pattern.lengths) {
        sum += l;
    }
    if (!(sum > 0.0f)) {
        return std::nullopt;
    }
    float h = 0.0f;
    if (std::isfinite(offset)) {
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

void push_run(std::vector<Point> &run, std::vector<Point> &target_points,
              std::vector<Contour> &target_contours) {
    if (run.size() >= 2) {
        Contour contour;
        contour.start = target_points.size();
        target_points.insert(target_points.end(), run.begin(), run.end());
        contour.end = target_points.size();
        target_contours.push_back(std::move(contour));
    }
    run.clear();
}

} // namespace pictor::path::cache::dash

namespace pictor::path::cache {

std::optional<PathCache> PathCache::dashed(std::span<const float> lengths, float offset, float scale) const {
    auto pattern = dash::DashPattern::create(lengths, offset, scale);
    if (!pattern) {
        return std::nullopt;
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
    if (total / cycle * static_cast<double>(n) > static_cast<double>(dash::max_dash_cuts)) {
        return std::nullopt;
    }
    PathCache out;
    out.bounds = bounds;
    std::vector<Point> run;
    std::size_t cuts = 0;

    for (const Contour &contour : contours) {
        if (contour.start >= contour.end || contour.end > points.size()) {
            continue;
        }
        std::size_t index = pattern->start_index;
        float left = pattern->start_left;
        run.clear();
        if (index % 2 == 0) {
            run.push_back(points[contour.start]);
        }
        auto segment = [&](const Point &p, const Point &q) {
            float t = 0.0f;
            float r = left;
            while (r < p.len - t) {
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
                    run.push_back(cut);
                    dash::push_run(run, out.points, out.contours);
                } else {
                    run.assign(1, cut);
                }
                index = (index + 1) % n;
                r = dashes[index];
            }
            if (index % 2 == 0) {
                run.push_back(q);
            }
            left = r - (p.len - t);
            return true;
        };
        for (std::size_t i = contour.start; i + 1 < contour.end; ++i) {
            if (!segment(points[i], points[i + 1])) {
                return std::nullopt;
            }
        }
        if (contour.closed && !segment(points[contour.end - 1], points[contour.start])) {
            return std::nullopt;
        }
        dash::push_run(run, out.points, out.contours);
    }
    for (const Contour &contour : out.contours) {
        out.measure_contour(contour);
    }
    return out;
}

} // namespace pictor::path::cache
