// Boosts and form changes of a character.
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <utility>
#include <zoomfray/character/animator_pose_source.hpp>
#include <zoomfray/character/character.hpp>

namespace zoomfray::character {

// Each call starts again from base_settings, so boosts replace one another instead of multiplying
// up, and std::nullopt brings the plain settings back.
void Character::set_boost(const std::optional<Boost> &boost) {
    settings = base_settings;
    if (boost) {
        // 48 fills in only where the base has no held_jump value; a base value is kept as it is.
        if (boost->held_jump) {
            settings.held_jump = base_settings.held_jump.value_or(48.0f);
        }
        settings.stand.run_speed *= boost->speed;
        settings.crouch.run_speed *= boost->speed;
        settings.air_speed *= boost->speed;
        settings.gravity_scale *= boost->gravity;
        settings.air_jumps = base_settings.air_jumps + boost->air_jumps;
    }
    // One base air jump and one from the boost make air_jumps 2 and the limit 3.
    state.jump_limit = settings.air_jumps + 1;
}

// Returns true once the form has changed, even where the new shapes fail to load: boost and time
// scale then apply to the old look. As form is already set by then, asking for the same form again
// returns false without another load.
bool Character::set_form(std::uint8_t next, const vellum::Shapes::SourceReader &reader,
                         const FighterReport &report) {
    if (!def || next == form) {
        return false;
    }
    form = next;
    const std::optional<roster::Form> &transformation = def->form;
    if (form == 1) {
        set_boost(transformation ? Boost::from(transformation->boost) : default_boost);
    } else {
        set_boost(std::nullopt);
    }
    animator.attack_time_scale =
        form == 1 && transformation ? transformation->attack_time_scale : def->attack_time_scale;
    if (!transformation) {
        return true; // the look stays; only the boost changed
    }
    // Once a load has succeeded, spare_shapes keeps the look not in use, so later changes swap the
    // two without reading a file.
    std::optional<vellum::Shapes> other = std::move(spare_shapes);
    spare_shapes.reset();
    if (!other) {
        const std::filesystem::path path = def->form_shapes_path(form == 1);
        auto loaded = vellum::Shapes::load(path, reader);
        if (!loaded) {
            report(
                fmt::format("Error: {}\n", keepsake::printable(fmt::format("loading form {} failed: {}",
                                                                           path.string(), loaded.error()))));
            return true;
        }
        other = std::move(*loaded);
    }
    spare_shapes = std::exchange(shapes, std::move(*other));
    prepared.reset();
    // After the exchange the spare holds the shapes being left, so retarget gets old and new in
    // that order.
    animator.retarget(*spare_shapes, shapes);
    if (form == 1) {
        animator.play(shapes, animator.side, animation::AnimationKey::Transform);
    } else if (animator.key == animation::AnimationKey::Transform) {
        animator.play(shapes, animator.side, animation::AnimationKey::Idle);
    }
    return true;
}

// Side, key and time are saved before they are overwritten, because switched() is handed the old
// values after the change.
void Character::celebrate() {
    const side::Side old_side = animator.side;
    const animation::AnimationKey old_key = animator.key;
    const float old_time = animator.time;
    animator.key = animation::AnimationKey::Win;
    animator.time = 0.0f;
    animator.action = animator::ActionKind::Timed;
    animator.total = animator::ShapePoses(shapes).length(animator.side, animation::AnimationKey::Win);
    animator.interruptible = false;
    animator.switched(shapes, old_side, old_key, old_time);
}

} // namespace zoomfray::character
