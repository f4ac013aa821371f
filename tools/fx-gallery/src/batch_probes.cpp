// Probes of the batch, the effect shapes, the mana field and the portal.
#include <fxgallery/probes.hpp>

#include <fmt/format.h>
#include <glyphweave/arc.hpp>
#include <glyphweave/draw.hpp>
#include <glyphweave/mana.hpp>
#include <pictor/canvas.hpp>
#include <testkit/recording.hpp>
#include <zoomfray/fx/portal.hpp>
#include <zoomfray/fx/shape.hpp>

namespace fxgallery {

namespace {

namespace gw = glyphweave;

// Fill and stroke commands the canvas records for one flush of the batch that `build` fills.
std::string flushed(const std::function<void(gw::draw::Batch &)> &build) {
    // Records into a fresh canvas and a fresh batch on each call, so no probe sees commands left
    // by another.
    auto canvas = testkit::recording_canvas();
    gw::draw::Batch batch;
    build(batch);
    batch.flush(canvas, {1.0f, 0.8f, 0.25f, 1.0f});
    std::size_t fills = 0;
    std::size_t strokes = 0;
    for (const auto &command : canvas.commands()) {
        // Tags 2 and 3 count as fills, 4 and 5 as strokes, and any other command is left out of
        // both sums. The numbers are tied to the canvas's command tags and have to change with
        // them.
        fills += command.tag() == 2 || command.tag() == 3 ? 1 : 0;
        strokes += command.tag() == 4 || command.tag() == 5 ? 1 : 0;
    }
    return fmt::format("{} {}", fills, strokes);
}

} // namespace

std::vector<Probe> batch_probes() {
    return {
        {"slot", "0.1 0.25 0.999 5",
         [] {
             // The last input lies beyond 1, so the line also pins down what slot() does with a
             // level above the unit range.
             return fmt::format("{} {} {} {}", gw::draw::slot(0.1f), gw::draw::slot(0.25f),
                                gw::draw::slot(0.999f), gw::draw::slot(5.0f));
         }},
        {"shockwave", "0.5 1",
         [] {
             // A shockwave may have nothing to show at a given moment; the empty result prints as
             // "none" and is never dereferenced.
             const auto s = gw::arc::shockwave(0.5f, 1.0f);
             return s ? fixed4({s->radius, s->width, s->level}) : std::string("none");
         }},
        {"ripple", "1 4 0.3 0.6",
         [] {
             // The closing `false` is part of the call but not of the printed arguments.
             const auto r = gw::arc::ripple(1, 4, 0.3f, 0.6f, false);
             return fixed4({r.radius, r.width, r.level});
         }},
        {"flush", "empty", [] { return flushed([](gw::draw::Batch &) {}); }},
        {"flush", "halo",
         [] { return flushed([](gw::draw::Batch &b) {
                  // Centre, radius and level are fixed here; the printed arguments name just the
                  // operation.
                  b.halo({640, 360}, 50.0f, 0.7f);
              }); }},
        {"flush", "burst 8 0.1",
         [] { return flushed([](gw::draw::Batch &b) {
                  // The printed "8 0.1" are the two trailing arguments. The place before them has
                  // centre (640, 360), size 100, time 0 and seed 5.
                  b.burst({{640, 360}, 100.0f, 0.0f, 5}, 8, 0.1f);
              }); }},
        {"lighten", "0.2 0.4 1 0.5 0.5",
         [] {
             const auto c = zoomfray::fx::shape::lighten({0.2f, 0.4f, 1.0f, 0.5f}, 0.5f);
             return fixed4({c.r, c.g, c.b, c.a});
         }},
        {"streak", "24737 1 0",
         [] {
             // The layer and the 0.5 given to shaped_weight() are fixed in this call and do not
             // show in the printed arguments, so a change to either alters the result under the
             // same label.
             const gw::mana::Streak s(24737, 1, gw::draw::MANA_LAYERS[1], 0);
             return fixed4({s.lane, s.length, s.speed, s.shaped_weight(0.5f)});
         }},
        {"strand_point", "0 4 0 1",
         [] {
             const auto p = zoomfray::fx::portal::strand_point(0, 4, 0.0f, 1.0f);
             return fixed4({p.x, p.y});
         }},
        {"strand_point", "1 7 0.5 0.5",
         [] {
             const auto p = zoomfray::fx::portal::strand_point(1, 7, 0.5f, 0.5f);
             return fixed4({p.x, p.y});
         }},
    };
}

} // namespace fxgallery
