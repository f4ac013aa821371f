/*
 * Strokes the ground edges near a pad, brighter the closer the player stands. draw() takes the
 * edges within REACH of the pad from segments(), sorts them by weight, cuts the list to the cap
 * for the quality and strokes the rest in screen space. The nearness() overloads turn the player's
 * distance into a 0 to 1 fade of the kind draw() takes. Nothing is kept between calls; the pulse
 * comes from the time passed in.
 */
#include <zoomfray/fx/pad_preview.hpp>

#include <algorithm>
#include <cmath>

#include <pictor/canvas.hpp>
#include <zoomfray/character/character.hpp>

namespace zoomfray::fx::pad_preview {

namespace {

constexpr float epsilon = 1.1920929e-7f;

float length(Vector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float distance_to_edge(Vector p, Vector a, Vector b) {
    const Vector ab = b - a;
    const float span = length(ab);
    // A zero-length edge would divide by zero below, so it is measured as a point.
    if (span <= epsilon) {
        return length(p - a);
    }
    // Position of the projection along the edge, held to its ends. For a = (0, 0), b = (10, 0) and
    // p = (13, 4) it is 1.3, clamped to 1, which gives a distance of 5.
    const float along = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (span * span), 0.0f, 1.0f);
    return length(p - (a + ab * along));
}

void add_edge(std::vector<Segment> &out, Vector p, Vector a, Vector b) {
    const float d = distance_to_edge(p, a, b);
    // The strict test keeps weights above 0: an edge at a quarter of REACH weighs 0.75, and one
    // exactly at REACH is dropped.
    if (d < REACH) {
        out.push_back({a, b, 1.0f - d / REACH});
    }
}

Vector apply(const kinema::transform::Transform &view, Vector w) {
    const quadrel::rotor::Rotor r = view.rotor;
    return {r.s * w.x - r.b * w.y + view.position.x, r.b * w.x + r.s * w.y + view.position.y};
}

} // namespace

pictor::color::Color colour(std::uint8_t target) {
    constexpr float rgb[3][3] = {{255, 214, 120}, {120, 220, 255}, {220, 140, 255}};
    const auto &c = rgb[target % 3];
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f};
}

float nearness(Vector player, Vector pad) {
    return 1.0f - std::clamp(length(player - pad) / NEAR, 0.0f, 1.0f);
}

float nearness(const character::Character &character, const world::markers::Pad &pad) {
    return nearness(character.state.movement.transform.position, pad.marker.position);
}

std::vector<Segment> segments(const world::GroundLayer &layer, Vector p) {
    std::vector<Segment> out;
    for (const auto &object : layer.objects) {
        const auto &points = object.points;
        for (std::size_t i = 1; i < points.size(); ++i) {
            add_edge(out, p, points[i - 1], points[i]);
        }
        // Solid outlines are stored open, so the edge from last point to first is added here. A
        // single point becomes a zero-length edge.
        if (object.options.kind == world::ground::GroundKind::Solid && !points.empty()) {
            add_edge(out, p, points.back(), points.front());
        }
    }
    return out;
}

std::uint32_t segment_cap(Quality quality) {
    switch (quality) {
    case Quality::Low:
        return 34;
    case Quality::Medium:
        return 62;
    case Quality::High:
        return 96;
    }
    return 96;
}

std::uint8_t alpha_byte(float weight, float nearness, float time) {
    const float pulse = 0.85f + 0.15f * std::sin(2.5f * time);
    // At most 96 of 255. Weight 0.5, nearness 1 and time 0 give 0.5 * 96 * 0.85 = 40.8, rounded to
    // 41.
    const float a = std::round(std::clamp(weight, 0.0f, 1.0f) * 96.0f * std::min(nearness, 1.0f) * pulse);
    // A NaN fails both comparisons and reads as 0.
    return a > 0.0f ? static_cast<std::uint8_t>(std::min(a, 255.0f)) : 0;
}

void draw(pictor::Canvas &canvas, const kinema::transform::Transform &view, const world::GroundLayer &layer,
          const world::markers::Pad &pad, float nearness, float time, Quality quality) {
    if (!(nearness > 0.0f)) {
        return;
    }
    std::vector<Segment> kept = segments(layer, pad.marker.position);
    // Strongest first, so that the cut below removes the faintest edges. Equal weights keep their
    // layer order, which stops the selection from changing between frames.
    std::stable_sort(kept.begin(), kept.end(), [](const Segment &a, const Segment &b) {
        return std::strong_order(a.weight, b.weight) > 0;
    });
    kept.resize(std::min<std::size_t>(kept.size(), segment_cap(quality)));
    const float h = std::sqrt(view.rotor.s * view.rotor.s + view.rotor.b * view.rotor.b);
    const pictor::paint::StrokeSettings stroke(std::max(3.0f * h, 1.5f));
    pictor::color::Color ink = colour(target(pad));
    for (const Segment &segment : kept) {
        const std::uint8_t a = alpha_byte(segment.weight, nearness, time);
        if (a == 0) {
            continue;
        }
        pictor::path::Path line;
        line.move_to(apply(view, segment.from));
        line.line_to(apply(view, segment.to));
        ink.a = static_cast<float>(a) / 255.0f;
        canvas.stroke_path(line, pictor::paint::Paint::color(ink), stroke);
    }
}

} // namespace zoomfray::fx::pad_preview
