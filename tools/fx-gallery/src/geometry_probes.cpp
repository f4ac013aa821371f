// Probes of the pure geometry: hashes, noise, sparks, rays, bolts, strokes, arcs and emblems.
#include <fxgallery/probes.hpp>

#include <vector>

#include <fmt/format.h>
#include <glyphweave/arc.hpp>
#include <glyphweave/constants.hpp>
#include <glyphweave/noise.hpp>
#include <glyphweave/particles.hpp>
#include <glyphweave/rays.hpp>
#include <glyphweave/shape.hpp>
#include <zoomfray/fx/finish_emblem.hpp>

namespace fxgallery {

using quadrel::vector::Vector;

// Each entry pairs its printed arguments with a lambda that repeats them as literals. Nothing ties
// the two together, so a changed input has to be edited in both places.
std::vector<Probe> geometry_probes() {
    namespace gw = glyphweave;
    return {
        {"mix32", "1", [] { return hex32(gw::noise::mix32(1)); }},
        {"hash", "[0]", [] { return hex64(gw::noise::hash({0})); }},
        {"noise1", "7 2.5", [] { return fixed4(gw::noise::noise1(7, 2.5f)); }},
        {"burst_spark", "7 3 0.5",
         [] {
             const auto s = gw::particles::burst_spark(7, 3, 0.5f);
             return fixed4({s.offset.x, s.offset.y, s.progress});
         }},
        {"ray", "7 2 8 0.1 0.5",
         [] {
             const auto r = gw::rays::ray(7, 2, 8, 0.1f, 0.5f);
             // A ray can be absent at the given time; then the line reads "none" instead of six
             // numbers.
             return r ? fixed4({r->start.x, r->start.y, r->end.x, r->end.y, r->width, r->level})
                      : std::string("none");
         }},
        {"bolt", "7 0.3 24 0.18",
         [] {
             std::vector<Vector> line;
             gw::rays::bolt(7, 0.3f, 24.0f, {0, 0}, {100, 0}, 0.18f, line);
             // The size check guards the read of line[16]. With the expected number of points the
             // line shows that one point, otherwise it shows how many came out.
             return line.size() == gw::rays::BOLT_POINTS ? fixed4({line[16].x, line[16].y})
                                                         : fmt::format("{} points", line.size());
         }},
        {"stroke", "square",
         [] {
             const Vector square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
             std::vector<Vector> out;
             // The width function returns 1 along the whole outline. The result is the number of
             // points, so a shift in position that keeps the count does not show.
             gw::shape::stroke(
                 square, true, [](float) { return 1.0f; }, out);
             return fmt::format("{}", out.size());
         }},
        {"arc", "ring",
         [] {
             const gw::arc::Arc ring{1.0f, 0.1f, 0.0f, gw::TAU, 1, 1.0f, gw::arc::Taper::Flat};
             std::size_t points = 0;
             // The callback may run several times, once for each outline, so the sizes are added
             // up.
             ring.outlines([&](std::span<const Vector> outline) { points += outline.size(); });
             return fmt::format("{}", points);
         }},
        {"emblem", "finish 0.43",
         [] {
             // Outline points per drawn layer: each figure alone at its layer's progress.
             std::vector<std::size_t> layers;
             const auto &figures = zoomfray::fx::bursts::FINISH_FIGURES;
             for (std::uint32_t i = 0; i < figures.size(); ++i) {
                 // The span covers one element of FINISH_FIGURES in place, making an emblem of a
                 // single figure so that its points can be counted apart from the others.
                 const gw::emblem::Emblem one{std::span(&figures[i], 1)};
                 // The progress still uses the figure's index and the full count, so a figure
                 // drawn alone keeps the timing it has within the whole set.
                 const float t = gw::emblem::layer_progress(0.43f, i, figures.size());
                 std::size_t points = 0;
                 bool drawn = false;
                 one.outlines({0, 0}, 1.0f, t, [&](std::span<const Vector> outline) {
                     points += outline.size();
                     drawn = true;
                 });
                 // A figure whose callback never ran is skipped, while one that drew empty
                 // outlines still adds a 0. With points 12, none and 8 the line reads "12 8", so
                 // the position in the line is not always the figure's index.
                 if (drawn) {
                     layers.push_back(points);
                 }
             }
             return fmt::format("{}", fmt::join(layers, " "));
         }},
    };
}

} // namespace fxgallery
