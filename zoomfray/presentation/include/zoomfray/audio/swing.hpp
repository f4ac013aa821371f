#pragma once
// The swing cue of an attack's animation key.
#include <zoomfray/audio/cue.hpp>
#include <zoomfray/character/animation_key.hpp>

namespace zoomfray::audio {

// HeavySwing for the kick-like keys (Kick, Aerial, Finisher, Spike, SpecialSide, SpecialDown), Swing
// for every other key.
CueKind swing_of(character::animation::AnimationKey key);

} // namespace zoomfray::audio
