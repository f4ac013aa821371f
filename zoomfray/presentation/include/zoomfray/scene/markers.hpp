#pragma once
// The course markers as a camera sees them: checkpoint flags, the goal's checkered disc and the spawn
// pin. Each marker is drawn through the layer view of its layer byte, whether or not the world has
// that layer; positions are window pixels about the canvas's current origin.
#include <zoomfray/world/markers.hpp>

namespace pictor {
class Canvas;
}
namespace zoomfray::camera {
struct Camera;
}
namespace zoomfray::course {
struct Course;
}

namespace zoomfray::scene {

// A pole with a flag whose tip bobs 2 z at 6 radians a second, for every checkpoint in order.
void draw_checkpoints(pictor::Canvas &canvas, const course::Course &course, const camera::Camera &camera,
                      float s, float clock);
// A pulsing glow of 24 z, its ring and a three-by-three checker of five squares on the goal.
void draw_goal(pictor::Canvas &canvas, const course::Course &course, const camera::Camera &camera, float s,
               float clock);
// A pin pointing down at the marker.
void draw_spawn(pictor::Canvas &canvas, const world::markers::Marker &marker, const camera::Camera &camera,
                float s);

} // namespace zoomfray::scene
