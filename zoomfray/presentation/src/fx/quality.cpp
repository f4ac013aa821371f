/*
 * Maps each quality level to the numbers that effects scale by, with values outside the enum
 * treated as High.
 */
#include <zoomfray/fx/quality.hpp>

#include <algorithm>
#include <cmath>

#include <tallyn/saturate.hpp>

namespace zoomfray::fx {

std::string_view to_string(Quality quality) {
    switch (quality) {
    case Quality::Low:
        return "Low";
    case Quality::Medium:
        return "Medium";
    case Quality::High:
        return "High";
    }
    return "High";
}

float factor(Quality quality) {
    switch (quality) {
    case Quality::Low:
        return 0.35f;
    case Quality::Medium:
        return 0.65f;
    case Quality::High:
        return 1.0f;
    }
    return 1.0f;
}

std::uint32_t count(Quality quality, std::uint32_t n) {
    if (n == 0) {
        return 0;
    }
    // Low turns 20 into 7. A nonzero n keeps at least 1, and the cap at n matters because large
    // integers can round up when converted to float.
    const auto m =
        tallyn::saturating_cast<std::uint32_t>(std::round(static_cast<float>(n) * factor(quality)));
    return m == 0 ? 1 : std::min(m, n);
}

float halo_threshold(Quality quality) {
    switch (quality) {
    case Quality::Low:
        return 0.6f;
    case Quality::Medium:
        return 0.3f;
    case Quality::High:
        return 0.0f;
    }
    return 0.0f;
}

} // namespace zoomfray::fx
