#pragma once
// The cinematic camera of versus clips: it watches the match for dramatic moments, slows time around
// the strongest, frames the fighters with its own smoothed target and turns the shell's camera into a
// framed, zoomed and panned shot for each drawn frame. The shell's own camera is never changed.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/demo/scenario.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::demo::cinematic {

using quadrel::vector::Vector;

// In rising priority.
enum class Moment : std::uint8_t { Hit = 0, Knockback = 1, Form = 2, KnockOut = 3 };

// A moment found in one event, and where it happened.
struct Found {
    Moment kind = Moment::Hit;
    Vector position;
    friend constexpr bool operator==(const Found &, const Found &) = default;
};

// The moment being shown.
struct Shown {
    Moment kind = Moment::Hit;
    Vector position;
    float age = 0.0f; // seconds
    friend constexpr bool operator==(const Shown &, const Shown &) = default;
};

// The smoothed framing target.
struct Framing {
    Vector centre;
    float scale = 0.0f; // view units per world pixel
    friend constexpr bool operator==(const Framing &, const Framing &) = default;
};

struct Cinematic {
    std::vector<Vector> points;     // framing points kept by the last follow
    std::optional<Framing> framing; // none until the first follow
    std::uint32_t mode = 0;         // 0: the closest pair of fighters; 1: all of them
    float fraction = 0.3f;          // mode 0: the share of the view's height a fighter fills
    std::optional<Shown> moment;
    Vector view{1.0f, 1.0f}; // pixels
    float length = 0.0f;     // the clip's seconds
    float elapsed = 0.0f;    // seconds of match time since the clip's start
    float cooldown = 0.0f;   // seconds during which new moments are ignored

    // The plan's framing: a height fraction is mode 0 with it, all fighters mode 1, none mode 0 at 0.3.
    static Cinematic of(const std::optional<scenario::Framing> &frame, float length);

    // The speed of match time: 1 − 0.7 × the moment's intensity, 1 without a moment.
    float time_scale() const;
    // One sub-step's events: the strongest moment starts, or replaces a weaker one being shown.
    void observe(std::span<const zoomfray::versus::battle::MatchEvent> events,
                 const zoomfray::versus::battle::Match &match);
    // Moves the framing target toward the points (fighters in play, 16 px up) over dt seconds.
    void follow(std::span<const Vector> framed, const camera::Camera &camera, Vector view_size, float dt);
    // One sub-step of 1/60 s of the clock: elapsed, cooldown and the moment's age; a moment ends at
    // 1.6 s and starts a 1.2 s cooldown.
    void tick();
    // The camera of a drawn frame: framed, zoomed in over the clip's opening, punched in and panned
    // toward a moment, then shrunk until the framing points fit.
    camera::Camera apply(const camera::Camera &camera) const;
};

// The moment an event makes: a strong hit, a heavy knock-back, a form change, a credited knock-out.
std::optional<Found> moment_of(const zoomfray::versus::battle::MatchEvent &event,
                               const zoomfray::versus::battle::Match &match);

// The points the cinematic frames: each fighter in play, 16 px above its position.
std::vector<Vector> framing_points(const zoomfray::versus::battle::Match &match);

// A moment's intensity at its age: rising over 0.25 s, held until 1.15 s, gone at 1.6 s, eased.
float intensity(float age);

// The world point at the centre of the camera's view.
Vector view_centre(const camera::Camera &camera);

// The camera scaled by k about the world point p, which keeps its place on screen.
camera::Camera zoom_about(const camera::Camera &camera, float k, Vector p);

} // namespace zoomfray::demo::cinematic
