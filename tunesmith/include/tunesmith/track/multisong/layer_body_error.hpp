/*
 * Turns the failures of indented layer lines into text; the fmt formatter goes through
 * `to_string`, so both routes give the same wording.
 */
#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

namespace tunesmith::track::multisong::layer {

// An indented layer line with nothing to attach to.
enum class LayerBodyError {
    CurveWithoutNote,
    OverrideWithoutPlacement,
};

std::string to_string(LayerBodyError error);

} // namespace tunesmith::track::multisong::layer

template <>
struct fmt::formatter<tunesmith::track::multisong::layer::LayerBodyError> : fmt::formatter<std::string_view> {
    auto format(tunesmith::track::multisong::layer::LayerBodyError e, fmt::format_context &ctx) const {
        // The temporary string outlives this call, so the view the base formatter reads stays
        // valid.
        return fmt::formatter<std::string_view>::format(tunesmith::track::multisong::layer::to_string(e),
                                                        ctx);
    }
};
