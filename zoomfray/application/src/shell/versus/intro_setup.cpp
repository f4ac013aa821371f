/*
 * Gathers what the match intro needs and ties the beats of intro and outro to sounds and poses.
 * The entrants and the stage are read from a finished match once, before the intro starts; the cue
 * functions and the win pose then answer single beats while it runs. Entrants and spawns both
 * follow the order of the match's fighters, so a beat's entrant index fits either list.
 */
#include <zoomfray/shell/versus/intro_setup.hpp>

#include <zoomfray/character/animator_pose_source.hpp>
#include <zoomfray/shell/versus/slots.hpp>
#include <zoomfray/shell/versus/tracking.hpp>

namespace zoomfray::shell::versus {

namespace {

using audio::Cue;
using audio::CueKind;
using Kind = ui::intro::Beat::Kind;

} // namespace

std::vector<ui::intro::Entrant>
intro_entrants(const zoomfray::versus::battle::Match &match,
               const std::function<std::string(std::string_view id)> &display_name) {
    std::vector<ui::intro::Entrant> entrants;
    entrants.reserve(match.fighters.size());
    for (std::size_t i = 0; i < match.fighters.size(); ++i) {
        const zoomfray::versus::battle::Fighter &fighter = match.fighters[i];
        std::optional<std::uint8_t> team;
        // Without team rules the team stays empty, even though a fighter carries a team number in
        // both cases.
        if (match.rules.teams) {
            team = fighter.team;
        }
        entrants.push_back({slot_name(i, fighter.control), display_name(fighter.id), slot_color(i), team});
    }
    return entrants;
}

ui::intro::Stage intro_stage(const zoomfray::versus::battle::Match &match, const camera::Camera &camera) {
    ui::intro::Stage stage;
    stage.spawns.reserve(match.fighters.size());
    for (const zoomfray::versus::battle::Fighter &fighter : match.fighters) {
        stage.spawns.push_back(fighter.character.state.movement.transform.position);
    }
    // The wide shot is whatever the camera shows now, so the camera must be framed on the match
    // before this call.
    stage.wide = camera.shot();
    stage.height = fighter_height;
    return stage;
}

std::optional<Cue> intro_cue(ui::intro::Beat beat) {
    switch (beat.kind) {
    case Kind::Slam:
        return Cue{CueKind::Hit};
    case Kind::Panes:
        return Cue{CueKind::Confirm};
    case Kind::Pose:
        return Cue{CueKind::Tick};
    case Kind::Ready:
        return Cue{CueKind::Countdown};
    case Kind::Fight:
        return Cue{CueKind::Go};
    // These two beats are silent. They are listed instead of covered by a default, so a compiler
    // that checks enum switches can point out a new kind.
    case Kind::Start:
    case Kind::Merge:
        break;
    }
    return std::nullopt;
}

std::optional<Cue> outro_cue(ui::intro::outro::OutroBeat beat) {
    switch (beat) {
    case ui::intro::outro::OutroBeat::Freeze:
        return Cue{CueKind::Hit};
    case ui::intro::outro::OutroBeat::Banner:
        return Cue{CueKind::Finish};
    case ui::intro::outro::OutroBeat::Finish:
        break;
    }
    return std::nullopt;
}

void strike_win_pose(character::Character &character) {
    auto &animator = character.animator;
    // Side, key and time of the pose being left are copied first, because switched needs them
    // after the fields below are overwritten.
    const auto old_side = animator.side;
    const auto old_key = animator.key;
    const float old_time = animator.time;
    animator.key = character::animation::AnimationKey::Win;
    animator.time = 0.0f;
    animator.action = character::animator::ActionKind::Timed;
    // The length is looked up for the side the character faces, so the timed action lasts as long
    // as that side's win animation.
    animator.total = character::animator::ShapePoses(character.shapes)
                         .length(character.facing_side(), character::animation::AnimationKey::Win);
    animator.interruptible = false;
    animator.switched(character.shapes, old_side, old_key, old_time);
}

} // namespace zoomfray::shell::versus
