/*
 * Sorts animations into two swing cues: the six keys listed sound heavy, and every other key, even
 * one added later, gets the plain swing.
 */
#include <zoomfray/audio/swing.hpp>

namespace zoomfray::audio {

CueKind swing_of(character::animation::AnimationKey key) {
    using character::animation::AnimationKey;
    switch (key) {
    case AnimationKey::Kick:
    case AnimationKey::Aerial:
    case AnimationKey::Finisher:
    case AnimationKey::Spike:
    case AnimationKey::SpecialSide:
    case AnimationKey::SpecialDown:
        return CueKind::HeavySwing;
    default:
        return CueKind::Swing;
    }
}

} // namespace zoomfray::audio
