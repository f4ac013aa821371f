#pragma once

#include <vector>

#include <pictor/path/path.hpp>

namespace testkit {

// The canvas's reference frame at 1280×720: 2,000 concave stars of 20 to 60 points and 500 four-segment
// curves to stroke, the same every time.
struct ReferenceScene {
    std::vector<pictor::path::Path> fills;
    std::vector<pictor::path::Path> strokes;
};

ReferenceScene reference_scene();

} // namespace testkit
