// What a showcase's conditions measure of the running character: its axes against gravity, its speeds,
// its tilt and the wall ahead.
#include <zoomfray/demo/showcase_player.hpp>

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include <zoomfray/character/character.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::demo::showcase {

namespace {

// Gravity, edge lengths and cross products below this count as zero, which keeps the divisions
// below away from a zero divisor.
constexpr float tiny = 1.1920929e-7f;
// Stands for no wall. A finite limit in a NearWall or WallEta condition can never reach it, so
// those stay unmet without a special case.
constexpr float infinite = std::numeric_limits<float>::infinity();
// An edge whose direction has a cosine with the ray of 0.5 or more runs along it: a floor.
constexpr float wall_cosine = 0.5f;

float dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y;
}

// Signed: (1, 0) with (0, 1) gives 1, swapped it gives -1, and parallel vectors give 0.
float cross(Vector a, Vector b) {
    return a.x * b.y - a.y * b.x;
}

// Only a solid object with three or more points has an edge from its last point back to its first;
// others are open chains.
bool closed(const world::GroundObject &object) {
    return object.points.size() > 2 && object.options.kind == world::ground::GroundKind::Solid;
}

// A float as a debug form prints it: a whole number keeps ".0".
std::string debug_float(float value) {
    std::string text = fmt::format("{}", value);
    // Looks for a point, an exponent, or the letters of nan and inf: 3 becomes "3.0", while 2.5
    // and 1e+20 stay as they are.
    if (text.find_first_of(".eni") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string_view compare_name(Compare compare) {
    return compare == Compare::AtLeast ? "AtLeast" : "AtMost";
}

} // namespace

// Solves origin + s * direction = a + u * edge with cross products and returns s, which is a
// distance only if direction has unit length. From (0, 0) along (1, 0), the edge (5, -1) to (5, 3)
// gives c = 4, s = 20 / 4 = 5 and u = 1 / 4, a hit at 5.
float hit_distance(Vector origin, Vector direction, Vector a, Vector b) {
    const Vector edge{b.x - a.x, b.y - a.y};
    const float length = std::hypot(edge.x, edge.y);
    const float c = cross(direction, edge);
    // `!(x >= tiny)` also turns NaN away.
    if (!(length >= tiny) || !(std::fabs(c) >= tiny)) {
        return infinite;
    }
    // Only the edge's length is divided out, so this too needs a unit direction. Along (1, 0), an
    // edge (1, 1) has cosine 0.71 and is passed over; (1, 2) has 0.45 and counts as a wall.
    if (!(std::fabs(dot(direction, edge)) / length < wall_cosine)) {
        return infinite;
    }
    const Vector to_a{a.x - origin.x, a.y - origin.y};
    const float along_ray = cross(to_a, edge) / c;
    const float along_edge = cross(to_a, direction) / c;
    // Turns away hits behind the origin or off the edge. Both ends of the edge count, so a ray
    // through a corner shared by two edges does not slip between them.
    if (!(along_ray >= 0.0f) || !(along_edge >= 0.0f) || !(along_edge <= 1.0f)) {
        return infinite;
    }
    return along_ray;
}

float wall_distance(const world::World &world, std::size_t layer, Vector origin, Vector direction) {
    float nearest = infinite;
    const world::GroundLayer *ground = world.layer_at(layer);
    if (ground == nullptr) {
        return nearest;
    }
    for (const world::GroundObject &object : ground->objects) {
        const std::size_t n = object.points.size();
        // Four points make 4 edges when closed and 3 when open. The test for n > 0 keeps n - 1
        // from wrapping on an object without points.
        const std::size_t edges = closed(object) ? n : (n > 0 ? n - 1 : 0);
        for (std::size_t i = 0; i < edges; ++i) {
            // The modulo matters only for a closed object's last edge, which returns to point 0.
            const float d = hit_distance(origin, direction, object.points[i], object.points[(i + 1) % n]);
            if (d < nearest) {
                nearest = d;
            }
        }
    }
    return nearest;
}

// Builds axes from the gravity at the character's position and projects its motion on them, so
// conditions read the same whichever way gravity pulls. The facing is 1 or -1 and picks which way
// along the across axis is forward.
Measurements Measurements::of(const world::World &world, const character::Character &character,
                              float facing) {
    const auto &movement = character.state.movement;
    const Vector position = movement.transform.position;
    const Vector velocity = movement.movement.velocity;
    const Vector own_up = character.body_up();
    const Vector g = world.gravity_at(position);
    const float g_length = std::hypot(g.x, g.y);

    Measurements m;
    // Without gravity the body's own up is used, which makes the tilt 0. Gravity (0, 10) gives up
    // (0, -1) and across (1, 0); facing -1 then makes forward (-1, 0).
    m.up = g_length > tiny ? Vector{-g.x / g_length, -g.y / g_length} : own_up;
    const Vector across{-m.up.y, m.up.x};
    m.forward = {facing * across.x, facing * across.y};
    m.speed = std::hypot(velocity.x, velocity.y);
    m.up_speed = dot(velocity, m.up);
    m.forward_speed = dot(velocity, m.forward);
    m.x = dot(position, across);
    // The signed angle from up to the body's up, from −π to π: 0 is upright, and up (0, -1) with
    // body up (1, 0) gives π/2.
    m.tilt = std::atan2(cross(m.up, own_up), dot(m.up, own_up));
    // The ray starts probe_height above the position, so an edge lying wholly below that height is
    // not seen as a wall.
    const Vector probe{position.x + m.up.x * probe_height, position.y + m.up.y * probe_height};
    m.wall = wall_distance(world, character.state.layer, probe, m.forward);
    m.full_speed = 16.0f * character.settings.stand.run_speed;
    const auto &points = character.state.points;
    // Only the first contact point decides; ground under another point does not make the character
    // grounded.
    m.grounded = !points.empty() && points.front().ground() != nullptr;
    m.wall_slide = character.state.back_slide.has_value();
    return m;
}

// Text for the player's timeout error, such as "Speed(AtLeast, 3.0)" or "NearWall(40.0)". Kinds
// that ignore the value print their name alone.
std::string debug_form(const Condition &condition) {
    using Kind = Condition::Kind;
    const std::string value = debug_float(condition.value);
    const auto compared = [&](std::string_view name) {
        return fmt::format("{}({}, {})", name, compare_name(condition.compare), value);
    };
    const auto with_value = [&](std::string_view name) { return fmt::format("{}({})", name, value); };
    switch (condition.kind) {
    case Kind::Grounded:
        return "Grounded";
    case Kind::Airborne:
        return "Airborne";
    case Kind::Falling:
        return "Falling";
    case Kind::Rising:
        return "Rising";
    case Kind::Apex:
        return "Apex";
    case Kind::WallSlide:
        return "WallSlide";
    case Kind::OnWall:
        return "OnWall";
    case Kind::Speed:
        return compared("Speed");
    case Kind::UpSpeed:
        return compared("UpSpeed");
    case Kind::X:
        return compared("X");
    case Kind::NearWall:
        return with_value("NearWall");
    case Kind::WallEta:
        return with_value("WallEta");
    case Kind::RunShare:
        return with_value("RunShare");
    case Kind::Rotated:
        break;
    }
    return with_value("Rotated");
}

} // namespace zoomfray::demo::showcase
