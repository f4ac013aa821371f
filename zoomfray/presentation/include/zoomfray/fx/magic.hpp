#pragma once
// The spell state: who can cast (one caster per versus fighter, or the level run's player), each
// fighter's special charge, the magic bolts of campaign combat in flight with their trails, and the
// spell impacts playing. Nothing here draws.
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <glyphweave/draw.hpp>
#include <kinema/transform.hpp>
#include <pictor/color.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/combat/special.hpp>
#include <zoomfray/fx/exclusive.hpp>
#include <zoomfray/fx/quality.hpp>
#include <zoomfray/fx/track.hpp>

namespace pictor {
class Canvas;
} // namespace pictor

namespace zoomfray::character {
class Character;
} // namespace zoomfray::character

namespace zoomfray::versus::battle {
struct Match;
struct MatchEvent;
struct Fighter;
} // namespace zoomfray::versus::battle

namespace zoomfray::fx::magic {

using pictor::color::Color;
using quadrel::vector::Vector;

inline constexpr Color DEFAULT_COLOR{0.55f, 0.8f, 1.0f, 1.0f};
inline constexpr std::size_t MAX_IMPACTS = 16;
inline constexpr std::size_t MAX_TRAIL = 12;
inline constexpr float IMPACT_LIFE = 0.55f; // seconds
inline constexpr std::uint32_t SEED_STEP = 0x9E3779B9u;

struct Caster {
    combat::special::Special special;
    Color color = DEFAULT_COLOR;
    float scale = 1.0f; // the roster row's size factor, which also scales its attack times
    bool in_match = false;

    // From the roster row of the id: its specials, colour and size; defaults for an id without a row.
    static Caster of(std::string_view roster_id, bool in_match);
};

// The roster row's colour, each byte over 255; DEFAULT_COLOR for an id without a row.
Color roster_color(std::string_view roster_id);
// The caster of a level run's player.
Caster player(std::string_view roster_id);

struct Bolt {
    std::deque<Vector> trail; // oldest first, at most MAX_TRAIL
    std::uint32_t id = 0;
    bool seen = false;
};

struct Spell {
    Vector at;
    Color color = DEFAULT_COLOR;
    float strength = 0.8f;
};

struct Impact {
    float age = 0.0f;
    std::uint32_t seed = 0;
    Spell spell;
};

// The look of a special while it is performed.
enum class SpellKind : std::uint8_t { Comet = 0, Streak = 1, Spiral = 2, Nova = 3, Plain = 4 };
// The look of attack key 8 to 11 for a move of tag 0 to 4; Plain for anything else.
SpellKind kind_of(std::uint8_t key, std::uint8_t move_tag);

// One batch per spell colour of the painter, kept from frame to frame.
struct PaintBatch {
    Color color;
    glyphweave::draw::Batch batch;
    bool used = false;
};

// A live magic projectile of campaign combat: its identifier and position.
using Sighting = std::pair<std::uint32_t, Vector>;

class Magic {
public:
    std::vector<Caster> casters;
    std::vector<float> charges;
    std::vector<Bolt> bolts;
    std::vector<Impact> impacts; // oldest first, at most MAX_IMPACTS
    Exclusive<std::vector<PaintBatch>> batches;
    std::uint32_t next_seed = 0;

    // Replaces the casters; charges, bolts and impacts empty.
    void set_casters(std::vector<Caster> next);
    void set_casters(std::optional<Caster> next);
    // One charge per fighter in slot order: 0 while away or below 0.2 s of hold, then rising to 1 at
    // the full-charge time.
    void set_charges(std::span<const versus::battle::Fighter> fighters);
    // Starts an impact, dropping the oldest beyond MAX_IMPACTS.
    void cast(const Spell &spell);
    // Follows the projectiles; each one gone since the last call casts a spell where it was last seen.
    void track_bolts(std::span<const Sighting> projectiles);
    // Ages the impacts and drops those IMPACT_LIFE old.
    void update(float dt);
    // Empties charges, bolts and impacts; the casters stay.
    void clear();

    // Paints the spells through the view: per caster slot (a null character is an empty slot) the charge
    // glow and the casting effects, then the bolts and the impacts. Returns at once, the batches
    // untouched, when nothing would be painted.
    void draw(pictor::Canvas &canvas, const kinema::transform::Transform &view,
              std::span<const character::Character *const> characters,
              std::span<const std::span<const track::Sample>> samples, float time, Quality quality) const;
};

// The spells of a step's match events, in event order: hits of fighters performing a special.
std::vector<Spell> spells(std::span<const versus::battle::MatchEvent> events,
                          const versus::battle::Match &match);
// The same for the events of the match's last step.
std::vector<Spell> spells(const versus::battle::Match &match);

// The facing axis (unit, (1, 0) when it cannot be normalised), and that axis negated when flipped.
Vector facing(const character::Character &character);
Vector forward(const character::Character &character, bool flip);
// Where the hand of a fighter casting toward d is: the body centre, 3.84 px further up and 14.4 px along d.
Vector hand(const character::Character &character, Vector d);

} // namespace zoomfray::fx::magic
