#pragma once
// Drawing the ground of a layer: solid bodies, open lines and flip lines in the theme's colours,
// thinner, hazed and faded away from the viewed layer.
#include <functional>
#include <quadrel/vector.hpp>
#include <span>
#include <utility>
#include <vector>
#include <zoomfray/world/layer.hpp>
#include <zoomfray/world/scenery.hpp>
#include <zoomfray/world/view.hpp>

namespace pictor {
class Canvas;
}
namespace zoomfray::world {
struct World;
}

namespace zoomfray::world::ground {

// The direction that counts as up at a world point.
using UpFunction = std::function<quadrel::vector::Vector(quadrel::vector::Vector)>;

// −g / |g| of the world's gravity at the point, or −gravity_direction as stored where |g| is
// (nearly) zero. The world must outlive the function.
UpFunction world_up(const World &world);

// Draws one object under the view transform at relative depth d (layer minus the viewed position).
void render(const GroundObject &object, pictor::Canvas &canvas, const view::ViewTransform &view, float depth,
            const scenery::Theme &theme, const UpFunction &up);

// Whether the mapped points reach the view of W × H centred on the origin, widened by the margin.
bool touches_viewport(std::span<const quadrel::vector::Vector> points, const view::ViewTransform &view,
                      float margin, float width, float height);

// The runs of consecutive edges of the closed polygon whose outward normal lies within about
// 72.5° of up; each run at least two points. Runs never wrap past the last point.
std::vector<std::vector<quadrel::vector::Vector>>
top_facing_runs(std::span<const quadrel::vector::Vector> points, const UpFunction &up);

using Segment = std::pair<quadrel::vector::Vector, quadrel::vector::Vector>;

// The dashes of a polyline: dash, gap, dash … running on across its vertices from the first point.
std::vector<Segment> dashed(std::span<const quadrel::vector::Vector> points, float dash, float gap);

} // namespace zoomfray::world::ground

namespace zoomfray::world::layer {

// Every solid body in list order, then every open and flip line in list order.
void render(const GroundLayer &layer, pictor::Canvas &canvas, const view::ViewTransform &view, float depth,
            const scenery::Theme &theme, const ground::UpFunction &up);

} // namespace zoomfray::world::layer
