// Making, stepping and respawning a level run, its layer switches and its camera.
#include <zoomfray/run/run.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <zoomfray/run/play_step.hpp>

namespace zoomfray::run {

namespace {

using quadrel::vector::Vector;

constexpr std::uint8_t start_hits = 4;
constexpr float perspective = 0.5f;
constexpr float snap_step = 10.0f; // seconds: a follow this long frames without smoothing
constexpr float tiny = 1.1920929e-7f;
constexpr float height_tolerance = 1e-4f;

bool touches_ground(const character::Character &character) {
    return std::any_of(character.state.points.begin(), character.state.points.end(),
                       [](const auto &point) { return point.ground() != nullptr; });
}

} // namespace

// The order of these steps matters. The enemy markers are cleared before the course and the combat
// are built from the world, the combat needs the course's fall limit, and the characters must
// stand at the spawn before the camera is framed on them.
Run::Run(world::World world_in, character::Character character)
    : world(std::move(world_in)), course(), combat(), camera() {
    world.markers.enemies.clear();
    course = course::Course::of(world);
    characters.push_back(std::move(character));
    place_characters(course.spawn);
    combat = combat::Combat::for_world(world, start_hits, course.fall_limit);
    respawn_at = course.spawn;
    const auto [gravity, layer] = followed_gravity();
    camera.follow(camera::framing(characters), gravity, layer, perspective, snap_step);
}

// Gravity is sampled at the marker, so each character is turned for the place it arrives at and
// not for the one it left.
void Run::place_characters(const world::markers::Marker &at) {
    for (character::Character &character : characters) {
        character.state.layer = at.layer;
        character.reset_motion();
        character.state.movement.transform.position = at.position;
        character.face_gravity(world.gravity_at(at.position));
    }
}

// The front character decides what the camera follows. With no characters, the gravity at the
// origin and layer 0 stand in, so the camera can still be updated.
std::pair<Vector, std::size_t> Run::followed_gravity() const {
    if (characters.empty()) {
        return {world.gravity_at({0.0f, 0.0f}), 0};
    }
    const character::Character &c = characters.front();
    return {world.gravity_at(c.state.movement.transform.position), c.state.layer};
}

void Run::step(const input::Input &input, float dt) {
    // Events live until the next step, so a caller has to read them before stepping again.
    events.clear();
    switched_flash = std::max(switched_flash - dt, 0.0f);
    // Once the goal is reached the clock, the characters and the fight stand still, while the
    // flash keeps fading and the camera keeps following.
    if (!finished) {
        // Switching comes before play_step, so movement and combat already use the new layer in
        // this step.
        if (input[input::Action::LayerBack].pressed) {
            switch_layer(true);
        }
        if (input[input::Action::LayerFront].pressed) {
            switch_layer(false);
        }
        // Only what the bonus gains during this step is taken off the clock. With the timer at 5,
        // a dt of 0.5 and a gain of 8, the result is -2.5, which is raised to 0.
        const float bonus_before = combat.bonus;
        play_step(world, characters, combat, input, dt);
        for (const combat::CombatEvent &event : combat.events) {
            events.push_back(RunEvent::of(event));
        }
        // A defeat's time bonus comes off the clock at once, never below 0.
        timer = std::max(timer + dt - (combat.bonus - bonus_before), 0.0f);

        // Going down outranks progress: a goal or checkpoint touched in the same step does not
        // count. The penalty is added after the clamp, so it applies in full.
        if (player_down(combat.events)) {
            timer += down_penalty;
            respawn();
        } else if (characters.empty()) {
            adrift = 0.0f;
        } else {
            track_progress(dt);
        }
    }
    const auto [gravity, layer] = followed_gravity();
    camera.follow(camera::framing(characters), gravity, layer, perspective, dt);
}

void Run::track_progress(float dt) {
    const character::Character &c = characters.front();
    const Vector p = c.state.movement.transform.position;
    const std::size_t l = c.state.layer;

    // NaN terms are skipped; with none left (or no sources) the character is not adrift.
    const std::optional<float> beyond = world.beyond_every_pull(p);
    // The time adrift must be unbroken: one step back in range or touching ground starts it again
    // from 0.
    if (beyond && *beyond > adrift_distance && !touches_ground(c)) {
        adrift += dt;
    } else {
        adrift = 0.0f;
    }

    // The goal is tested first and returns, so a character that reaches it while also past the
    // fall limit finishes instead of respawning.
    if (combat.goal_open() && course.reaches_goal(p, l)) {
        finished = true;
        events.emplace_back(RunEvent::Goal{});
        return;
    }

    // Checkpoints only move forward, though some may be skipped: after number 2, touching 1
    // changes nothing, while 4 becomes the new respawn point.
    if (const std::optional<std::size_t> i = course.checkpoint_at(p, l);
        i && (!last_checkpoint || *last_checkpoint < *i)) {
        last_checkpoint = i;
        respawn_at = course.checkpoints[*i];
        events.emplace_back(RunEvent::Checkpoint{});
    }

    // Without uniform gravity there is no common direction to fall in, so a world with gravity
    // sources alone respawns by time adrift. That path leaves the falls count as it is; only the
    // course's fall test raises it.
    if (world.gravity_strength == 0.0f && !world.gravity_sources.empty()) {
        if (adrift >= adrift_limit) {
            adrift = 0.0f;
            respawn();
        }
    } else if (course.fell(p)) {
        falls += 1;
        respawn();
    }
}

// The characters must be placed before the camera snaps, as the snap frames them where they stand.
// Penalties and the falls count are left to the callers.
void Run::respawn() {
    place_characters(respawn_at);
    combat.respawn();
    snap_camera();
    events.emplace_back(RunEvent::Respawned{});
}

void Run::switch_layer(bool back) {
    if (characters.empty()) {
        return;
    }
    const std::uint8_t old = characters.front().state.layer;
    bool refused = false;
    for (character::Character &character : characters) {
        const std::size_t e = character.state.layer;
        std::optional<std::size_t> target;
        // Each character moves relative to its own layer. One at the edge gets no target and is
        // not counted as refused: with 3 layers, going back from layer 2 does nothing. The 255
        // test keeps e + 1 within the byte that layers are narrowed to below.
        if (back && e != 255 && e + 1 < world.layers.size()) {
            target = e + 1;
        } else if (!back && e > 0) {
            target = e - 1;
        }
        if (target && !character.try_switch_layer(world, *target)) {
            refused = true;
        }
    }
    // One event covers any number of refusals. It can come together with LayerSwitched, when the
    // front character moved and another could not.
    if (refused) {
        events.emplace_back(RunEvent::LayerBlocked{});
    }
    const std::uint8_t now = characters.front().state.layer;
    if (now != old) {
        switched_flash = switch_flash;
        events.emplace_back(RunEvent::LayerSwitched{now});
    }
}

void Run::set_view_size(Vector view) {
    // std::min keeps the width when the height is not a number.
    const float h = view.y / std::max(std::min(view.x, view.y), tiny);
    // An unchanged size must not snap the camera, as that would undo its smoothing. A height that
    // is not a number fails this comparison and changes nothing.
    if (std::fabs(camera.height - h) > height_tolerance) {
        camera.height = h;
        snap_camera();
    }
}

void Run::snap_camera() {
    const auto [gravity, layer] = followed_gravity();
    camera.snap(camera::framing(characters), gravity, layer, perspective);
}

std::uint8_t Run::active_layer() const {
    return characters.empty() ? 0 : characters.front().state.layer;
}

} // namespace zoomfray::run
