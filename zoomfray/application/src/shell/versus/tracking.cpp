/*
 * Keeps the match camera on the fighters and the charge flashes in step with the match events. The
 * opening camera snaps to every fighter, and later steps follow those still in play. Both derive
 * height, framing and gravity in the same way, so play takes over from the opening without a
 * change of rules. Flashes are indexed by fighter number.
 */
#include <zoomfray/shell/versus/tracking.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zoomfray::shell::versus {

namespace {

using zoomfray::versus::battle::Fighter;
using zoomfray::versus::battle::MatchEvent;

constexpr float epsilon = 1.1920929e-7f;
constexpr float perspective = 0.5f;

std::size_t first_layer(const zoomfray::versus::battle::Match &match) {
    return match.fighters.empty() ? 0 : match.fighters.front().character.state.layer;
}

// A fighter number beyond the array is ignored, so extra fighters simply have no flash.
void light(Flashes &flashes, std::uint64_t fighter) {
    if (fighter < flashes.size()) {
        flashes[fighter] = 1.0f;
    }
}

} // namespace

bool in_play(const Fighter &fighter) {
    return fighter.standing.fighting() || fighter.standing.hovering();
}

std::vector<camera::Framed> framing_all(const zoomfray::versus::battle::Match &match) {
    std::vector<camera::Framed> framed;
    framed.reserve(match.fighters.size());
    for (const Fighter &fighter : match.fighters) {
        // Calling front relies on framing giving at least one entry for a single character.
        framed.push_back(camera::framing(&fighter.character).front());
    }
    return framed;
}

std::vector<camera::Framed> framing_in_play(const zoomfray::versus::battle::Match &match) {
    std::vector<camera::Framed> framed;
    for (const Fighter &fighter : match.fighters) {
        if (in_play(fighter)) {
            framed.push_back(camera::framing(&fighter.character).front());
        }
    }
    return framed;
}

// Height in units of the shorter side: 1920 by 1080 gives 1, and 1080 by 1920 gives about 1.78.
// The epsilon keeps a view of size zero from dividing by zero.
float view_height(quadrel::vector::Vector view_size) {
    return view_size.y / std::max(std::min(view_size.x, view_size.y), epsilon);
}

// Worlds with gravity sources cap the zoom at 1.5; others have no cap.
float zoom_limit_for(const world::World &world) {
    return world.gravity_sources.empty() ? std::numeric_limits<float>::infinity() : 1.5f;
}

camera::Camera opening_camera(const zoomfray::versus::battle::Match &match,
                              quadrel::vector::Vector view_size) {
    camera::Camera camera;
    camera.height = view_height(view_size);
    camera.zoom_limit = zoom_limit_for(match.world);
    const auto framed = framing_all(match);
    camera.snap(framed, camera::gravity_for(match.world, framed), first_layer(match), perspective);
    return camera;
}

void follow_match(camera::Camera &camera, const zoomfray::versus::battle::Match &match,
                  quadrel::vector::Vector view_size, float h) {
    camera.height = view_height(view_size);
    // The list is empty when nobody is in play, and the camera calls below then receive empty
    // lists.
    const auto framed = framing_in_play(match);
    camera.follow(framed, camera::gravity_for(match.world, framed), first_layer(match), perspective, h);
    std::vector<quadrel::vector::Vector> points;
    points.reserve(framed.size() * 2);
    for (const camera::Framed &f : framed) {
        points.push_back(f.position);
        // A second point one fighter height away in y makes the camera contain the whole body, not
        // just the tracked position.
        points.push_back({f.position.x, f.position.y - fighter_height});
    }
    camera.contain(points, view_size);
}

void update_flashes(Flashes &flashes, std::span<const MatchEvent> events, float h) {
    const float fade = h / flash_fade;
    // Fading comes before lighting, so a flash lit in this step starts at a full 1.0. A step of
    // zero length fades nothing but still lights.
    if (fade > 0.0f) {
        for (float &flash : flashes) {
            flash = std::max(flash - fade, 0.0f);
        }
    }
    for (const MatchEvent &event : events) {
        if (const auto *charged = event.get<MatchEvent::Charged>()) {
            light(flashes, charged->fighter);
        } else if (const auto *release = event.get<MatchEvent::Release>(); release && release->full) {
            light(flashes, release->fighter);
        }
    }
}

} // namespace zoomfray::shell::versus
