/*
 * Builds speed lines and ground dust for fast characters from their recorded samples. Each add()
 * appends one character's shapes to the shared lines and dust paths and raises peak; draw() then
 * fills both paths with opacity taken from peak, so it belongs after the add() calls. No particle
 * is stored: hashing a sample's time, the character index and a stream constant gives the same
 * random draws every frame, and only the sample's age changes the shape.
 */
#include <zoomfray/fx/speed.hpp>

#include <algorithm>
#include <bit>
#include <cmath>

#include <glyphweave/noise.hpp>
#include <tallyn/saturate.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/bursts/recipe.hpp>
#include <zoomfray/fx/shape.hpp>

namespace zoomfray::fx::speed {

namespace {

using glyphweave::noise::mix32;

float clamp01(float v) {
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

// The stream of one sample: its first draw is the sample's first unit value.
glyphweave::noise::Stream sample_stream(float time, std::uint32_t fighter, std::uint32_t stream) {
    // Uses the exact bits of the float, so a sample's time has to stay unchanged for its draws to
    // repeat.
    const auto t = std::bit_cast<std::uint32_t>(time);
    std::uint32_t w = ((t >> 16) ^ 0x9E37u ^ t ^ 0x9E3779B9u) * 0x7FEB352Du;
    w ^= w >> 15;
    w *= 0x846CA68Bu;
    w = w ^ (fighter * 0x85EBCA6Bu) ^ (w >> 16) ^ stream;
    return glyphweave::noise::Stream(mix32(w));
}

std::uint32_t scaled(Quality quality, float r) {
    return count(quality, tallyn::saturating_cast<std::uint32_t>(std::round(r)));
}

bool grounded(const character::Character &character) {
    return !character.state.points.empty() && character.state.points.front().ground() != nullptr;
}

} // namespace

// Zero up to speed 336 and full from 1792; 1064 gives 0.5.
float intensity(float speed) {
    return clamp01((speed - 336.0f) / 1456.0f);
}

std::array<float, 3> sample_units(float time, std::uint32_t fighter, std::uint32_t stream) {
    glyphweave::noise::Stream s = sample_stream(time, fighter, stream);
    const float u1 = s.next();
    const float u2 = s.next();
    return {u1, u2, s.next()};
}

void Look::add(const character::Character &character, std::span<const track::Sample> samples,
               std::uint32_t i) {
    const float e = intensity(track::speed(character));
    if (samples.size() < 2 || !(e > 0.0f)) {
        return;
    }
    peak = std::max(peak, e);
    const bool on_ground = grounded(character);
    add_lines(character.state.movement.movement.velocity, samples, i, e, !on_ground);
    if (!on_ground) {
        return;
    }
    const float zoom = shape::view_scale(view);
    const Vector up = track::up(character);
    const auto &rotor = character.state.movement.transform.rotor;
    const Vector right{rotor.s, rotor.b};
    // Chance that a sample shows dust. Full intensity gives 8/24 at High, while Low scales 8 to
    // 2.8, rounds it to 3 and gives 3/24.
    const float share = static_cast<float>(scaled(quality, (0.4f + 0.6f * e) * 8.0f)) / 24.0f;
    for (const track::Sample &sample : samples) {
        glyphweave::noise::Stream s = sample_stream(sample.time, i, DUST_STREAM);
        // The first draw decides whether the sample shows and the next one places it, so changing
        // the draw order changes the picture.
        if (!(s.next() < share)) {
            continue;
        }
        const float u2 = s.next();
        const float a = clamp01((time - sample.time) / 0.3f);
        // The puff swells and then vanishes: before zoom it is 2.56 when new, 3.6 at half age and
        // 0 at 0.3 time units.
        const float radius = (1.0f - a * a) * (0.08f + 0.14f * a) * 32.0f * zoom;
        if (radius > 0.2f) {
            // Starts 16 below the sample, which cancels the offset track::center() adds, then
            // rises by up to 11.2 with a sideways scatter of up to 3.84.
            const Vector at =
                sample.position - up * 16.0f + up * (11.2f * a) + right * ((0.8f * u2 - 0.4f) * 9.6f);
            bursts::recipe::append_circle(dust, shape::screen(view, at), radius);
        }
    }
}

void Look::add_lines(Vector velocity, std::span<const track::Sample> samples, std::uint32_t i, float e,
                     bool airborne) {
    const Vector d = shape::normalized(velocity);
    const float o = airborne ? 1.5f : 1.0f;
    const float zoom = shape::view_scale(view);
    const float share = static_cast<float>(scaled(quality, (0.25f + 0.75f * e) * 12.0f)) / 24.0f;
    for (const track::Sample &sample : samples) {
        glyphweave::noise::Stream s = sample_stream(sample.time, i, LINE_STREAM);
        if (!(s.next() < share)) {
            continue;
        }
        const float side = (2.0f * s.next() - 1.0f) * 22.4f * o;
        // At full intensity on the ground this runs from 19.2 to 46.08; in the air both length and
        // side spread grow by half.
        const float length = (0.5f + (1.2f - 0.5f) * s.next()) * (e + 1.0f) * 19.2f * o;
        const Vector start = sample.position + Vector{-d.y, d.x} * side;
        const float a = clamp01((time - sample.time) / 0.3f);
        shape::append_streak(lines, shape::screen(view, start), shape::screen(view, start - d * length),
                             (0.5f * e + 0.7f) * zoom * (1.0f - a));
    }
}

void Look::draw(pictor::Canvas &canvas) {
    if (!(peak > 0.0f)) {
        return;
    }
    // Dust is filled first with normal blending, so the additive lines brighten whatever lies
    // beneath them.
    shape::fill(canvas, dust, {0.9490196f, 0.9411765f, 1.0f, std::min(0.2f + 0.1f * peak, 1.0f)});
    shape::additive(canvas, [&](pictor::Canvas &canvas) {
        shape::fill(canvas, lines, {0.9592157f, 0.9529412f, 1.0f, clamp01(0.16f + 0.22f * peak)});
    });
}

} // namespace zoomfray::fx::speed
