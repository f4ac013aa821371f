#pragma once
// The follow camera: keeps one or more characters in view with exponential smoothing, zooms out as
// they spread, rolls so the local gravity points down the screen, sits the followed character low in
// the frame and tracks its depth layer. One per view; main thread only; deterministic.
//
// View space: the window centre is the origin and its shorter side spans one unit; y points down.
#include <cstddef>
#include <kinema/transform.hpp>
#include <limits>
#include <quadrel/vector.hpp>
#include <span>
#include <vector>
#include <zoomfray/camera/shot.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::character {
class Character;
}

namespace zoomfray::camera {

using quadrel::rotor::Rotor;
using quadrel::vector::Vector;

// What the camera reads of a followed character: where it is and where it is going.
struct Framed {
    Vector position; // world pixels
    Vector velocity; // world pixels per second
};

// The framing of characters, in order: a run's or a play test's list, the fighters in play, or one
// optional character (none for a null pointer).
std::vector<Framed> framing(std::span<const character::Character> characters);
std::vector<Framed> framing(const character::Character *character);

struct Camera {
    // A world point w is drawn at view point rotor·w + translation (the rotor as a complex product).
    Vector translation{0.0f, 0.0f};
    Rotor rotor{1.0f / 192.0f, 0.0f}; // not unit: its length is the zoom, its angle the roll
    Vector offset{0.0f, 0.0f};        // smoothed offset of the view centre from the followed point, turned
    float radius = 192.0f;            // the least world extent across the shorter window side
    float layer = 0.0f;               // the followed ground layer, smoothed
    float perspective = 0.5f; // a depth layer d away from `layer` is drawn at 2^(−perspective·d), smoothed
    float height = 1.0f;      // the view height over its shorter side; set by the owner
    float zoom_limit = std::numeric_limits<float>::infinity(); // the largest extent over `radius`
    float anchor = 0.25f; // the followed character's height above the bottom edge, over the view height

    // One smoothed step of dt seconds toward framing the characters. A dt that is not finite or is
    // negative counts as 0. Without characters only `layer` and `perspective` move.
    void follow(std::span<const Framed> followed, Vector gravity, std::size_t layer, float perspective,
                float dt);
    // Frames the characters at once: the view reset to no roll and the base zoom, then a follow of 10 s.
    void snap(std::span<const Framed> followed, Vector gravity, std::size_t layer, float perspective);
    // Zooms out about the view centre until the points fit 85 % of the view of that aspect (width,
    // height), then moves the view only as far as needed to bring them inside that inner box.
    void contain(std::span<const Vector> points, Vector aspect);
    // The same within a view of the given half extents in view units (the window's shorter side is
    // one unit), whatever their ratio.
    void contain_within(std::span<const Vector> points, Vector half);

    // The view transform: translation and rotor.
    kinema::transform::Transform view() const { return {translation, rotor}; }
    // The camera's shot: the world point at the view origin, the extent and the roll.
    ui::intro::shot::CameraShot shot() const { return ui::intro::shot::CameraShot::of_view(view()); }

    // Translation and rotor both times factor: a zoom about the view origin.
    static kinema::transform::Transform scaled(const kinema::transform::Transform &view, float factor);
};

// The roll of a rotor: atan2 of its second part over its first.
float angle_of(Rotor rotor);

// The world's gravity at the mean position of the followed characters, at the origin without any.
Vector gravity_for(const world::World &world, std::span<const Framed> followed);

} // namespace zoomfray::camera
