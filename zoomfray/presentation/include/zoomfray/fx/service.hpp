#pragma once
// What the shell asks of the effect state: its quality, its clock, effect events, the player's tint,
// motion tracking and the spells of matches and runs. The game's effect state implements it.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include <quadrel/vector.hpp>
#include <zoomfray/fx/event.hpp>
#include <zoomfray/fx/quality.hpp>

namespace zoomfray::character {
class Character;
} // namespace zoomfray::character

namespace zoomfray::versus::battle {
struct Match;
struct MatchEvent;
} // namespace zoomfray::versus::battle

namespace zoomfray::fx {

class Fx;

using CharacterRef = std::reference_wrapper<const character::Character>;
// A live magic projectile of campaign combat: its identifier and position.
using Sighting = std::pair<std::uint32_t, quadrel::vector::Vector>;

class EffectsService {
public:
    virtual ~EffectsService() = default;

    virtual Quality quality() const = 0;
    virtual void set_quality(Quality quality) = 0;
    // Advances the effect clock and ages what runs; first in every step.
    virtual void update(float dt) = 0;
    // One effect event; tag 0 first clears every running effect.
    virtual void event(const FxEvent &event) = 0;
    // The player's colour, red, green, blue and alpha from 0 to 1.
    virtual void set_tint(std::array<float, 4> rgba) = 0;
    // Follows the given characters' motion, after the run or match stepped.
    virtual void track(std::span<const CharacterRef> characters) = 0;
    // Per fighter in order, its dodge time over 0.15.
    virtual void set_dodging(std::span<const float> values) = 0;

    // Replaces the spell casters by roster id: every fighter of a match in slot order (in_match), or the
    // player of a level run; none for an empty list. Charges, bolts and impacts empty.
    virtual void set_casters(std::span<const std::string> roster_ids, bool in_match) = 0;
    // Each match fighter's special charge.
    virtual void set_charges(const versus::battle::Match &match) = 0;
    // Casts the spells of a step's match events, in event order.
    virtual void cast_spells(std::span<const versus::battle::MatchEvent> events,
                             const versus::battle::Match &match) = 0;
    // Follows the live magic projectiles of a level run as bolts.
    virtual void track_bolts(std::span<const Sighting> projectiles) = 0;

    // Removes every queued Arrival, keeping the order of the rest; a service that queues no effects
    // has none to remove.
    virtual void forget_arrival() {}
    // The effect state whose world effects a frame draws; none for a service that keeps no drawable
    // state (a test's recording double), whose frames draw a fresh state of its quality.
    virtual const Fx *drawn_state() const { return nullptr; }
};

} // namespace zoomfray::fx
