#pragma once
// One versus match of up to four fighters on an arena world: its own world and arena, the fighters,
// the events of the last step, the status effects, the stage, the rules and the clocks. Driven from
// the main thread; making a match never fails.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <variant>
#include <vector>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/geometry.hpp>
#include <zoomfray/input/device.hpp>
#include <zoomfray/versus/arena.hpp>
#include <zoomfray/versus/battle/events.hpp>
#include <zoomfray/versus/battle/fighter.hpp>
#include <zoomfray/versus/battle/rules.hpp>
#include <zoomfray/versus/battle/status.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::versus::battle {

inline constexpr std::size_t max_fighters = 4;
inline constexpr float countdown_time = 3.0f;

// Countdown, fight, sudden death, finished; never back.
struct Stage {
    struct Countdown {
        float left = countdown_time; // seconds
        friend constexpr bool operator==(Countdown, Countdown) = default;
    };
    struct Fight {
        friend constexpr bool operator==(Fight, Fight) = default;
    };
    struct SuddenDeath {
        float since = 0.0f; // seconds since it began
        friend constexpr bool operator==(SuddenDeath, SuddenDeath) = default;
    };
    struct Finished {
        std::vector<std::size_t> ranking; // fighter indices, best first
        float time = 0.0f;                // elapsed seconds at the end
        bool draw = false;
        std::uint8_t winner = 0; // team, meaningful only without a draw
        friend bool operator==(const Finished &, const Finished &) = default;
    };

    std::variant<Countdown, Fight, SuddenDeath, Finished> value{Countdown{}};

    Stage() = default;
    Stage(Countdown s) : value(s) {}
    Stage(Fight s) : value(s) {}
    Stage(SuddenDeath s) : value(s) {}
    Stage(Finished s) : value(std::move(s)) {}

    friend bool operator==(const Stage &, const Stage &) = default;
};

// An impact knock-out found by the simulation, taken over by the knock-out pass of the same step.
struct PendingKnockOut {
    bool credited = false;
    std::size_t by = 0;
    std::size_t fighter = 0;
    Vector position;
    friend constexpr bool operator==(const PendingKnockOut &, const PendingKnockOut &) = default;
};

// One hit to apply: position is the point of the attacker's hitbox closest to the victim's hurtbox
// centre; mirrored is the attack's side.
struct HitRecord {
    std::size_t attacker = 0;
    std::size_t victim = 0;
    Vector position;
    std::uint8_t key = 0;
    bool mirrored = false;
    friend constexpr bool operator==(const HitRecord &, const HitRecord &) = default;
};

// A team's judging score, compared lexicographically, greater is better: in stock matches the stocks
// of its fighters still in and minus their damage; in time matches knock-outs minus falls, then 0.
using TeamScore = std::pair<std::int64_t, std::int64_t>;

struct Match {
    world::World world; // the match's own copy
    arena::Arena arena;
    std::vector<Fighter> fighters;  // entrant order, at most four
    std::vector<MatchEvent> events; // of the last step only
    status::Status status;
    std::vector<PendingKnockOut> pending_knockouts;
    Stage stage;
    Rules rules;
    float elapsed = 0.0f;     // seconds of fight and sudden death
    float slow_motion = 0.0f; // seconds of slow motion left

    // The arena of the world; fighter i of the first four pairs on spawn i modulo the spawns, with the
    // special, weight and form of its id; the countdown at 3 s.
    Match(world::World world, Rules rules, std::vector<std::pair<Entrant, character::Character>> entrants);

    // One fixed frame: the countdown, the fight with its simulation, hits, off-stage bookkeeping,
    // knock-outs, respawns and judging, sudden death, or once decided only the fighters' animation.
    // Input i belongs to fighter i; missing inputs count as nothing held. The events of the frame
    // replace those of the previous one.
    void step(std::span<const device::PlayerInput> inputs, float dt);
    // Ends a running countdown at once with a lone Start; does nothing in any other stage.
    void skip_countdown();
    // The teams that still have a fighter not out, ascending, each once.
    static std::vector<std::uint8_t> teams_standing(std::span<const Fighter> fighters);
    // The team's judging score.
    TeamScore team_rank(std::uint8_t team) const;
    // Ranks the fighters, lets the winners celebrate unless it is a draw, pushes End and finishes.
    void finish(bool draw, std::uint8_t winner);
    // The blast bounds of this frame: the arena's, widened in impact mode, shrinking in sudden death.
    arena::Bounds blast_bounds() const;

    // The fighters' part of a frame: inputs, specials, chases, transformations, timers, the characters'
    // movement, dodges, impacts, splats and attack tracking, then body collision. Slow motion scales the
    // simulated time to 5 % of dt.
    void simulate(std::span<const device::PlayerInput> inputs, float dt);

    // The hitbox of a fighter's active attack; none when it has none this frame.
    std::optional<combat::geometry::Rect> hitbox(std::size_t attacker) const;
    // Finds every dodge and hit of the frame's active hitboxes, rewards the dodges, then applies the
    // hits in order, so two fighters can trade hits in one frame.
    void hit_pass();
    // Applies one hit: damage, meter, knock-back, stun, slow motion, follow-up and events. An attacker
    // index naming no fighter gives neutral attacker factors; a victim naming none only updates the
    // attacker's struck list.
    void apply(const HitRecord &hit);
    // Ends a simulation step of length dt after the fighters moved: jumps off bodies, bounces and
    // pushes overlapping fighters apart against each layer's ground, writes the results back into the
    // characters, clears the jump records and appends an Impact for every hard collision.
    void collide_bodies(float dt);

    // Syringes, dosage and the transformation; q is the simulation step (slow motion applied).
    // Called by the simulation after the body collision: a syringe for every plain-special Attack
    // event of the step so far whose fighter throws syringes; one beyond eight in flight is dropped.
    void throw_syringes();
    // Called by the simulation right after throw_syringes: moves the syringes, removes the spent and
    // grounded ones, and applies each hit as the thrower's plain special, dosing the victim for 3 s.
    void fly_syringes(float q);
    // Called by the simulation after the syringes: runs the dosage of slots 0 to 3 down and sets the
    // boost and running acceleration of the dosed fighters and of those whose dosage just ended.
    void pace_dosage(float q);
    // Called by the simulation on a combo press not taken by a chase (fighter Fighting or Hovering):
    // with a full meter the fighter transforms; true when it did, to be burst after the dosage pass.
    bool transform(std::size_t fighter);
    // Called by the simulation after pace_dosage for each fighter that transformed in the step, in
    // order: the "dorianvale" cure and shock wave, slow motion, Transform.
    void burst(std::size_t fighter);
    // Called by the simulation for a fighter Fighting or Hovering after its wall-jump check: the chain
    // timer runs down, then the transformation's time (reverting at its end), or while not transformed
    // the charge for moving faster than 192 px/s.
    void run_meter(std::size_t fighter, float q);
    // Called when the transformation runs out and by a knock-out: back to the base form, Revert.
    void revert(std::size_t fighter);

private:
    void fight_frame(std::span<const device::PlayerInput> inputs, float dt);
    void mark_offstage();
    void knock_out();
    void respawn(float dt);
    void judge();
};

} // namespace zoomfray::versus::battle
