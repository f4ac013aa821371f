// Sixteen spell impacts' worth of batch operations (halo, two shockwaves, ten rays, a 14-spark burst
// and six rune strokes each), filled into one batch and flushed onto a recording canvas per frame.
// Reports the gradient textures the canvas creates and deletes per frame: every halo's alpha changes
// each frame, so each is a new stop list.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glyphweave/constants.hpp>
#include <glyphweave/draw.hpp>
#include <pictor/canvas.hpp>
#include <pictor/renderer/discarding.hpp>

namespace {

namespace gw = glyphweave;
using quadrel::vector::Vector;

void impacts(gw::draw::Batch &batch, float time, std::vector<Vector> &outline) {
    for (std::uint32_t n = 0; n < 16; ++n) {
        // The impacts are staggered by 0.034 and each restarts after 0.55, so a frame holds a mix
        // of ages: at time 0 they run from 0 to 0.51. g is the share of the life that has passed
        // and h the share left.
        const float age = std::fmod(time + 0.034f * static_cast<float>(n), 0.55f);
        const float g = age / 0.55f;
        const float h = 1.0f - g;
        // Centres go from x 80 to 1130 in steps of 70, with y cycling through 300, 320, 340 and
        // 360, all inside the 1280x720 canvas.
        const Vector c{80.0f + 70.0f * static_cast<float>(n), 300.0f + 20.0f * static_cast<float>(n % 4)};
        const float f = 1.2f * 0.7f * 32.0f;
        // The product wraps modulo 2^32. The multiplier is odd, so the sixteen seeds all differ;
        // impact 0 gets seed 0.
        const gw::draw::Place place{c, f, time, n * 0x9E3779B9u};
        batch.halo(c, 1.3f * f, h * h);
        batch.shockwave(place, {1.0f, 0.1f, 0.0f, gw::TAU, 1, 1.0f, gw::arc::Taper::Flat}, age, 0.44f);
        // The second ring trails the first by 0.06, so an impact younger than that passes a
        // negative age: 0.034 gives -0.026.
        batch.shockwave(place, {0.75f, 0.07f, static_cast<float>(n), gw::TAU, 9, 0.45f, gw::arc::Taper::Flat},
                        age - 0.06f, 0.44f);
        batch.rays(place, 10, age, 0.385f);
        batch.burst({c, 0.9f * f, time, place.seed}, 14, age);
        for (int r = 0; r < 6; ++r) {
            // Six strokes 60 degrees apart, all turning by 2.5 radians per unit of age.
            const float theta = gw::TAU * static_cast<float>(r) / 6.0f + 2.5f * age;
            // The distance from the centre grows from 0.55f to 1.15f, and the square root puts
            // most of that early: at a quarter of the life it is already 0.85f.
            const Vector q =
                c + Vector{std::sin(theta), -std::cos(theta)} * ((std::sqrt(g) * 0.6f + 0.55f) * f);
            const float s = 0.13f * f;
            const Vector glyph[] = {q + Vector{0, s}, q - Vector{0, s}, q + Vector{0.6f * s, -0.8f * s}};
            gw::shape::stroke(
                glyph, false, [s](float) { return 0.09f * s; }, outline);
            // The stroke's polygon must be appended before the next pass, because the one outline
            // list is reused for every stroke. The slot follows the fading alpha, 0.8 at the start
            // and 0.2 at half the life.
            gw::draw::append_polygon(batch.level(gw::draw::slot(0.8f * h * h)), outline);
        }
    }
}

// Drops every frame and counts the textures made and deleted.
class CountingRenderer : public pictor::renderer::discarding::DiscardingRenderer {
public:
    std::expected<pictor::renderer::Image, pictor::error::ErrorKind>
    alloc_image(const pictor::image::ImageInfo &info) override {
        // Counted before the base class is called, so a failed allocation would count too. The
        // call is passed on, leaving the renderer's behaviour unchanged.
        ++allocated;
        return DiscardingRenderer::alloc_image(info);
    }
    void delete_image(pictor::renderer::Image image) override {
        ++deleted;
        DiscardingRenderer::delete_image(std::move(image));
    }
    std::size_t allocated = 0;
    std::size_t deleted = 0;
};

void BM_SixteenImpacts(benchmark::State &state) {
    pictor::CanvasWith<CountingRenderer> canvas{CountingRenderer{}};
    canvas.set_size(1280, 720, 1.0f);
    // The batch and the outline list live outside the loop so that their storage can be reused
    // from frame to frame.
    gw::draw::Batch batch;
    std::vector<Vector> outline;
    float time = 0.0f;
    std::size_t frames = 0;
    std::size_t created = 0;
    std::size_t deleted = 0;
    for (auto _ : state) {
        // The counters run for the canvas's whole life. Taking the difference around each frame
        // leaves out textures made during set-up.
        const std::size_t allocated_before = canvas.renderer().allocated;
        const std::size_t deleted_before = canvas.renderer().deleted;
        // Without this the impacts of earlier frames would stay in the batch and each frame would
        // cost more than the last.
        batch.clear();
        impacts(batch, time, outline);
        batch.flush(canvas, {1.0f, 0.45f, 0.8f, 1.0f});
        benchmark::DoNotOptimize(canvas.flush_to_output({}));
        created += canvas.renderer().allocated - allocated_before;
        deleted += canvas.renderer().deleted - deleted_before;
        ++frames;
        // Time advances by a fixed sixtieth per frame, not by the clock, so a slow machine draws
        // the same sequence of frames as a fast one.
        time += 1.0f / 60.0f;
    }
    // The divisor falls back to 1 when no frame ran, which avoids 0 / 0.
    state.counters["gradients_created_per_frame"] =
        static_cast<double>(created) / static_cast<double>(frames == 0 ? 1 : frames);
    state.counters["gradients_deleted_per_frame"] =
        static_cast<double>(deleted) / static_cast<double>(frames == 0 ? 1 : frames);
}
BENCHMARK(BM_SixteenImpacts)->Unit(benchmark::kMillisecond);

} // namespace
