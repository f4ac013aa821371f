// Probes of the menu backdrop: `skyline W H T QUALITY` prints the buildings, window slots and lit
// windows of one frame.
#include <fxgallery/probes.hpp>

#include <fmt/format.h>

#include <zoomfray/fx/backdrop/skyline.hpp>

namespace fxgallery {

namespace {

namespace skyline = zoomfray::fx::backdrop::skyline;
using zoomfray::fx::Quality;

// Walks every layer's visible buildings and returns "buildings slots lit" as sums over all layers.
// Quality enters through window_cap() alone, so High and Low count the same buildings and can
// differ in the other two numbers.
std::string census(float w, float h, float t, Quality quality) {
    std::uint64_t buildings = 0;
    std::uint64_t slots = 0;
    std::uint64_t lit = 0;
    for (const skyline::Layer &layer : skyline::layers) {
        const skyline::Range range = skyline::visible(layer, w, h, t);
        // The range is half open: first = -2 and end = 3 count five buildings, and first = end
        // counts none.
        for (std::int64_t j = range.first; j < range.end; ++j) {
            ++buildings;
            const auto grid = skyline::windows(layer, skyline::building(layer, j, t, h), t, h,
                                               skyline::window_cap(quality));
            slots += grid.count;
            for (std::uint32_t k = 0; k < grid.count; ++k) {
                // Asks for each slot by its index k within building j, at the same time t as the
                // layout.
                lit += skyline::lit(layer, j, k, t);
            }
        }
    }
    return fmt::format("{} {} {}", buildings, slots, lit);
}

} // namespace

std::vector<Probe> backdrop_probes() {
    return {
        {"skyline", "1280 720 0 High", [] { return census(1280, 720, 0, Quality::High); }},
        {"skyline", "1280 720 0 Low", [] { return census(1280, 720, 0, Quality::Low); }},
    };
}

} // namespace fxgallery
