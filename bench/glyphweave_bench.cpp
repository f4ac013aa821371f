// The geometry of one final-defeat burst at high quality: 48 sparks, 20 rays, 24 star marks and a
// 16-dash shockwave, computed into reused lists as a frame would.
#include <benchmark/benchmark.h>

#include <vector>

#include <glyphweave/arc.hpp>
#include <glyphweave/constants.hpp>
#include <glyphweave/motion.hpp>
#include <glyphweave/particles.hpp>
#include <glyphweave/rays.hpp>
#include <glyphweave/shape.hpp>

namespace {

namespace gw = glyphweave;
using quadrel::vector::Vector;

void BM_FinalDefeatGeometry(benchmark::State &state) {
    std::vector<Vector> outline;
    std::size_t points = 0;
    float age = 0.2f;
    // The star and the ring template are made once, outside the timed loop, so only their outlines
    // are measured.
    const auto star = gw::shape::Mark::star(4, 0.4f);
    const gw::arc::Arc wave{0.75f, 0.06f, 0.0f, gw::TAU, 16, 0.5f, gw::arc::Taper::Flat};
    for (auto _ : state) {
        points = 0;
        for (std::uint32_t i = 0; i < 48; ++i) {
            const auto s = gw::particles::burst_spark(77, i, age);
            benchmark::DoNotOptimize(s);
        }
        for (std::uint32_t i = 0; i < 20; ++i) {
            // A ray can be absent at a given age; then no kite is computed for it.
            if (const auto r = gw::rays::ray(77, i, 20, age, 0.9f)) {
                const auto kite = r->outline();
                benchmark::DoNotOptimize(kite);
            }
        }
        for (std::uint32_t i = 0; i < 24; ++i) {
            // The changed seed, 2532 instead of 77, keeps the star marks from sharing the seed of
            // the sparks and rays.
            const auto p = gw::motion::scatter(77 ^ 0x9a9, i, age);
            star.outline(p.position, p.size, p.angle, outline);
            points += outline.size();
        }
        // The ring runs 0.15 behind the rest: at age 0.2 it is asked for 0.05. The result scales a
        // copy, so the template keeps its size for the next iteration.
        if (const auto s = gw::arc::shockwave(age - 0.15f, 1.08f)) {
            gw::arc::Arc ring = wave;
            ring.radius *= s->radius;
            ring.width *= s->width;
            ring.outlines([&](std::span<const Vector> o) { points += o.size(); });
        }
        benchmark::DoNotOptimize(points);
        // Ages sweep from 0.2 to 1 in about 8000 iterations and start over, so a long run averages
        // over the burst instead of timing one moment.
        age += 1e-4f;
        if (age > 1.0f) {
            age = 0.2f;
        }
    }
}
BENCHMARK(BM_FinalDefeatGeometry)->Unit(benchmark::kMicrosecond);

} // namespace
