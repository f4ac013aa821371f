// Launching a character: ground bookkeeping, lift and velocity.
#include <zoomfray/combat/launch.hpp>

#include <algorithm>
#include <zoomfray/character/character.hpp>

namespace zoomfray::combat {

namespace {

// Factor applied to body_up() for the offset that moves a grounded character at launch.
constexpr float lift = 1.5f;

} // namespace

void launch(character::Character &character, quadrel::vector::Vector velocity) {
    auto &state = character.state;
    // Read before clear_grounds(), so the lift depends on the contact the character had when the
    // call began.
    const bool grounded = std::any_of(state.points.begin(), state.points.end(),
                                      [](const auto &point) { return point.ground() != nullptr; });
    character.clear_grounds();
    if (grounded) {
        const quadrel::vector::Vector up = character.body_up() * lift;
        state.movement.transform.position += up;
        // Free points hold a position of their own, so they get the same offset and keep their
        // place relative to the body.
        for (auto &point : state.points) {
            if (auto *free = std::get_if<character::state::PointState::Free>(&point.value)) {
                free->position += up;
            }
        }
    }
    state.movement.movement.velocity = velocity;
    // A zero velocity leaves the sliding flag as it was.
    if (velocity.x * velocity.x + velocity.y * velocity.y > 0.0f) {
        state.sliding = false;
    }
}

} // namespace zoomfray::combat
