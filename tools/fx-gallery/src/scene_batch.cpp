// The batch scene: every batch operation in its own cell, drawn twice (gold on the left, teal on the
// right), the batch cleared before every use and flushed once per use.
#include <fxgallery/scenes.hpp>

#include <functional>
#include <vector>

#include <glyphweave/constants.hpp>
#include <glyphweave/draw.hpp>
#include <zoomfray/fx/finish_emblem.hpp>

namespace fxgallery {

namespace {

namespace gw = glyphweave;
using gw::draw::Batch;
using gw::draw::Place;
using pictor::color::Color;
using quadrel::vector::Vector;

const Color GROUND = Color::rgb(0.04f, 0.045f, 0.07f);
const Color CELL = Color::rgb(0.07f, 0.08f, 0.11f);
const Color GOLD = Color::rgba(1.0f, 0.72f, 0.25f, 1.0f);
const Color TEAL = Color::rgba(0.17f, 0.71f, 0.67f, 1.0f);

using Operation = std::function<void(Batch &, const Place &)>;

// Built on the first call and then shared. An operation's index decides its cell, time and seed,
// so inserting one in the middle changes the picture of all that follow; adding at the end leaves
// the others alone.
const std::vector<Operation> &operations() {
    static const std::vector<Operation> list{
        [](Batch &b, const Place &p) {
            // Positions and sizes are taken from the place, so the same operation can be drawn in
            // either half of its cell.
            b.halo(p.centre, p.size, 0.9f);
            b.halo(p.centre + Vector{0, 0}, p.size * 0.4f, 0.6f);
        },
        [](Batch &b, const Place &p) {
            b.ring(p, {0.9f, 0.08f, 0.4f, gw::TAU, 8, 0.55f, gw::arc::Taper::Ends}, 0.8f);
            b.ring(p, {0.55f, 0.1f, 0.0f, gw::TAU, 1, 1.0f, gw::arc::Taper::Flat}, 0.4f);
        },
        [](Batch &b, const Place &p) {
            b.ripples(p, {1.0f, 0.06f, 0.0f, gw::TAU, 1, 1.0f, gw::arc::Taper::Flat}, 4, 1.6f, false);
        },
        [](Batch &b, const Place &p) {
            b.shockwave(p, {1.0f, 0.14f, 0.0f, gw::TAU, 1, 1.0f, gw::arc::Taper::Flat}, 0.18f, 0.6f);
            b.shockwave(p, {0.7f, 0.08f, 0.0f, gw::TAU, 10, 0.5f, gw::arc::Taper::Flat}, 0.3f, 0.6f);
        },
        [](Batch &b, const Place &p) { b.rays(p, 16, 0.12f, 0.5f); },
        [](Batch &b, const Place &p) {
            b.bolt({p.centre + Vector{-p.size, 0}, 6.0f, p.time, p.seed}, p.centre + Vector{p.size, -20},
                   0.18f, 24.0f);
            // The second bolt takes the next seed, so the two do not share one random shape.
            b.bolt({p.centre + Vector{-p.size, 25}, 4.0f, p.time, p.seed + 1}, p.centre + Vector{p.size, 30},
                   0.12f, 24.0f);
        },
        [](Batch &b, const Place &p) {
            std::vector<Vector> line;
            for (int k = 0; k < 30; ++k) {
                // Thirty points have 29 gaps, hence the divisor: k = 0 lands at -size and k = 29
                // exactly at +size. For size 62 the points are about 4.28 apart.
                line.push_back(p.centre + Vector{-p.size + 2.0f * p.size * static_cast<float>(k) / 29.0f, 0});
            }
            b.wind(line, 14.0f, 2.0f, 3, p.time, 5.0f);
        },
        [](Batch &b, const Place &p) { b.swirl(p, 4, 0.15f, 0.4f, 0.2f, 6.0f); },
        [](Batch &b, const Place &p) { b.burst(p, 24, 0.18f); },
        [](Batch &b, const Place &p) { b.sparks(p, 24); },
        [](Batch &b, const Place &p) {
            // Motes get a place of their own, 1.6 times the usual size, with the time and seed
            // kept.
            b.motes({p.centre, p.size * 1.6f, p.time, p.seed}, 60);
        },
        [](Batch &b, const Place &p) { b.orbit(p, gw::shape::Mark::star(4, 0.4f), 6, 0.3f); },
        [](Batch &b, const Place &p) { b.spiral(p, gw::shape::Mark::diamond(), 8, 1.4f, 0.5f, false); },
        [](Batch &b, const Place &p) { b.scatter(p, gw::shape::Mark::rounded_square(0.4f), 14); },
        [](Batch &b, const Place &p) {
            // The emblem is given a fixed progress of 0.8 and ignores the place's time, so its
            // cell does not depend on its index in that respect.
            b.emblem(p.centre, p.size * 0.55f, zoomfray::fx::bursts::FINISH_EMBLEM, 0.8f);
        },
        [](Batch &b, const Place &p) {
            // Circles and polygons of every mark kind at full level.
            b.scatter(p, gw::shape::Mark::circle(), 10);
            b.orbit({p.centre, p.size * 0.6f, p.time, p.seed}, gw::shape::Mark::polygon(5), 5, 0.0f);
        },
    };
    return list;
}

} // namespace

void draw_batch(pictor::Canvas &canvas) {
    const auto w = static_cast<float>(canvas.width());
    const auto h = static_cast<float>(canvas.height());
    canvas.clear_rect(0, 0, w, h, GROUND);
    constexpr int columns = 4;
    const float cell_w = w / columns;
    // Four columns by four rows hold exactly the sixteen operations. A seventeenth would start at
    // y = h, below the canvas, so the grid has to grow with the list.
    const float cell_h = h / 4.0f;
    Batch batch;
    const auto &ops = operations();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        // Fills row by row: index 5 goes to column 1, row 1.
        const float x = cell_w * static_cast<float>(i % columns);
        const float y = cell_h * static_cast<float>(i / columns);
        // The inset of 3 on each side leaves a 6 pixel line of GROUND between neighbouring cells.
        canvas.clear_rect(x + 3, y + 3, cell_w - 6, cell_h - 6, CELL);
        for (int side = 0; side < 2; ++side) {
            // The centres lie at a quarter and three quarters of the cell. On a 1280 by 720 canvas
            // a cell is 320 by 180, so they are 80 and 240 pixels from its left edge. Time and
            // seed follow the index, 1.35 and 22 for index 5, and both sides share them, so the
            // halves differ in colour alone.
            const Place place{{x + cell_w * (0.25f + 0.5f * static_cast<float>(side)), y + cell_h * 0.5f},
                              62.0f,
                              0.35f + 0.2f * static_cast<float>(i),
                              static_cast<std::uint32_t>(17 + i)};
            // One batch serves all cells, so it is emptied first; shapes left from the previous
            // use would otherwise be drawn again in the other colour.
            batch.clear();
            ops[i](batch, place);
            // The colour is given at the flush and applies to the whole batch, which is why each
            // side needs a flush of its own.
            batch.flush(canvas, side == 0 ? GOLD : TEAL);
        }
    }
}

} // namespace fxgallery
