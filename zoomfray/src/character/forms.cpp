// Boosts and form changes of a character.
#include <zoomfray/character/character.hpp>

namespace zoomfray::character {

void Character::set_boost(const std::optional<Boost> &boost) {
    // Starting from the base each time keeps boosts from stacking, and an empty boost simply
    // restores the base.
    settings = base_settings;
    if (boost) {
        if (boost->held_jump) {
            settings.held_jump = base_settings.held_jump.value_or(48.0f);
        }
        settings.stand.run_speed *= boost->speed;
        settings.crouch.run_speed *= boost->speed;
        settings.air_speed *= boost->speed;
        settings.gravity_scale *= boost->gravity;
        settings.air_jumps = base_settings.air_jumps + boost->air_jumps;
    }
    // One base air jump plus one boosted gives 2, so the limit becomes 3.
    state.jump_limit = settings.air_jumps + 1;
}

} // namespace zoomfray::character
