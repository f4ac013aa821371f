// Probes of the motion overlays: `dash_line K N SEED T` (across, length and lag factors of one dash
// streak), `intensity V` (the trail drive at a speed) and `sample_units T I STREAM` (the first three
// unit values of a speed-line or dust sample taken at time T by fighter I).
#include <fxgallery/probes.hpp>

#include <zoomfray/fx/speed.hpp>
#include <zoomfray/fx/trail.hpp>

namespace fxgallery {

namespace {

namespace speed = zoomfray::fx::speed;
namespace trail = zoomfray::fx::trail;

std::string dash(std::uint32_t k, std::uint32_t n) {
    const trail::DashLine line = trail::dash_line(k, n, 0, 0.0f);
    return fixed4({line.across, line.length, line.lag});
}

std::string units(std::uint32_t stream) {
    const auto u = speed::sample_units(0.5f, 1, stream);
    return fixed4({u[0], u[1], u[2]});
}

} // namespace

std::vector<Probe> motion_probes() {
    return {
        {"dash_line", "0 3 0 0", [] { return dash(0, 3); }},
        {"dash_line", "1 3 0 0", [] { return dash(1, 3); }},
        {"intensity", "200", [] { return fixed4(trail::intensity(200.0f)); }},
        {"sample_units", "0.5 1 lines", [] { return units(speed::LINE_STREAM); }},
        {"sample_units", "0.5 1 dust", [] { return units(speed::DUST_STREAM); }},
    };
}

} // namespace fxgallery
