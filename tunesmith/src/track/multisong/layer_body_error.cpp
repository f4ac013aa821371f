/*
 * Turns the errors for indented layer lines that have nothing before them to attach to into
 * messages, with a general text for other values.
 */
#include <tunesmith/track/multisong/layer_body_error.hpp>

namespace tunesmith::track::multisong::layer {

std::string to_string(LayerBodyError error) {
    switch (error) {
    case LayerBodyError::CurveWithoutNote:
        return "indented pitch/volume curve without a preceding note";
    case LayerBodyError::OverrideWithoutPlacement:
        return "indented override without a preceding motif or subtrack instance";
    }
    return "invalid layer body error";
}

} // namespace tunesmith::track::multisong::layer
