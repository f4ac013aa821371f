// The burst scenes: all 22 kinds at 0.1, 0.3, 0.6 and 0.9 of their lifetimes, on High (`bursts`) and on
// Low (`bursts-low`). Kinds 0 to 10 fill the top half and 11 to 21 the bottom half, one column per kind
// and one row per age; each burst is zoomed so that its radius is 40 px.
#include <fxgallery/scenes.hpp>

#include <array>

#include <glyphweave/draw.hpp>
#include <zoomfray/fx/bursts/draw.hpp>
#include <zoomfray/fx/fx.hpp>

namespace fxgallery {

namespace {

namespace bursts = zoomfray::fx::bursts;
using pictor::color::Color;
using quadrel::vector::Vector;
using zoomfray::fx::Quality;

const Color GROUND = Color::rgb(0.06f, 0.055f, 0.11f);
constexpr std::array<float, 4> AGES{0.1f, 0.3f, 0.6f, 0.9f};
constexpr float CELL_W = 1920.0f / 11.0f;
constexpr float CELL_H = 1080.0f / 8.0f;

// Motion kinds point along their motion; the rest point up.
Vector direction_of(bursts::BurstKind kind) {
    using K = bursts::BurstKind;
    switch (kind) {
    case K::Dash:
    case K::WallJump:
    case K::Knockback:
    case K::Slam:
    case K::SlamRebound:
        return {1.0f, -0.25f};
    default:
        return {0.0f, -1.0f};
    }
}

void draw_all(pictor::Canvas &canvas, Quality quality) {
    canvas.clear_rect(0, 0, static_cast<float>(canvas.width()), static_cast<float>(canvas.height()), GROUND);
    glyphweave::draw::Batch batch;
    for (std::size_t k = 0; k < bursts::KIND_COUNT; ++k) {
        const auto kind = static_cast<bursts::BurstKind>(k);
        const float zoom = 40.0f / bursts::BASE_SIZES[k];
        for (std::size_t a = 0; a < AGES.size(); ++a) {
            const float x = (static_cast<float>(k % 11) + 0.5f) * CELL_W;
            const float y = (static_cast<float>((k / 11) * 4 + a) + 0.5f) * CELL_H;
            const bursts::Burst burst{{0.0f, 0.0f},
                                      direction_of(kind),
                                      1.0f,
                                      AGES[a] * bursts::lifetime(kind),
                                      zoomfray::fx::FIRST_SEED + static_cast<std::uint32_t>(k) * 0x9E37u,
                                      kind};
            const kinema::transform::Transform view{{x, y}, {zoom, 0.0f}};
            bursts::draw(canvas, batch, view, std::span(&burst, 1), zoomfray::fx::DEFAULT_ACCENT, quality);
        }
    }
}

} // namespace

void draw_bursts(pictor::Canvas &canvas) {
    draw_all(canvas, Quality::High);
}

void draw_bursts_low(pictor::Canvas &canvas) {
    draw_all(canvas, Quality::Low);
}

} // namespace fxgallery
