#pragma once
// Geometry for turning a body: angles between rotors, the rotor standing a body against gravity, the
// gravity frame, placing the body's points and box at a transform, and a sweep test against the ground.
#include <kinema/transform.hpp>
#include <quadrel/vector.hpp>
#include <span>
#include <vector>
#include <zoomfray/character/terrain.hpp>

namespace zoomfray::character::righting {

using quadrel::rotor::Rotor;
using quadrel::vector::Vector;

// The box corners in local units: width wide about the feet, height up.
inline constexpr Vector box_corners[4] = {{-0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, -1.0f}, {-0.5f, -1.0f}};

// atan2(a) − atan2(b), brought into [−π, π].
float angle_between(Rotor a, Rotor b);
// The unit vector against g; (0, −1) without gravity.
Vector up_of(Vector g);
// The rotor whose up axis points against g; the identity without gravity.
Rotor upright(Vector g);
// v in the frame where gravity points along +y, and back.
Vector to_local(Vector g, Vector v);
Vector to_world(Vector g, Vector v);
// The local body points, then the four box corners, placed at the transform with the stance size.
std::vector<Vector> place_all(std::span<const Vector> points, float width, float height,
                              const kinema::transform::Transform &transform);
// Whether some point ends inside Solid ground or crosses a ground edge on its way from → to.
bool sweeps_into_ground(const terrain::Terrain &terrain, std::span<const Vector> from,
                        std::span<const Vector> to);

} // namespace zoomfray::character::righting
