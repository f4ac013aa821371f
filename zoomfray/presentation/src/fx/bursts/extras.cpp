// The kind-specific extras of bursts 6 to 18: magic-batch marks, plus the Finish glow and the Form beam,
// which draw at once.
#include <zoomfray/fx/bursts/recipe.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glyphweave/noise.hpp>
#include <zoomfray/fx/finish_emblem.hpp>
#include <zoomfray/fx/portal.hpp>
#include <zoomfray/fx/shape.hpp>

namespace zoomfray::fx::bursts::recipe {

namespace {

using glyphweave::arc::Arc;
using glyphweave::arc::Taper;
using glyphweave::draw::Batch;
using glyphweave::draw::Place;
using glyphweave::shape::Mark;

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TAU = 2.0f * PI;
constexpr std::uint32_t BOLT_SALT = 0xDAD7C470u;

// By quality: Low, Medium, High.
std::uint32_t by_quality(const Frame &f, std::uint32_t low, std::uint32_t medium, std::uint32_t high) {
    // Any level other than 0 or 1 gets the high value.
    return f.q == 0 ? low : f.q == 1 ? medium : high;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Place place(Vector centre, float size, float time, std::uint32_t seed) {
    return {centre, size, time, seed};
}

// Start and sweep are angles in radians, so a closed ring passes TAU. The unbroken rings below use
// one dash with fill 1, the broken ones several dashes with a smaller fill.
Arc ring(float radius, float width, float start, float sweep, std::uint32_t dashes, float fill, Taper taper) {
    return {radius, width, start, sweep, dashes, fill, taper};
}

// The arcs go into the shared ring path, so they are stroked later together with the plain rings
// of the group, while the sparks, shockwave and rays wait in the batch.
void vortex(const Frame &f, Paths &paths, Batch &batch) {
    const float age = f.burst->age;
    const std::uint32_t seed = f.burst->seed;
    // Shrinks from 0.95 R to 0.25 R as E goes from 0 to 1, which pulls the arcs inward.
    const float radius = (0.25f + 0.7f * (1.0f - f.E)) * f.R;
    const float start = 0.37f * static_cast<float>(seed) + 0.75f * TAU * f.E;
    // The first factor lengthens the arc with E while the last one shortens it with t, so the
    // sweep is zero at the end of the life.
    const float sweep = (0.2f + 0.8f * f.E) * 0.8f * PI * (1.0f - f.t);
    shape::append_arc(paths.rings, f.P, radius, start, sweep);
    // The second arc sits half a turn from the first, forming a two-armed swirl.
    shape::append_arc(paths.rings, f.P, radius, start + PI, sweep);
    batch.sparks(place(f.P, 0.6f * f.R, 0.8f * age, seed), by_quality(f, 3, 5, 8));
    batch.shockwave(place(f.P, 1.1f * f.R, age, seed), ring(1, 0.1f, 0, TAU, 1, 1, Taper::Flat), age, 0.54f);
    batch.rays(place(f.P, 1.1f * f.R, age, seed), by_quality(f, 6, 10, 16), age, 0.495f);
}

void celebration(const Frame &f, Batch &batch, pictor::Canvas &canvas, Color colour) {
    const float age = f.burst->age;
    const std::uint32_t seed = f.burst->seed;
    // The emblem fades in until age 0.6, holds, then fades out between 1.9 and 2.4. At age 2.1 the
    // terms are 3.5 and 0.6, so the level is 0.6.
    batch.emblem(f.P, 0.28f * f.R, FINISH_EMBLEM, clamp01(std::min(age / 0.6f, 2.0f * (2.4f - age))));
    const std::uint32_t marks = 4 + 4 * f.q;
    // The radius grows with E, so the marks fly outward. Each scatter alters the seed differently
    // to keep squares and stars from sharing one pattern.
    batch.scatter(place(f.P, f.E * f.R, age, seed ^ 0xC0Fu), Mark::rounded_square(0.4f), marks);
    batch.scatter(place(f.P, f.E * f.R, age, seed ^ 0x57Au), Mark::star(5, 0.45f), marks);
    batch.rays(place(f.P, 0.8f * f.R, age, seed), by_quality(f, 7, 13, 20), age, 0.9f);
    // This goes straight to the canvas, not into the batch, and so ends up under the emblem and
    // marks that are flushed later.
    shape::additive(canvas, [&](pictor::Canvas &c) {
        shape::glow(c, f.P, 1.3f * f.R * f.E,
                    shape::alpha(shape::lighten(colour, 0.5f), clamp01(0.5f * (1.0f - f.t))));
    });
}

void impact(const Frame &f, Batch &batch) {
    const float age = f.burst->age;
    const std::uint32_t seed = f.burst->seed;
    const BurstKind kind = f.burst->kind;
    const float L = f.life;
    const Place H = place(f.P, f.R, age, seed);
    shape::halo(batch, f.quality, f.P, 0.7f * f.R, clamp01(1.0f - age / (0.4f * L)));
    if (kind == BurstKind::Block) {
        // A block shows only half a ring, sweeping PI from -PI / 2, where the other impacts get a
        // full circle.
        batch.shockwave(H, ring(1, 0.18f, -PI / 2, PI, 1, 1, Taper::Ends), age, 0.7f * L);
        batch.rays(H, by_quality(f, 3, 5, 8), age, 0.6f * L);
    } else {
        batch.shockwave(H, ring(1, 0.14f, 0, TAU, 1, 1, Taper::Flat), age, 0.7f * L);
        // The last value serves StrongHit and Slam, the only other kinds that extras() sends into
        // this branch.
        const std::uint32_t rays = kind == BurstKind::Hit         ? 10
                                   : kind == BurstKind::Hurt      ? 10
                                   : kind == BurstKind::Knockback ? 12
                                                                  : 20;
        batch.rays(H, count(f.quality, rays), age, 0.6f * L);
    }
    if (kind != BurstKind::Block && kind != BurstKind::Hurt) {
        const std::uint32_t marks = kind == BurstKind::Hit ? 6 : 12;
        batch.scatter(place(f.P, 0.9f * f.R * f.E, age, seed ^ 0xD1Au), Mark::diamond(),
                      count(f.quality, marks));
    }
    // From here on only the three heavy kinds continue; they add a flash, a delayed broken ring
    // and bolts.
    if (kind != BurstKind::StrongHit && kind != BurstKind::Knockback && kind != BurstKind::Slam) {
        return;
    }
    // Falls from 1 to 0 by age 0.09 while the halo widens. At age 0.045 flash is 0.5, so the
    // radius is 0.55 R * 0.8 = 0.44 R.
    const float flash = 1.0f - age / 0.09f;
    if (flash > 0.0f) {
        shape::halo(batch, f.quality, f.P, 0.55f * f.R * (1.0f - 0.4f * flash), flash);
        if (f.quality == Quality::High) {
            batch.halo(f.P, 0.25f * f.R, flash);
        }
    }
    // Subtracting 0.06 from the age makes this broken ring trail the first shockwave.
    batch.shockwave(H, ring(0.7f, 0.08f, 0, TAU, 10, 0.5f, Taper::Flat), age - 0.06f, 0.7f * L);
    if (age < 0.45f * L) {
        const std::uint32_t n = f.q + 1;
        for (std::uint32_t i = 0; i < n; ++i) {
            glyphweave::noise::Stream stream = glyphweave::noise::Stream::element(seed, i, BOLT_SALT);
            // Each bolt owns an equal slice of the circle and is shifted by at most half a slice,
            // so bolts spread out and keep their order. With three bolts a slice is 120 degrees
            // and the shift at most 60.
            const float angle = (static_cast<float>(i) + 0.5f * stream.next()) * TAU / static_cast<float>(n);
            const float length = (0.5f + 0.25f * stream.next()) * f.R;
            batch.bolt(place(f.P, std::max(0.08f * f.R, 2.0f), age, seed + i),
                       f.P + Vector{std::cos(angle), std::sin(angle)} * length, 0.18f, 24.0f);
        }
    }
}

void shower(const Frame &f, Batch &batch) {
    const float age = f.burst->age;
    const std::uint32_t seed = f.burst->seed;
    const bool final = f.burst->kind == BurstKind::FinalDefeat;
    const float L = f.life;
    const Place H = place(f.P, f.R, age, seed);
    // Reaches zero after a quarter of the life; the test below then skips the halo.
    const float flash = 1.0f - age / (0.25f * L);
    if (flash > 0.0f) {
        shape::halo(batch, f.quality, f.P, 0.6f * f.R, flash);
    }
    batch.shockwave(H, ring(1, 0.12f, 0, TAU, 1, 1, Taper::Flat), age, 0.5f * L);
    batch.rays(H, count(f.quality, final ? 20 : 12), age, 0.5f * L);
    // The centre drifts toward smaller y by up to half of R as E grows, so the stars move as a
    // cloud as well as scatter.
    batch.scatter(place({f.P.x, f.P.y - 0.5f * f.E * f.R}, 0.8f * f.R, age, seed ^ 0x9A9u),
                  Mark::star(4, 0.4f), count(f.quality, final ? 24 : 10));
    // The final defeat adds two further rings, held back by 0.15 and 0.35 of age so that they
    // follow one another, and a wide halo that fades until age 1.8.
    if (final) {
        batch.shockwave(place(f.P, f.R, age, seed ^ 0xB055u),
                        ring(0.75f, 0.06f, 0, TAU, 16, 0.5f, Taper::Flat), age - 0.15f, 1.08f);
        batch.shockwave(H, ring(1.3f, 0.05f, 0, TAU, 1, 1, Taper::Flat), age - 0.35f, 1.08f);
        shape::halo(batch, f.quality, f.P, 1.2f * f.R, 0.6f * (1.0f - clamp01(age / 1.8f)));
    }
}

void column(const Frame &f, Batch &batch, pictor::Canvas &canvas, Color colour) {
    const float age = f.burst->age;
    const std::uint32_t seed = f.burst->seed;
    const Place H = place(f.P, f.R, age, seed);
    const float flash = clamp01(1.0f - age / 0.12f);
    // Two nested halos overlap here, making the centre of the flash brighter than its rim.
    if (flash > 0.0f) {
        shape::halo(batch, f.quality, f.P, 0.9f * f.R, flash);
        shape::halo(batch, f.quality, f.P, 0.35f * f.R, flash);
    }
    // Runs from 1 down to 0 at age 1.4 and drives the halo, the drift of the diamonds and the beam
    // together.
    const float g = 1.0f - clamp01(age / 1.4f);
    shape::halo(batch, f.quality, f.P, 0.6f * f.R, 0.5f * g);
    batch.shockwave(H, ring(1, 0.16f, 0, TAU, 1, 1, Taper::Flat), age, 0.63f);
    batch.shockwave(place(f.P, f.R, age, seed ^ 0x7Fu), ring(0.6f, 0.07f, 0, TAU, 12, 0.5f, Taper::Flat),
                    age - 0.08f, 0.7f);
    batch.rays(H, by_quality(f, 7, 13, 20), age, 0.7f);
    // The cube makes the drift fast at first and slow later: at age 0.7, g is 0.5 and the offset
    // is already 0.9 R * 0.875, about 0.79 R.
    batch.scatter(place({f.P.x, f.P.y - 0.9f * f.R * (1.0f - g * g * g)}, 0.7f * f.R, age, seed ^ 0xFEAu),
                  Mark::diamond(), 6 + 6 * f.q);
    // Low quality goes without the beam. Elsewhere it is drawn on the canvas at once, so the
    // batched marks of this burst land on top of it.
    if (f.quality != Quality::Low) {
        portal::draw_beam(canvas, f.P, 0.4f * f.R, age, g * shape::ease_out(age / 0.3f), colour);
    }
}

void charm(const Frame &f, Batch &batch) {
    const float age = f.burst->age;
    const std::uint32_t seed = f.burst->seed;
    const float u = clamp01(age / 1.1f);
    // Rises over the first 15% of u, holds at 1 and falls over the last 40%. At age 0.88, u is 0.8
    // and v is 0.5.
    const float v = std::min(clamp01(u / 0.15f), clamp01((1.0f - u) / 0.4f));
    // Nothing is added at age 0 or from age 1.1 on, whatever life the burst has left. The negated
    // test also stops a NaN.
    if (!(v > 0.0f)) {
        return;
    }
    const Place K = place(f.P, 0.8f * f.R, age, seed);
    shape::halo(batch, f.quality, f.P, 0.8f * f.R, 0.55f * v);
    batch.ring(K, ring(0.85f, 0.06f, 3.0f * age, TAU, 8, 0.45f, Taper::Flat), 0.7f * v);
    batch.orbit(K, Mark::star(4, 0.4f), 2 + 2 * f.q, 0.9f);
    batch.spiral(place(f.P, f.R, age, seed ^ 0xDu), Mark::diamond(), 2 + 2 * f.q, 0.7f, 0.4f, true);
}

} // namespace

// Runs once per burst before its group is painted, since most results only wait in paths or batch.
// Kinds without a case keep just their rings, dots, streaks and sparks.
void extras(const Frame &f, Paths &paths, Batch &batch, pictor::Canvas &canvas, Color colour) {
    switch (f.burst->kind) {
    case BurstKind::Arrival:
    case BurstKind::Respawn:
        vortex(f, paths, batch);
        break;
    case BurstKind::Finish:
        celebration(f, batch, canvas, colour);
        break;
    case BurstKind::Hit:
    case BurstKind::StrongHit:
    case BurstKind::Block:
    case BurstKind::Hurt:
    case BurstKind::Knockback:
    case BurstKind::Slam:
        impact(f, batch);
        break;
    case BurstKind::Defeat:
    case BurstKind::FinalDefeat:
        shower(f, batch);
        break;
    case BurstKind::Form:
        column(f, batch, canvas, colour);
        break;
    case BurstKind::ShortForm:
        charm(f, batch);
        break;
    default:
        break;
    }
}

} // namespace zoomfray::fx::bursts::recipe
