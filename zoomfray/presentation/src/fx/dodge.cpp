/*
 * Paints the trail of fading ellipses and the glow around a fighter that is dodging. draw scales
 * the whole effect by the dodge amount, asks afterimages which past samples to show and at what
 * size, gathers those ellipses in one path, then fills it and adds a glow at the newest sample.
 */
#include <zoomfray/fx/dodge.hpp>

#include <algorithm>

#include <zoomfray/fx/shape.hpp>

namespace zoomfray::fx::dodge {

using quadrel::vector::Vector;

std::vector<Afterimage> afterimages(std::size_t n, Quality quality) {
    std::vector<Afterimage> out;
    const std::size_t limit = 2 * static_cast<std::size_t>(quality) + 2;
    const std::size_t step = std::max<std::size_t>(n / limit, 1);
    // With no samples or one, step is 1 and this returns, so n - 1 below can't wrap around.
    if (step >= n) {
        return out;
    }
    // With n 20 and limit 4, step is 5: samples 14, 9 and 4 get sizes 0.75, 0.5 and 0.3 (raised
    // from 0.25), and k 4 stops since 20 > 19.
    for (std::size_t k = 1; k <= limit && k * step <= n - 1; ++k) {
        const float h = 1.0f - static_cast<float>(k * step) / static_cast<float>(n);
        out.push_back({n - 1 - k * step, std::max(h, 0.3f)});
    }
    return out;
}

void draw(pictor::Canvas &canvas, const kinema::transform::Transform &view,
          std::span<const track::Sample> samples, Vector up, float dodge, pictor::color::Color accent,
          Quality quality) {
    const float g = dodge > 0.0f ? std::min(dodge, 1.0f) : 0.0f;
    if (samples.empty() || g == 0.0f) {
        return;
    }
    const float zoom = shape::view_scale(view);
    const Vector axis = shape::view_direction(view, up);
    pictor::path::Path images;
    for (const Afterimage &image : afterimages(samples.size(), quality)) {
        shape::append_ellipse(images, shape::screen(view, samples[image.sample].position), axis,
                              8.32f * zoom * image.size, 17.6f * zoom * image.size);
    }
    const pictor::color::Color c = shape::lighten(accent, 0.5f);
    shape::additive(canvas, [&](pictor::Canvas &canvas) {
        shape::fill(canvas, images, shape::alpha(c, 0.28f * g));
        shape::glow(canvas, shape::screen(view, samples.back().position), 35.2f * zoom,
                    shape::alpha(c, 0.55f * g));
    });
}

} // namespace zoomfray::fx::dodge
