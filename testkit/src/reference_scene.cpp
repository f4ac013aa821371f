/*
 * Generates a fixed drawing of 2000 closed star-like fills and 500 open curved strokes from one
 * seeded generator. Each draw advances the shared generator, so adding, removing or reordering one
 * changes all shapes after it.
 */
#include <testkit/reference_scene.hpp>

#include <cmath>

#include <testkit/seeded.hpp>

namespace testkit {

ReferenceScene reference_scene() {
    SplitMix mix{12345};
    ReferenceScene scene;
    for (int i = 0; i < 2000; ++i) {
        const float cx = mix.range(0, 1280), cy = mix.range(0, 720);
        // The remainder is 0 to 40, giving 20 to 60 corners.
        const int n = 20 + static_cast<int>(mix.next() % 41);
        const float r = mix.range(8, 40);
        pictor::path::Path path;
        for (int k = 0; k < n; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
            // Odd corners are pulled in to 35 to 70 percent of the radius, which makes the outline
            // spiky.
            const float rr = (k % 2 == 0) ? r : r * mix.range(0.35f, 0.7f);
            const pictor::path::Point p{cx + rr * std::cos(a), cy + rr * std::sin(a)};
            k == 0 ? path.move_to(p) : path.line_to(p);
        }
        path.close();
        scene.fills.push_back(std::move(path));
    }
    for (int i = 0; i < 500; ++i) {
        pictor::path::Path path;
        float x = mix.range(0, 1280), y = mix.range(0, 720);
        path.move_to({x, y});
        for (int k = 0; k < 4; ++k) {
            x += mix.range(-60, 60);
            y += mix.range(-60, 60);
            path.bezier_to({x + 10, y - 20}, {x - 10, y + 20}, {x + 5, y + 5});
        }
        scene.strokes.push_back(std::move(path));
    }
    return scene;
}

} // namespace testkit
