// The cinematic camera's shot: the smoothed framing of the closest pair or of all fighters, and the
// drawn frame's camera, zoomed over the clip's opening and toward a moment, then kept around the
// framing points.
#include <zoomfray/demo/cinematic.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include <normwise/normwise.hpp>
#include <zoomfray/shell/versus/tracking.hpp>
#include <zoomfray/ui/transition/motion.hpp>

namespace zoomfray::demo::cinematic {

namespace {

using quadrel::rotor::Rotor;
using ui::transition::motion::ease_in_out;

constexpr float tiny = 1.1920929e-7f;
constexpr float fill = 0.75f;                   // the framed box's share of the view
constexpr float margin = 48.0f;                 // pixels added to the framed box's size
constexpr float closest_scale = 0.009375f;      // all fighters: never closer than this
constexpr float fighter_height = 32.0f;         // pair framing: the fraction of the view is of this
constexpr float farthest_scale = 1.0f / 448.0f; // pair framing: never farther than this
constexpr float smoothing_time = 0.18f;         // seconds
constexpr float opening = 1.2f;                 // seconds the clip's opening zoom takes
constexpr float creep = 0.06f;                  // zoom gained over the whole clip
constexpr float ln_punch = 0.3364722f;          // ln 1.4: the zoom at a moment's peak
constexpr float ln_half = 0.6931472f;           // ln 2: the clip opens at half scale
constexpr float kept = 0.85f;                   // the points stay inside this share of the view
constexpr float point_reach = 16.0f;            // pixels above and below each point that stay in view
constexpr float shrink = 0.92f;                 // per keep-in-view pass
constexpr int most_passes = 40;
constexpr float framed_height = 16.0f; // a fighter is framed this far above its position

// W·p, the complex product.
Vector times(Rotor w, Vector p) {
    return normwise::dot(p, w);
}

float length_of(Rotor w) {
    return std::sqrt(w.s * w.s + w.b * w.b);
}

// Half the view's extent in view units, where the shorter side measures 1.
Vector half_view(Vector view) {
    return view / std::max(std::min(view.x, view.y), tiny) * 0.5f;
}

struct Box {
    Vector low{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vector high{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

    static Box of(std::span<const Vector> points) {
        Box box;
        for (const Vector p : points) {
            box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y)};
            box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y)};
        }
        return box;
    }
    Vector size() const { return high - low; }
    Vector centre() const { return (low + high) * 0.5f; }
};

// The scale that fits the box into 75 % of the view.
float fit(const Box &box, Vector q) {
    const Vector extent = box.size();
    return std::min(2.0f * q.x * fill / (extent.x + margin), 2.0f * q.y * fill / (extent.y + margin));
}

} // namespace

std::vector<Vector> framing_points(const zoomfray::versus::battle::Match &match) {
    std::vector<Vector> out;
    for (const auto &fighter : match.fighters) {
        if (shell::versus::in_play(fighter)) {
            out.push_back(fighter.character.state.movement.transform.position - Vector{0.0f, framed_height});
        }
    }
    return out;
}

Vector view_centre(const camera::Camera &camera) {
    const Rotor w = camera.rotor;
    const Vector t = camera.translation;
    const float n = std::max(w.s * w.s + w.b * w.b, tiny * tiny);
    // −t / W = −t·conj(W) / |W|².
    return Vector{-(t.x * w.s + t.y * w.b) / n, -(t.y * w.s - t.x * w.b) / n};
}

camera::Camera zoom_about(const camera::Camera &camera, float k, Vector p) {
    camera::Camera out = camera;
    out.rotor = camera.rotor * k;
    out.translation = camera.translation + times(camera.rotor, p) - times(out.rotor, p);
    return out;
}

void Cinematic::follow(std::span<const Vector> framed, const camera::Camera &camera, Vector view_size,
                       float dt) {
    points.clear();
    view = view_size;
    const Vector q = half_view(view_size);
    Vector target_centre;
    float target_scale = 0.0f;
    if (mode == 1) {
        if (framed.empty()) {
            return;
        }
        points.assign(framed.begin(), framed.end());
        const Box box = Box::of(points);
        target_scale = std::min(fit(box, q), closest_scale);
        target_centre = box.centre();
    } else {
        std::optional<std::pair<std::size_t, std::size_t>> pair;
        float closest = 0.0f;
        for (std::size_t i = 0; i < framed.size(); ++i) {
            for (std::size_t j = i + 1; j < framed.size(); ++j) {
                const float d = std::fabs(framed[j].x - framed[i].x) + std::fabs(framed[j].y - framed[i].y);
                if (!pair || d < closest) {
                    pair = {i, j};
                    closest = d;
                }
            }
        }
        if (!pair) {
            return;
        }
        points = {framed[pair->first], framed[pair->second]};
        const Box box = Box::of(points);
        target_scale = std::max(std::min(fraction / fighter_height, fit(box, q)), farthest_scale);
        target_centre = (points[0] + points[1]) * 0.5f;
    }
    const float s = 1.0f - std::exp(dt / -smoothing_time);
    if (!framing) {
        framing = Framing{view_centre(camera), length_of(camera.rotor)};
    }
    framing->centre += (target_centre - framing->centre) * s;
    const float ln_scale = std::log(framing->scale);
    framing->scale = std::exp(ln_scale + (std::log(target_scale) - ln_scale) * s);
}

camera::Camera Cinematic::apply(const camera::Camera &camera) const {
    const float r = std::max(length_of(camera.rotor), tiny);
    const float p = ease_in_out(std::clamp(elapsed / std::max(length, tiny), 0.0f, 1.0f));
    const float v = ease_in_out(std::clamp(elapsed / opening, 0.0f, 1.0f));
    const float i = moment ? intensity(moment->age) : 0.0f;
    const float m = std::exp(std::log(1.0f + creep * p) + ln_punch * i - ln_half * (1.0f - v));

    Vector target = framing ? framing->centre : view_centre(camera);
    if (moment) {
        target += (moment->position - target) * i;
    }
    const float base = framing ? framing->scale : r;
    camera::Camera out = camera;
    out.rotor = Rotor{camera.rotor.s / r, camera.rotor.b / r} * base * m;
    out.translation = -times(out.rotor, target);
    if (points.empty()) {
        return out;
    }

    const Vector h = half_view(view) * kept;
    const Vector c = Box::of(points).centre();
    const auto inside = [&](Vector p) {
        const Vector at = times(out.rotor, p) + out.translation;
        return std::fabs(at.x) <= h.x && std::fabs(at.y) <= h.y;
    };
    for (int pass = 0; pass < most_passes; ++pass) {
        const bool fits = std::ranges::all_of(points, [&](Vector p) {
            return inside({p.x, p.y - point_reach}) && inside({p.x, p.y + point_reach});
        });
        if (fits) {
            break;
        }
        out.rotor = out.rotor * shrink;
        out.translation = -times(out.rotor, c);
    }
    return out;
}

} // namespace zoomfray::demo::cinematic
