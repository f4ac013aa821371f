// Seeded random seeds, times and hostile values through every function: the same bits twice, no
// crash, and finite results wherever the inputs are finite and the function promises them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include <glyphweave/arc.hpp>
#include <glyphweave/emblem.hpp>
#include <glyphweave/motion.hpp>
#include <glyphweave/noise.hpp>
#include <glyphweave/particles.hpp>
#include <glyphweave/rays.hpp>
#include <glyphweave/ribbon.hpp>
#include <glyphweave/shape.hpp>
#include <testkit/seeded.hpp>

namespace gw = glyphweave;
using quadrel::vector::Vector;

namespace {

// NaN and the infinities must spread without a crash, the square of 1e30 overflows a float, the
// two zeros differ only in the sign bit, and 1e-40 is subnormal.
const float HOSTILE[] = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f, 0.0f, -0.0f, 1e-40f};

// Every result of one input set, as raw bits, and whether each was finite.
struct Trace {
    // Kept as bits and not floats because NaN is unequal to itself and 0.0 equals -0.0: a float
    // comparison would reject equal runs and miss a changed sign.
    std::vector<std::uint32_t> bits;
    // Once false it stays false, whatever is added later.
    bool all_finite = true;
    void add(float v) {
        bits.push_back(std::bit_cast<std::uint32_t>(v));
        all_finite = all_finite && std::isfinite(v);
    }
    void add(Vector v) {
        add(v.x);
        add(v.y);
    }
    void add(std::span<const Vector> points) {
        // The length goes in first, so an empty list still leaves a mark and the same floats split
        // differently into lists give a different trace. It does not touch all_finite.
        bits.push_back(static_cast<std::uint32_t>(points.size()));
        for (const Vector p : points) {
            add(p);
        }
    }
};

struct Input {
    std::uint32_t seed;
    std::uint32_t index;
    std::uint32_t count;
    float time;
    float other; // a period, life, width or amplitude
};

// Passes one input through the functions in a fixed order and records each result. The vector
// `out` is shared by several calls, so its points are added before the next call writes to it.
Trace run(const Input &in) {
    Trace t;
    t.add(gw::noise::noise1(in.seed, in.time));
    const auto burst = gw::particles::burst_spark(in.seed, in.index, in.time);
    t.add(burst.offset);
    t.add(burst.progress);
    const auto spark = gw::particles::spark(in.seed, in.index, in.time);
    t.add(spark.offset);
    t.add(spark.progress);
    const auto mote = gw::particles::mote(in.seed, in.index, in.time);
    t.add(mote.offset);
    t.add(mote.size);
    for (const auto &p : {gw::motion::orbit(in.seed, in.index, in.count, in.time, in.other),
                          gw::motion::scatter(in.seed, in.index, in.time)}) {
        t.add(p.position);
        t.add(p.size);
        t.add(p.angle);
        t.add(p.level);
    }
    const auto arm = gw::motion::swirl(in.index, in.count, in.time, 0.2f, 0.5f, in.other);
    t.add(arm);
    std::vector<Vector> out;
    // The input goes into the coordinates themselves, so with hostile values the line holds NaN,
    // infinite or huge points.
    const Vector line[] = {{0, 0}, {in.time, 1}, {3, in.other}, {4, 4}};
    gw::motion::wind(line, in.other, 2.0f, in.time, out);
    t.add(out);
    // The stroke is closed for an even index and the trace below for an odd one, so each input
    // tries one closed and one open path. The half-width grows from 0 at u = 0 to `other` at u =
    // 1.
    gw::shape::stroke(
        line, in.index % 2 == 0, [&](float u) { return in.other * u; }, out);
    t.add(out);
    gw::shape::trace(line, in.index % 2 == 1, in.other, out);
    t.add(out);
    gw::shape::Mark::rounded_square(in.other).outline({in.time, 0}, in.other, in.time, out);
    t.add(out);
    // An absent ray adds nothing, so a ray given in only one of two runs still shows as traces of
    // different length.
    if (const auto r = gw::rays::ray(in.seed, in.index, in.count, in.time, in.other)) {
        t.add(r->start);
        t.add(r->end);
        t.add(r->outline());
    }
    gw::rays::beam({0, 0}, {in.other, in.time}, in.other, in.seed, in.time, out);
    t.add(out);
    t.add(gw::rays::beam_flicker(in.seed, in.time));
    gw::rays::bolt(in.seed, in.time, in.other, {0, 0}, {10, 0}, 0.2f, out);
    t.add(out);
    // The remainder keeps this count within 0 to 8. The hostile count 0xFFFFFFFF becomes 3 here,
    // while ripple below gets it whole.
    const gw::arc::Arc arc{1.0f, 0.1f, in.time, in.other, in.count % 9, 0.5f, gw::arc::Taper::Ends};
    arc.outlines([&](std::span<const Vector> o) { t.add(o); });
    const auto ripple = gw::arc::ripple(in.index, in.count, in.time, in.other, false);
    t.add(ripple.radius);
    t.add(ripple.level);
    if (const auto s = gw::arc::shockwave(in.time, in.other)) {
        t.add(s->radius);
    }
    const gw::emblem::Figure figures[] = {{0, 0, 0.0f, 1.0f, in.time, 0.1f},
                                          {3, in.count % 7, 0.5f, 1.0f, 0.0f, 0.1f}};
    gw::emblem::Emblem{figures}.outlines({0, 0}, 1.0f, in.other,
                                         [&](std::span<const Vector> o) { t.add(o); });
    std::array<Vector, gw::ribbon::PULSE_POINTS> bead;
    gw::ribbon::pulse_ring(line, in.other, 1.0f, bead);
    t.add(bead);
    return t;
}

} // namespace

TEST(Property, SameInputsGiveTheSameBitsAndFiniteInputsFiniteResults) {
    testkit::SplitMix random(0x5EED);
    for (int i = 0; i < 300; ++i) {
        // Braces evaluate their initialisers from left to right, so the draws come in a fixed
        // order and the fixed seed gives the same 300 cases in each run.
        const Input in{static_cast<std::uint32_t>(random.next()),
                       static_cast<std::uint32_t>(random.below(64)),
                       static_cast<std::uint32_t>(random.below(12)), random.range(-20.0f, 20.0f),
                       random.range(0.05f, 3.0f)};
        const Trace first = run(in);
        const Trace second = run(in);
        EXPECT_EQ(first.bits, second.bits) << i;
        // Checking the first trace is enough, as the line above requires the second to have the
        // same bits.
        EXPECT_TRUE(first.all_finite) << "case " << i << " time " << in.time << " other " << in.other;
    }
}

TEST(Property, HostileValuesNeverCrashAndStayDeterministic) {
    testkit::SplitMix random(0xBAD);
    for (const float time : HOSTILE) {
        for (const float other : HOSTILE) {
            // Index and count are the largest 32-bit value, so adding one wraps to 0 and the index
            // is not below the count. A loop over the raw count would take over four billion
            // steps. Finiteness is not checked here, only equal bits.
            const Input in{static_cast<std::uint32_t>(random.next()), 0xFFFFFFFFu, 0xFFFFFFFFu, time, other};
            const Trace first = run(in);
            EXPECT_EQ(first.bits, run(in).bits) << time << " " << other;
        }
    }
}

TEST(Property, FlickerAndNoiseStayInRangeForHugeFiniteTimes) {
    // At 1e7 neighbouring floats are 1 apart, so no fraction is left, and the other times are far
    // beyond any 32-bit integer. NaN would fail both bounds, so the range checks rule it out too.
    for (const float time : {1e30f, -1e30f, 1e37f, 1e7f}) {
        const float n = gw::noise::noise1(5, time);
        EXPECT_GE(n, -1.0f);
        EXPECT_LE(n, 1.0f);
        const float f = gw::rays::beam_flicker(5, time);
        EXPECT_GE(f, 0.75f);
        EXPECT_LE(f, 1.0f);
    }
}
