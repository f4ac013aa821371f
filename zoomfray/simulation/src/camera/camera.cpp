#include <algorithm>
#include <cmath>
#include <normwise/normwise.hpp>
#include <numbers>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/utils.hpp>

namespace zoomfray::camera {

namespace {

constexpr float epsilon = 1.1920929e-7f;
constexpr float pi = std::numbers::pi_v<float>;
// Points are kept within this share of the view, leaving a margin at every edge.
constexpr float inner = 0.85f;
// World pixels of room kept around the framed points.
constexpr float margin = 64.0f;

// The plane rotation by the angle whose cosine and sine are given, without zoom.
Vector turned(Vector v, float c, float s) {
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

float length(Vector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float length(Rotor r) {
    return std::sqrt(r.s * r.s + r.b * r.b);
}

// An angle difference wrapped into [−π, π).
float wrapped(float delta) {
    float r = std::fmod(delta + pi, 2.0f * pi);
    if (r < 0.0f) {
        r += 2.0f * pi;
    }
    return r - pi;
}

// Bounds of points; coordinates that are not a number are skipped.
struct Box {
    float x0 = std::numeric_limits<float>::infinity();
    float x1 = -std::numeric_limits<float>::infinity();
    float y0 = std::numeric_limits<float>::infinity();
    float y1 = -std::numeric_limits<float>::infinity();

    void add(Vector p) {
        if (!std::isnan(p.x)) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
        }
        if (!std::isnan(p.y)) {
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
};

float midpoint(float a, float b) {
    return static_cast<float>((double{a} + double{b}) / 2.0);
}

Box view_bounds(const kinema::transform::Transform &view, std::span<const Vector> points) {
    Box box;
    for (const Vector p : points) {
        box.add(utils::apply_transform(view, p));
    }
    return box;
}

// How far to move the view along one axis so that [lo, hi] lies within ±limit: not at all when it
// does, just enough when it sticks out on one side, centred when it is wider than the room.
float shift(float lo, float hi, float limit) {
    const float u = hi - limit;
    const float w = lo + limit;
    if (u > w) {
        return midpoint(lo, hi);
    }
    return std::min(w, std::max(u, 0.0f));
}

Vector mean_position(std::span<const Framed> followed) {
    Vector sum{0.0f, 0.0f};
    for (const Framed &f : followed) {
        sum += f.position;
    }
    return sum / static_cast<float>(followed.size());
}

} // namespace

std::vector<Framed> framing(std::span<const character::Character> characters) {
    std::vector<Framed> framed;
    framed.reserve(characters.size());
    for (const auto &character : characters) {
        framed.push_back(framing(&character).front());
    }
    return framed;
}

std::vector<Framed> framing(const character::Character *character) {
    if (character == nullptr) {
        return {};
    }
    const auto &movement = character->state.movement;
    return {Framed{movement.transform.position, movement.movement.velocity}};
}

float angle_of(Rotor rotor) {
    return std::atan2(rotor.b, rotor.s);
}

Vector gravity_for(const world::World &world, std::span<const Framed> followed) {
    return world.gravity_at(followed.empty() ? Vector{0.0f, 0.0f} : mean_position(followed));
}

kinema::transform::Transform Camera::scaled(const kinema::transform::Transform &view, float factor) {
    return utils::scale_transform(view, factor);
}

void Camera::follow(std::span<const Framed> followed, Vector gravity, std::size_t layer_index,
                    float perspective_target, float dt) {
    // A step that is not finite or runs backwards counts as no time, so the roll clamp below
    // always has ordered bounds.
    if (!std::isfinite(dt) || dt < 0.0f) {
        dt = 0.0f;
    }
    const float e4 = std::exp2(-4.0f * dt);
    const float e16 = std::exp2(-16.0f * dt);

    // 1. Layer and perspective.
    layer += (1.0f - e4) * (static_cast<float>(layer_index) - layer);
    perspective += (1.0f - e4) * (perspective_target - perspective);
    if (followed.empty()) {
        return;
    }

    // 2. Roll toward gravity pointing down the screen, at most π per second.
    const float theta0 = angle_of(rotor);
    const float target = length(gravity) > epsilon ? pi / 2.0f - std::atan2(gravity.y, gravity.x) : theta0;
    const float delta = wrapped(target - theta0);
    const float theta = theta0 + std::clamp((1.0f - e16) * delta, -pi * dt, pi * dt);
    const float c = std::cos(theta);
    const float s = std::sin(theta);

    // 3. Framing points, turned: each character now and one second ahead.
    std::vector<Vector> points;
    points.reserve(followed.size() * 2);
    for (const Framed &f : followed) {
        points.push_back(turned(f.position, c, s));
        points.push_back(turned(f.position + f.velocity, c, s));
    }
    Box box;
    for (const Vector p : points) {
        box.add(p);
    }
    const Vector centre{midpoint(box.x0, box.x1), midpoint(box.y0, box.y1)};
    float spread = 0.0f;
    for (const Vector p : points) {
        spread = std::max(spread, normwise::distance(p, centre));
    }

    // 4. Extent and zoom, smoothed in the logarithm.
    const float extent = std::min(std::max(2.0f * (margin + spread) / inner, radius), radius * zoom_limit);
    const float z0 = length(rotor);
    const float zoom = z0 > 0.0f
                           ? std::exp(std::log(z0) + (std::log(1.0f / extent) - std::log(z0)) * (1.0f - e4))
                           : 1.0f / extent;

    // 5. Vertical placement: the lowest character at the anchor, while every framing point still fits.
    const float half = 0.5f * height * inner / zoom;
    const float lo = box.y1 - half;
    const float hi = box.y0 + half;
    float cy = centre.y;
    if (hi >= lo) {
        float lowest = -std::numeric_limits<float>::infinity();
        for (const Framed &f : followed) {
            lowest = std::max(lowest, turned(f.position, c, s).y);
        }
        cy = std::clamp(lowest - height * (0.5f - anchor) / zoom, lo, hi);
    }

    // 6. The smoothed offset from the followed point, then the new view.
    const Vector mean = mean_position(followed);
    const Vector p = turned(mean, c, s);
    offset += (Vector{centre.x, cy} - p - offset) * (1.0f - e4);
    const Vector world_centre = mean + turned(offset, c, -s);
    rotor = Rotor{zoom * c, zoom * s};
    translation = -normwise::dot(world_centre, rotor);

    // 7. Every followed character stays inside the view: one unit wide and `height` tall. A pane
    // shorter than the window's shorter side (height below 1) keeps that size rather than being
    // stretched back to a unit square, which let the followed character sit outside its pane.
    std::vector<Vector> positions;
    positions.reserve(followed.size());
    for (const Framed &f : followed) {
        positions.push_back(f.position);
    }
    contain_within(positions, {0.5f, 0.5f * std::max(height, epsilon)});
}

void Camera::snap(std::span<const Framed> followed, Vector gravity, std::size_t layer_index,
                  float perspective_target) {
    offset = {0.0f, 0.0f};
    translation = {0.0f, 0.0f};
    rotor = Rotor{1.0f / radius, 0.0f};
    follow(followed, gravity, layer_index, perspective_target, 10.0f);
}

void Camera::contain(std::span<const Vector> points, Vector aspect) {
    const float m = std::max(std::min(aspect.x, aspect.y), epsilon);
    contain_within(points, {0.5f * aspect.x / m, 0.5f * aspect.y / m});
}

void Camera::contain_within(std::span<const Vector> points, Vector half) {
    if (points.empty()) {
        return;
    }
    const float ex = half.x;
    const float ey = half.y;

    const Box before = view_bounds(view(), points);
    const float g = std::max((before.y1 - before.y0) / (2.0f * ey * inner),
                             (before.x1 - before.x0) / (2.0f * ex * inner));
    if (g > 1.0f) {
        translation /= g;
        rotor = rotor * (1.0f / g);
    }
    const Box after = view_bounds(view(), points);
    translation -= Vector{shift(after.x0, after.x1, inner * ex), shift(after.y0, after.y1, inner * ey)};
}

} // namespace zoomfray::camera
