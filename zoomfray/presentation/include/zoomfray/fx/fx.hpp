#pragma once
// The effect state of the running game: bursts, motion trackers, dodge values, the spell state, the
// screen shake, the effect clocks, the quality, the accent colour and the magic batch that the world
// effects draw through. The shell owns one and feeds it every fixed step; the frame drawing reads it.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glyphweave/draw.hpp>
#include <kinema/transform.hpp>
#include <pictor/color.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/fx/bursts/burst.hpp>
#include <zoomfray/fx/event.hpp>
#include <zoomfray/fx/exclusive.hpp>
#include <zoomfray/fx/magic.hpp>
#include <zoomfray/fx/quality.hpp>
#include <zoomfray/fx/service.hpp>
#include <zoomfray/fx/track.hpp>

namespace pictor {
class Canvas;
} // namespace pictor

namespace zoomfray::run {
class Run;
} // namespace zoomfray::run

namespace zoomfray::fx {

inline constexpr std::size_t MAX_BURSTS = 24;
inline constexpr std::uint32_t FIRST_SEED = 0x5F0001u;
inline constexpr std::uint32_t BURST_SEED_STEP = 0x9E37u;
inline constexpr pictor::color::Color DEFAULT_ACCENT{1.0f, 0.5411765f, 0.11764706f, 1.0f};
// A shake that decays below this snaps to 0.
inline constexpr float SHAKE_FLOOR = 0.15f;
// A dodge window's full length, seconds.
inline constexpr float DODGE_WINDOW = 0.15f;

class Fx final : public EffectsService {
public:
    std::vector<FxEvent> events; // waiting for the next track (only tags 0 to 3 stay)
    std::vector<track::Tracker> trackers;
    std::vector<bursts::Burst> bursts; // oldest first, at most MAX_BURSTS
    std::vector<float> dodging;        // per fighter slot
    magic::Magic magic;
    pictor::color::Color accent = DEFAULT_ACCENT;
    Exclusive<glyphweave::draw::Batch> batch;
    float time = 0.0f;        // effect clock, never reset
    float course_time = 0.0f; // since the last Arrival
    float shake = 0.0f;       // pixels
    std::uint32_t next_seed = FIRST_SEED;
    Quality effect_quality = Quality::High;

    Fx() = default;
    explicit Fx(Quality quality) : effect_quality(quality) {}

    // Takes one event: Arrival resets and queues, the other course events queue, the rest spawn
    // bursts (and Knockback and Slam shake).
    void event(const FxEvent &event) override;
    // Advances the clocks, the shake, the spell impacts and the burst ages by one step.
    void update(float dt) override;
    // Runs the trackers over the characters and turns the queued course events into bursts at the
    // first one's body centre; the queue empties in every case.
    void track(std::span<const CharacterRef> characters) override;
    // Each versus fighter's dodge window left over its full length.
    void set_dodging(std::span<const versus::battle::Fighter> fighters);
    void set_dodging(std::span<const float> values) override;
    // Removes every queued Arrival, keeping the order of the rest.
    void forget_arrival() override;
    // This state: the game's effects are drawn as they run.
    const Fx *drawn_state() const override { return this; }

    // Spawns one burst: the next seed, the oldest dropped beyond MAX_BURSTS.
    void spawn(bursts::BurstKind kind, quadrel::vector::Vector position, quadrel::vector::Vector direction,
               float scale);
    // The samples of tracker i, empty without one.
    std::span<const track::Sample> samples(std::size_t i) const;

    // The menu backdrop at the effect clock, in window pixels.
    void draw_backdrop(pictor::Canvas &canvas, quadrel::vector::Vector size) const;
    // The world effects of a level run's characters through the view the world was drawn with: per
    // character its trail and dodge glow, then every speed line, the spells, the bursts and the
    // vignette of the first character's speed.
    void draw_world(pictor::Canvas &canvas, const kinema::transform::Transform &view,
                    std::span<const character::Character> characters) const;
    // The same for the fighters of a versus match, one per slot; an empty (null) slot keeps its index.
    void draw_world_slots(pictor::Canvas &canvas, const kinema::transform::Transform &view,
                          std::span<const character::Character *const> slots) const;
    // The course effects of a level run at view scale s: pad previews, the goal portal and the
    // checkpoint markers.
    void draw_course(pictor::Canvas &canvas, const run::Run &run, float s) const;
    // The parallax streaks and motes behind a level run's world, in window pixels.
    void draw_ambient(pictor::Canvas &canvas, const run::Run &run, quadrel::vector::Vector size) const;

    // The shell's side.
    Quality quality() const override { return effect_quality; }
    void set_quality(Quality quality) override { effect_quality = quality; }
    void set_tint(std::array<float, 4> rgba) override;
    void set_casters(std::span<const std::string> roster_ids, bool in_match) override;
    void set_charges(const versus::battle::Match &match) override;
    void cast_spells(std::span<const versus::battle::MatchEvent> events,
                     const versus::battle::Match &match) override;
    void track_bolts(std::span<const Sighting> projectiles) override;

private:
    void arrive();
};

} // namespace zoomfray::fx
