/*
 * Draws what a moving character leaves behind: a ribbon through its recent samples, friction
 * sparks, and streaks with a glow during a dash. draw() first flushes the batched swirl and
 * sparks, then fills the ribbon, and finally adds the dash light on top. The choices of look are
 * made by small functions, ribbon(), sparks() and dash_lines(), which return values and leave
 * painting to draw(). Randomness is hashed from the character index, so the shapes repeat from
 * frame to frame without stored state.
 */
#include <zoomfray/fx/trail.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <tallyn/saturate.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/shape.hpp>

namespace zoomfray::fx::trail {

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

float clamp01(float v) {
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

Vector orientation(const character::Character &character) {
    const auto &rotor = character.state.movement.transform.rotor;
    return {rotor.s, rotor.b};
}

Vector position_of(const character::Character &character) {
    return character.state.movement.transform.position;
}

std::uint32_t spark_count(Quality quality) {
    switch (quality) {
    case Quality::Low:
        return 5;
    case Quality::Medium:
        return 9;
    case Quality::High:
        return 14;
    }
    return 14;
}

} // namespace

// Zero up to speed 48 and full from 448; 248 gives 0.5.
float intensity(float speed) {
    return clamp01((speed - 48.0f) / 400.0f);
}

std::uint32_t mix(std::uint32_t x) {
    std::uint32_t a = (x ^ (x >> 15)) * 0x2C1B3C6Du;
    a = (a ^ (a >> 12)) * 0x297A2D39u;
    // Keeps 16 bits, so unit() divides by 65535 and can return both 0 and 1 exactly.
    return (a ^ (a >> 15)) & 0xFFFFu;
}

float unit(std::uint32_t x) {
    return static_cast<float>(mix(x)) / 65535.0f;
}

DashLine dash_line(std::uint32_t k, std::uint32_t n, std::uint32_t seed, float t) {
    // One value per line; XORing it with a different constant for each property below keeps
    // offset, length, phase and lag from moving together.
    const std::uint32_t g = seed ^ (k * 0x9E3779B9u);
    const float count = static_cast<float>(std::max(n, 1u));
    // Places line k in the middle of its own lane and shifts it by up to 0.6 / count. With three
    // lines the centres are -2/3, 0 and 2/3 and the shift is at most 0.2, so lanes do not cross.
    const float across = std::clamp((unit(g ^ 0x85EBCA6Bu) - 0.5f) * 1.2f / count +
                                        ((static_cast<float>(k) + 0.5f) / count * 2.0f - 1.0f),
                                    -1.0f, 1.0f);
    const float a = std::min(std::fabs(across), 1.0f);
    // A random 0.75 to 1.25, shortened toward the sides down to 0.3 and varied by 10 percent over
    // time.
    const float length = (0.75f + 0.5f * unit(g ^ 0x91C35F41u)) * (0.3f + 0.7f * (1.0f - a * a)) *
                         (1.0f + 0.1f * std::sin(2.5f * t + TWO_PI * unit(g ^ 0x0BD794D6u)));
    return {across, length, 0.25f * unit(g ^ 0x17AF29ACu)};
}

std::vector<DashStreak> dash_lines(std::uint32_t n, std::uint32_t seed, float t, float L, Vector origin,
                                   Vector side, Vector direction) {
    std::vector<DashStreak> out;
    out.reserve(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        const DashLine line = dash_line(k, n, seed, t);
        const float a = std::min(std::fabs(line.across), 1.0f);
        const Vector from =
            origin + direction * (-0.3f * L - line.lag * L) + side * (0.45f * L * line.across);
        const float reach = 1.6f * L * line.length;
        // The stored reach includes the lag, because draw() starts its gradient at the shared tip
        // 0.3 * L behind the origin and not at each streak's own start. With L = 32, lag 0.1 and
        // length 1 it is 3.2 + 51.2 = 54.4. Streaks within about 0.63 of the axis count as
        // central.
        out.push_back({from, from - direction * reach, line.lag * L + reach, 1.0f - a * a >= 0.6f});
    }
    return out;
}

std::optional<Ribbon> ribbon(bool dashing, float drive, Quality quality, float zoom) {
    // Handled before the quality test, so a dash has a ribbon even at Low.
    if (dashing) {
        return Ribbon{0.7f, 16.0f * zoom * 0.42f * (0.5f + 0.5f * drive)};
    }
    if (quality == Quality::Low) {
        return std::nullopt;
    }
    // Without a dash the ribbon begins above drive 0.45, which intensity() reaches at speed 228.
    const float k = clamp01((drive - 0.45f) / 0.55f);
    if (!(k > 0.0f)) {
        return std::nullopt;
    }
    return Ribbon{0.5f * k, 16.0f * zoom * 0.16f * (0.4f + 0.6f * k)};
}

// Expects points from oldest to newest and appends one closed outline, from zero width at the
// oldest to half_width at the newest. Returns false and leaves path untouched for fewer than three
// points or when the ends are no more than 6 apart.
bool append_ribbon(pictor::path::Path &path, std::span<const Vector> points, float half_width) {
    if (points.size() < 3 || !(shape::length(points.back() - points.front()) > 6.0f)) {
        return false;
    }
    const std::size_t m = points.size() - 1;
    const auto side = [&](std::size_t j) {
        // The direction comes from both neighbours, or from the only one at either end, so the
        // outline turns smoothly at each point.
        const Vector d = points[std::min(j + 1, m)] - points[j == 0 ? 0 : j - 1];
        const Vector n = shape::normalized(d);
        const float f = std::min(static_cast<float>(j) / static_cast<float>(m), 1.0f);
        return Vector{-n.y, n.x} * (half_width * std::pow(f, 0.8f));
    };
    path.move_to(points[0] + side(0));
    for (std::size_t j = 1; j <= m; ++j) {
        path.line_to(points[j] + side(j));
    }
    // Goes back along the other side. The decrement inside the condition lets the unsigned index
    // reach 0 without wrapping in the body.
    for (std::size_t j = m + 1; j-- > 0;) {
        path.line_to(points[j] - side(j));
    }
    path.close();
    return true;
}

std::optional<Sparks> sparks(const character::Character &character, const kinema::transform::Transform &view,
                             float t, Quality quality, std::uint32_t i) {
    using character::MovementMode;
    const float speed = track::speed(character);
    const float zoom = shape::view_scale(view);
    const Vector r = orientation(character);
    const std::uint32_t s = spark_count(quality);
    const bool slide = character.mode == MovementMode::Slide;
    const bool surface = slide && character.state.back_slide.has_value();
    // Braking, or sliding without back_slide, throws a fixed number of sparks from near the
    // character's position. A slide with back_slide throws them from the centre instead, with a
    // count that grows with speed.
    if (character.mode == MovementMode::Brake || (slide && !surface)) {
        if (!(speed > 48.0f)) {
            return std::nullopt;
        }
        const float m = character.mode_left ? -6.4f : 6.4f;
        return Sparks{{shape::screen(view, position_of(character) + r * m), 25.6f * zoom, t, i ^ 27153u}, s};
    }
    if (surface) {
        if (!(speed > 96.0f)) {
            return std::nullopt;
        }
        const float f = 0.25f + 0.75f * clamp01((speed - 96.0f) / 352.0f);
        // At High and speed 272, f is 0.625, so 8.75 rounds to 9 of the 14 sparks.
        const auto n = tallyn::saturating_cast<std::uint32_t>(std::round(f * static_cast<float>(s)));
        const float m = character.mode_left ? -9.6f : 9.6f;
        return Sparks{{shape::screen(view, track::center(character) + r * m), 28.8f * zoom, t, i ^ 14865u},
                      std::max(n, 1u)};
    }
    return std::nullopt;
}

void draw(pictor::Canvas &canvas, glyphweave::draw::Batch &batch, const kinema::transform::Transform &view,
          const character::Character &character, std::span<const track::Sample> samples, Color accent,
          float t, Quality quality, std::uint32_t i) {
    using character::MovementMode;
    // The batch is passed in by the caller, so earlier contents are dropped before this
    // character's shapes are added.
    batch.clear();
    const float zoom = shape::view_scale(view);
    const float speed = track::speed(character);
    const bool dashing = character.state.dash.active;
    const Vector body = shape::screen(view, track::center(character));

    pictor::path::Path ribbon_path;
    std::optional<Ribbon> look = ribbon(dashing, intensity(speed), quality, zoom);
    Vector newest;
    Vector oldest;
    if (look && samples.size() >= 3) {
        std::vector<Vector> points;
        points.reserve(samples.size());
        for (const track::Sample &sample : samples) {
            points.push_back(shape::screen(view, sample.position));
        }
        if (append_ribbon(ribbon_path, points, look->half_width)) {
            newest = points.back();
            oldest = points.front();
        } else {
            // look stays set only if the outline was built, so newest and oldest are not read
            // below without having been assigned.
            look.reset();
        }
    } else {
        look.reset();
    }

    if (quality == Quality::High && dashing) {
        batch.swirl({body, 35.2f * zoom, t, i ^ 3493u}, 1, 0.35f, 0.5f, 2.2f, zoom);
    }
    if (const std::optional<Sparks> friction = sparks(character, view, t, quality, i)) {
        batch.sparks(friction->place, friction->count);
    }
    const bool rough = character.mode == MovementMode::Brake || character.mode == MovementMode::Slide;
    const Color flush = shape::lighten(accent, rough || dashing ? 0.25f : 0.0f);
    // Swirl and sparks share this one flush, and therefore one colour and alpha.
    batch.flush(canvas, shape::alpha(flush, dashing ? 0.12f : 0.4f));

    if (look) {
        // The gradient runs from newest to oldest, so the ribbon fades out toward its tail.
        shape::fill_fading(canvas, ribbon_path, newest, oldest,
                           shape::alpha(shape::lighten(accent, 0.25f), std::min(look->alpha, 1.0f)));
    }
    if (!dashing) {
        return;
    }
    const Vector v = shape::view_direction(view, character.state.movement.movement.velocity);
    shape::additive(canvas, [&](pictor::Canvas &canvas) {
        // v has length 1 or 0 after normalising, so this only rules out a character with no usable
        // direction.
        if (quality == Quality::High && shape::length(v) > 0.5f) {
            const float L = 32.0f * zoom;
            const Vector tip = body - v * (0.3f * L);
            pictor::path::Path central;
            pictor::path::Path outer;
            float reach_central = 0.0f;
            float reach_outer = 0.0f;
            // Central and outer streaks go into separate paths because they are filled at
            // different strengths. Each gradient spans the longest reach in its group, so no
            // streak is cut off before it has faded.
            for (const DashStreak &streak : dash_lines(3, i, t, L, body, {-v.y, v.x}, v)) {
                shape::append_streak(streak.central ? central : outer, streak.from, streak.to, 1.4f * zoom);
                float &reach = streak.central ? reach_central : reach_outer;
                reach = std::max(reach, streak.reach);
            }
            const Color bright = shape::lighten(accent, 0.6f);
            shape::fill_fading(canvas, central, tip, tip - v * reach_central, shape::alpha(bright, 0.9f));
            shape::fill_fading(canvas, outer, tip, tip - v * reach_outer, shape::alpha(bright, 0.5f));
        }
        // The glow is drawn for a dash at every quality, unlike the streaks.
        shape::glow(canvas, body, 28.8f * zoom, shape::alpha(shape::lighten(accent, 0.4f), 0.18f));
    });
}

} // namespace zoomfray::fx::trail
