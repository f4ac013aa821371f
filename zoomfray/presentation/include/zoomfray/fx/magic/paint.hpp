#pragma once
// The spell painter: for every caster the glow of a charging special and the casting effects of a
// special in progress, the magic bolts as comets with tails, and every playing impact as a spell burst.
// Geometry goes into one magic batch per spell colour; each used batch is flushed once.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glyphweave/draw.hpp>
#include <kinema/transform.hpp>
#include <pictor/canvas.hpp>
#include <pictor/color.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/fx/magic.hpp>
#include <zoomfray/fx/quality.hpp>
#include <zoomfray/fx/track.hpp>

namespace zoomfray::fx::magic::paint {

enum class CastPhase : std::uint8_t { Windup = 0, Active = 1, Recovery = 2 };

// A caster's special in progress, from its character.
struct Cast {
    float progress = 0.0f; // 0..1 within the phase, on the spell's own clock
    SpellKind kind = SpellKind::Plain;
    CastPhase phase = CastPhase::Windup;
    bool reverse = false; // aimed behind the character
};

// The spell's own phase lengths per special variant (keys 8 to 11), seconds at scale 1.
struct Phases {
    float windup = 0.0f;
    float active = 0.0f;
    float recovery = 0.0f;
};
inline constexpr std::array<Phases, 4> PHASES{{
    {0.12f, 0.08f, 0.26f},
    {0.08f, 0.20f, 0.22f},
    {0.06f, 0.18f, 0.30f},
    {0.10f, 0.16f, 0.28f},
}};

// None unless the character performs an attack of key 8 to 11. The phase follows the character's attack
// timing; the progress runs on the spell's phase lengths times the caster's scale.
std::optional<Cast> cast_of(const character::Character &character, const Caster &caster);

// Red, green and blue moved 0.18 toward 1; alpha 1.
Color spell_color(Color colour);

// The open polylines of rune glyph g mod 6, in unit coordinates (y down).
std::span<const std::vector<Vector>> rune(std::size_t glyph);

// Rune r of R of an impact with the seed at the age, F its size in pixels: the glyph, its centre and
// its turn. The runes circle outward from 0.55 F to 1.15 F over the impact's life.
struct RunePlace {
    std::size_t glyph = 0;
    Vector centre;
    float angle = 0.0f;
};
RunePlace rune_place(Vector centre, float F, std::uint32_t r, std::uint32_t R, std::uint32_t seed, float age);

// A wide dim tail with a narrow bright core along the points (oldest first), into the level layers.
void tail(glyphweave::draw::Batch &batch, std::span<const Vector> points, float width, float level,
          std::vector<Vector> &outline);

class Painter {
public:
    Painter(std::vector<PaintBatch> &batches, const kinema::transform::Transform &view, float time,
            Quality quality);

    // The batch of the colour (matched exactly in all four channels), appended when new; marked used.
    glyphweave::draw::Batch &batch(Color colour);

    void charge(const character::Character &character, const Caster &caster, float charge,
                std::uint32_t seed);
    void startup(const character::Character &character, const Caster &caster, const Cast &cast,
                 std::uint32_t seed);
    void virtual_comet(const character::Character &character, const Caster &caster, const Cast &cast,
                       std::uint32_t seed);
    void streak(const character::Character &character, const Caster &caster, const Cast &cast,
                std::span<const track::Sample> samples, std::uint32_t seed);
    void spiral(const character::Character &character, const Caster &caster, const Cast &cast, bool strike,
                std::uint32_t seed);
    void nova(const character::Character &character, const Caster &caster, const Cast &cast,
              std::uint32_t seed);
    // Head and trail (oldest first) in world units.
    void comet_head(Color colour, Vector head, std::span<const Vector> trail, float intensity, float size,
                    std::uint32_t seed);
    void impact(const Impact &impact);

    // Flushes every used batch in list order.
    void flush(pictor::Canvas &canvas);

    std::vector<Vector> outline;
    std::vector<PaintBatch> &batches;
    kinema::transform::Transform view;
    float zoom = 1.0f;
    float time = 0.0f;
    Quality quality = Quality::High;

private:
    Vector at(Vector world) const;
    void halo(glyphweave::draw::Batch &batch, Vector centre, float radius, float strength) const;
    std::size_t q() const { return static_cast<std::size_t>(quality); }
};

} // namespace zoomfray::fx::magic::paint
