// The painting steps: charge glow, startup arc, virtual comet, streak, spiral, nova, comet head and
// impact, each adding to the batch of its spell colour.
#include <zoomfray/fx/magic/paint.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <glyphweave/shape.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/shape.hpp>

namespace zoomfray::fx::magic::paint {

namespace {

using glyphweave::arc::Arc;
using glyphweave::arc::Taper;
using glyphweave::draw::Place;
using glyphweave::shape::Mark;

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TWO_PI = 2.0f * PI;

// Picks by quality step: 0 gives low, 1 medium, and anything above high.
template <class T> T pick(std::size_t q, T low, T medium, T high) {
    return q == 0 ? low : q == 1 ? medium : high;
}

Vector body_centre(const character::Character &character) {
    return track::center(character);
}

// The direction of the attack: cast_of sets reverse when the attack's side differs from the facing
// side, and then forward is flipped.
Vector mirrored(const character::Character &character, const Cast &cast) {
    return forward(character, cast.reverse);
}

// 1 while active, fading over the recovery.
float strength_of(const Cast &cast) {
    return cast.phase == CastPhase::Active ? 1.0f : 1.0f - cast.progress;
}

} // namespace

void Painter::charge(const character::Character &character, const Caster &caster, float amount,
                     std::uint32_t seed) {
    // Zero, negative and NaN amounts leave before batch marks the colour as used.
    if (!(amount > 0.0f)) {
        return;
    }
    glyphweave::draw::Batch &b = batch(spell_color(caster.color));
    // The glow sits at the hand and grows with the charge, from just over 8 world units to 19.2 at
    // amount 1.
    const Place place{at(hand(character, facing(character))), (amount * 0.35f + 0.25f) * 32.0f * zoom, time,
                      seed};
    halo(b, place.centre, place.size, 0.5f * amount + 0.35f);
    b.ripples(place, Arc{1.0f, 0.08f, 0.0f, TWO_PI, 6, 0.5f, Taper::Flat}, 2, 0.6f, true);
    if (quality != Quality::Low) {
        b.orbit(place, Mark::diamond(), pick<std::uint32_t>(q(), 0, 3, 5), 0.8f + amount);
    }
    if (amount >= 1.0f) {
        // A full charge adds a turning ring whose level swings between 0.6 and 1, as the sine is
        // first mapped to 0 to 1.
        b.ring(place, Arc{1.25f, 0.1f, 2.0f * time, TWO_PI, 8, 0.6f, Taper::Flat},
               (0.5f + 0.5f * std::sin(14.0f * time)) * 0.4f + 0.6f);
        if (quality != Quality::Low) {
            b.sparks(place, pick<std::uint32_t>(q(), 0, 4, 7));
        }
    }
}

// Builds up with the windup: at progress 0 the size is 6.4 world units and the arc is empty, at
// 0.5 the arc covers half a circle, and at 1 it closes at size 17.6.
void Painter::startup(const character::Character &character, const Caster &caster, const Cast &cast,
                      std::uint32_t seed) {
    const float p = cast.progress;
    glyphweave::draw::Batch &b = batch(spell_color(caster.color));
    const Place place{at(hand(character, mirrored(character, cast))), (0.35f * p + 0.2f) * 32.0f * zoom, time,
                      seed};
    halo(b, place.centre, place.size, 0.6f * p + 0.4f);
    b.ring(place, Arc{1.0f, 0.12f, 5.0f * time, TWO_PI * p, 1, 1.0f, Taper::Ends}, 0.9f);
    if (quality != Quality::Low) {
        b.spiral(place, Mark::circle(), pick<std::uint32_t>(q(), 0, 3, 5), 0.3f, 0.75f, true);
    }
}

void Painter::nova(const character::Character &character, const Caster &caster, const Cast &cast,
                   std::uint32_t seed) {
    if (cast.phase == CastPhase::Windup) {
        return;
    }
    // Joins both phases into one age for the waves and rays: active runs from 0 to 0.25, recovery
    // from 0.25 to 0.55, the same 0.55 passed below as their duration. Halfway through recovery
    // the age is 0.4.
    const float age = cast.phase == CastPhase::Active ? cast.progress * 0.25f : cast.progress * 0.3f + 0.25f;
    glyphweave::draw::Batch &b = batch(spell_color(caster.color));
    const Place place{at(body_centre(character)), 44.8f * zoom, time, seed};
    b.shockwave(place, Arc{1.0f, 0.12f, 0.0f, TWO_PI, 1, 1.0f, Taper::Flat}, age, 0.55f);
    if (quality == Quality::High) {
        b.shockwave(place, Arc{0.8f, 0.08f, 0.0f, TWO_PI, 10, 0.5f, Taper::Flat}, age, 0.45f);
    }
    if (quality != Quality::Low) {
        b.rays(place, pick<std::uint32_t>(q(), 0, 6, 10), age, 0.55f);
    }
}

// Makes up a comet from the cast's progress alone, with no projectile behind it.
void Painter::virtual_comet(const character::Character &character, const Caster &caster, const Cast &cast,
                            std::uint32_t seed) {
    const bool active = cast.phase == CastPhase::Active;
    // The flight doesn't stop when recovery begins: d goes on from 1 to 1.4, which puts the head
    // 48 to 67.2 units from the hand while strength_of fades it.
    const float d = active ? cast.progress : cast.progress * 0.4f + 1.0f;
    const Vector f = mirrored(character, cast);
    const Vector h = hand(character, f);
    std::array<Vector, 12> trail;
    for (std::size_t k = 0; k < trail.size(); ++k) {
        // Oldest point first, as comet_head expects, with 0.06 between points and none for the
        // last, which lies on the head. At d 0.3 the first would be 0.66 back, so it is held at
        // the hand instead of behind it.
        const float back = static_cast<float>(trail.size() - 1 - k) * 0.06f;
        trail[k] = h + f * (std::max(d - back, 0.0f) * 48.0f);
    }
    // Head and trail go in as world points; comet_head projects them itself.
    comet_head(spell_color(caster.color), h + f * (48.0f * d), trail, strength_of(cast), 0.22f, seed);
}

void Painter::streak(const character::Character &character, const Caster &caster, const Cast &cast,
                     std::span<const track::Sample> samples, std::uint32_t seed) {
    const float i = strength_of(cast);
    glyphweave::draw::Batch &b = batch(spell_color(caster.color));
    std::vector<Vector> trail;
    trail.reserve(samples.size());
    for (const track::Sample &sample : samples) {
        // Projected once here, so the widths below carry the zoom themselves.
        trail.push_back(at(sample.position));
    }
    std::array<Place, 3> places;
    std::size_t placed = 0;
    const std::size_t n = pick<std::size_t>(q(), 1, 2, 3);
    for (std::size_t a = 1; a <= n; ++a) {
        // Takes every third sample back from the newest. With 8 samples, a 1 and 2 give indexes 4
        // and 1, and a 3 is refused because 9 isn't below 8, which would wrap the index.
        if (3 * a < samples.size()) {
            places[placed++] = {trail[samples.size() - 1 - 3 * a], 17.6f * zoom, time,
                                static_cast<std::uint32_t>(a) ^ seed};
        }
    }
    if (trail.size() >= 2) {
        const float w = 16.0f * zoom;
        tail(b, trail, w, 0.6f * i, outline);
        if (quality != Quality::Low) {
            b.wind(trail, w * 0.45f, 2.0f, pick<std::uint32_t>(q(), 0, 2, 3), time, w * 0.08f);
        }
    }
    for (std::size_t j = 0; j < placed; ++j) {
        // Older images are dimmer: at full strength 0.45, 0.225 and 0.15.
        halo(b, places[j].centre, places[j].size, 0.45f * i / static_cast<float>(j + 1));
    }
    // The body's own glow and sparks need no samples, so a streak shows something even before a
    // trail exists.
    const Place body{at(body_centre(character)), 19.2f * zoom, time, seed};
    halo(b, body.centre, body.size, 0.5f * i);
    b.sparks(body, pick<std::uint32_t>(q(), 2, 4, 7));
}

void Painter::spiral(const character::Character &character, const Caster &caster, const Cast &cast,
                     bool strike, std::uint32_t seed) {
    const float i = strength_of(cast);
    // The spiral keeps its full length during recovery; only the brightness, i, goes down.
    const float t = cast.phase == CastPhase::Active ? cast.progress : 1.0f;
    const float S = 32.0f * zoom;
    const Vector centre_world = body_centre(character);
    const Vector C = at(centre_world);
    // Both axes are found by projecting two points and taking the difference, so a turn in the
    // view carries over to them. Normalizing removes the zoom, which S brings back.
    const Vector a = shape::normalized(at(centre_world + track::up(character)) - C);
    const Vector g = shape::normalized(at(centre_world + mirrored(character, cast)) - C);
    glyphweave::draw::Batch &b = batch(spell_color(caster.color));
    const std::size_t m = pick<std::size_t>(q(), 1, 2, 3);
    std::array<Vector, 16> arm;
    const float w = 0.08f * S;
    // Width is 0 at both ends and greatest in the middle. At x 1 the float sine comes out slightly
    // below 0, and std::pow of a negative base with power 0.75 would be NaN, hence the max.
    const auto half = [w](float x) { return w * 0.5f * std::pow(std::max(std::sin(PI * x), 0.0f), 0.75f); };
    for (std::size_t k = 0; k < m; ++k) {
        // Spreads the arms evenly over a turn, a third apart when m is 3, and spins them with
        // time.
        const float phi = TWO_PI * static_cast<float>(k) / static_cast<float>(m) + 9.0f * time;
        for (std::size_t j = 0; j < arm.size(); ++j) {
            const float l = static_cast<float>(j) / 15.0f;
            // The arm is centred on the body and stretches from 0.9 S to 1.7 S as t goes from 0 to
            // 1.
            const float along = (0.8f * t + 0.9f) * (l - 0.5f) * S;
            // A sine wave of 1.2 turns across the axis, narrowing from 0.55 S at the start of the
            // arm to 0.35 S at its end.
            const float across = std::sin(1.2f * TWO_PI * l + phi) * std::fma(l, -0.2f, 0.55f) * S;
            arm[j] = C + a * along + Vector{-a.y, a.x} * across;
        }
        glyphweave::shape::stroke(arm, false, half, outline);
        if (0.6f * i > 0.0f && outline.size() > 2) {
            glyphweave::draw::append_polygon(b.level(glyphweave::draw::slot(0.6f * i)), outline);
        }
    }
    const Place place{C, 0.8f * S, time, seed};
    if (strike) {
        // Angle 0 points up the screen and grows clockwise, so a g of (1, 0) gives a quarter turn.
        const float theta = std::atan2(g.x, -g.y);
        const float sweep = (0.7f * t + 0.3f) * 0.8f * PI;
        // Centres the arc on the attack direction while it widens from 43.2 to 144 degrees.
        const float start = theta - 0.5f * sweep;
        b.ring(place, Arc{1.15f, 0.22f, start, sweep, 1, 1.0f, Taper::Ends}, 0.9f * i);
        b.ring(place, Arc{0.98f, 0.187f, start, sweep, 1, 1.0f, Taper::Ends}, 0.45f * i);
    }
    halo(b, C, 0.8f * S, 0.35f * i);
    if (quality != Quality::Low) {
        b.spiral(place, Mark::diamond(), pick<std::uint32_t>(q(), 0, 3, 5), 0.5f, 1.0f, false);
    }
}

// Shared by real bolts and the virtual comet. Takes world points with the newest last; k scales
// the brightness and size is a fraction of 32 world units, so 0.24 gives 7.68.
void Painter::comet_head(Color colour, Vector head, std::span<const Vector> trail, float k, float size,
                         std::uint32_t seed) {
    const float S = size * 32.0f * zoom;
    const Vector H = at(head);
    glyphweave::draw::Batch &b = batch(colour);
    // A wide faint halo lies under a tight bright one.
    halo(b, H, 2.6f * S, 0.45f * k);
    halo(b, H, S, 0.9f * k);
    b.ring({H, S, time, seed}, Arc{0.11f, 0.22f, 0.0f, TWO_PI, 1, 1.0f, Taper::Flat}, k);
    // A bolt seen once has a single point and gets no tail.
    if (trail.size() >= 2) {
        std::vector<Vector> points;
        points.reserve(trail.size());
        for (const Vector p : trail) {
            points.push_back(at(p));
        }
        tail(b, points, 1.1f * S, 0.8f * k, outline);
        if (quality != Quality::Low) {
            b.wind(points, 1.1f * S * 0.35f, 2.5f, pick<std::uint32_t>(q(), 0, 1, 2), time, 1.1f * S * 0.1f);
        }
    }
    // Sparks stop before the head has faded out; for a virtual comet that is at recovery progress
    // 0.7.
    if (k > 0.3f) {
        b.sparks({H, 1.4f * S, time, seed}, pick<std::uint32_t>(q(), 2, 4, 7));
    }
}

// Places rune r of R on a ring around the impact. With seed 0 and age 0, rune 1 of 6 stands a
// sixth of a turn clockwise from the top; the seed shifts the ring and age turns it.
RunePlace rune_place(Vector centre, float F, std::uint32_t r, std::uint32_t R, std::uint32_t seed,
                     float age) {
    const float G = age / IMPACT_LIFE;
    const float theta = TWO_PI * static_cast<float>(r) / static_cast<float>(std::max(R, 1u)) +
                        static_cast<float>(seed) * 0.001f + 2.5f * age;
    // The ring grows quickly at first: 0.55 F at the start, 0.85 F after a quarter of the life and
    // 1.15 F at the end.
    const float rho = (std::sqrt(std::max(G, 0.0f)) * 0.6f + 0.55f) * F;
    // The sum is made in 64 bits because a wrap at 32 bits would break the cycle of six glyphs for
    // seeds near the top of the range.
    return {static_cast<std::size_t>((static_cast<std::uint64_t>(r) + seed) % 6),
            centre + Vector{std::sin(theta), -std::cos(theta)} * rho, theta};
}

void Painter::impact(const Impact &impact) {
    const float e = impact.age;
    const std::uint32_t n = impact.seed;
    glyphweave::draw::Batch &b = batch(spell_color(impact.spell.color));
    // Strength 0.8 gives a radius of 17.92 world units.
    const float F = impact.spell.strength * 0.7f * 32.0f * zoom;
    const Vector C = at(impact.spell.at);
    const float G = e / IMPACT_LIFE;
    // The share of life left. Squared, it makes the halo and runes fade early: at half the life
    // they are at a quarter of their level.
    const float H = 1.0f - G;
    halo(b, C, 1.3f * F, H * H);
    const Place place{C, F, time, n};
    b.shockwave(place, Arc{1.0f, 0.1f, 0.0f, TWO_PI, 1, 1.0f, Taper::Flat}, e, 0.44f);
    if (quality == Quality::High) {
        // The second wave runs 0.06 behind the first, and the seed as start angle keeps impacts
        // from lining up.
        b.shockwave(place, Arc{0.75f, 0.07f, static_cast<float>(n), TWO_PI, 9, 0.45f, Taper::Flat}, e - 0.06f,
                    0.44f);
    }
    if (quality != Quality::Low) {
        b.rays(place, pick<std::uint32_t>(q(), 0, 6, 10), e, 0.385f);
    }
    b.burst({C, 0.9f * F, time, n}, pick<std::uint32_t>(q(), 4, 8, 14), e);
    // The runes are left out at low quality, and with them their stroking cost.
    if (quality == Quality::Low) {
        return;
    }
    const std::uint32_t R = pick<std::uint32_t>(q(), 0, 3, 6);
    const float s = 0.13f * F;
    const float lit = 0.8f * H * H;
    // A constant half width, so rune lines don't taper as tails do.
    const auto half = [s](float) { return 0.09f * s; };
    std::vector<Vector> placed;
    for (std::uint32_t r = 0; r < R; ++r) {
        const RunePlace place = rune_place(C, F, r, R, n, e);
        const float ct = std::cos(place.angle);
        const float st = std::sin(place.angle);
        const Vector Q = place.centre;
        for (const std::vector<Vector> &line : rune(place.glyph)) {
            placed.clear();
            for (const Vector v : line) {
                // Turns the glyph by its angle on the ring, so its top, (0, -1), points away from
                // the impact's centre, then scales and moves it into place.
                placed.push_back(Q + Vector{v.x * ct - v.y * st, v.x * st + v.y * ct} * s);
            }
            glyphweave::shape::stroke(placed, false, half, outline);
            if (lit > 0.0f && outline.size() > 2) {
                glyphweave::draw::append_polygon(b.level(glyphweave::draw::slot(lit)), outline);
            }
        }
    }
}

} // namespace zoomfray::fx::magic::paint
