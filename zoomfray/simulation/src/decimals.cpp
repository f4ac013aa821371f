/*
 * Formats a float with three decimals, printing tiny negatives such as -0.0004 as 0.000.
 */
#include <fmt/format.h>
#include <zoomfray/decimals.hpp>

namespace zoomfray::decimals {

std::string three(float value) {
    std::string text = fmt::format("{:.3f}", value);
    if (text == "-0.000") {
        text.erase(0, 1);
    }
    return text;
}

} // namespace zoomfray::decimals
