// The mana and portal scene: the mana field at levels 0, 0.5 and 1; the portal beam at strengths
// 0.25, 0.5 and 1; portal swirls of 2, 5 and 7 strands.
#include <fxgallery/scenes.hpp>

#include <glyphweave/draw.hpp>
#include <glyphweave/mana.hpp>
#include <zoomfray/fx/portal.hpp>
#include <zoomfray/fx/shape.hpp>

namespace fxgallery {

namespace {
using pictor::color::Color;
using quadrel::vector::Vector;

const Color GROUND = Color::rgb(0.04f, 0.045f, 0.07f);
const Color MANA = Color::rgba(0.42f, 0.62f, 1.0f, 1.0f);
const Color BEAM = Color::rgba(1.0f, 208.0f / 255.0f, 64.0f / 255.0f, 1.0f);
// Gold lightened by 0.25 at alpha 0.7, as the course draws its strands.
const Color STRANDS = Color::rgba(1.0f, 0.861765f, 0.438235f, 0.7f);
} // namespace

void draw_mana_portal(pictor::Canvas &canvas) {
    canvas.clear_rect(0, 0, static_cast<float>(canvas.width()), static_cast<float>(canvas.height()), GROUND);
    const float levels[] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        const glyphweave::draw::Place place{
            {220.0f + 420.0f * static_cast<float>(i), 200.0f}, 170.0f, 4.0f, 24737};
        glyphweave::draw::mana_field(canvas, place, MANA, glyphweave::mana::Mana::spiral(levels[i]));
    }
    const float strengths[] = {0.25f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        zoomfray::fx::portal::draw_beam(canvas, {110.0f + 150.0f * static_cast<float>(i), 680.0f}, 64.0f,
                                        1.3f, strengths[i], BEAM);
    }
    const std::uint32_t strands[] = {2, 5, 7};
    for (int i = 0; i < 3; ++i) {
        zoomfray::fx::portal::draw_strands(canvas, {700.0f + 220.0f * static_cast<float>(i), 560.0f}, 95.0f,
                                           9.0f, 0.8f, strands[i], STRANDS);
    }
}

} // namespace fxgallery
