/*
 * Paints one frame of magic: for each caster its charge glow and current cast, then the bolts,
 * then the impacts. The painter only collects shapes in batches, one per colour, and nothing
 * reaches the canvas until the final flush. The state itself isn't advanced here; casters,
 * characters, charges and samples are matched by index.
 */
#include <zoomfray/fx/magic.hpp>

#include <algorithm>

#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/magic/paint.hpp>
#include <zoomfray/fx/shape.hpp>

namespace zoomfray::fx::magic {

namespace {

bool casting(const character::Character &character) {
    const auto attack = character.attack_state();
    const auto key = attack ? static_cast<std::uint8_t>(attack->key) : std::uint8_t{0};
    return attack && key >= 8 && key <= 11;
}

} // namespace

void Magic::draw(pictor::Canvas &canvas, const kinema::transform::Transform &view,
                 std::span<const character::Character *const> characters,
                 std::span<const std::span<const track::Sample>> samples, float time, Quality quality) const {
    // Casters and characters are paired by index, so the shorter list sets how many are painted.
    const std::size_t slots = std::min(casters.size(), characters.size());
    const bool charging = std::ranges::any_of(charges, [](float c) { return c > 0.0f; });
    const bool performing = std::ranges::any_of(
        characters.first(slots), [](const character::Character *c) { return c != nullptr && casting(*c); });
    if (impacts.empty() && bolts.empty() && !charging && !performing) {
        return;
    }
    // Batches of earlier colours remain in the list and are emptied for reuse. An entry left
    // unused is passed over by flush.
    const auto borrowed = batches.borrow();
    for (PaintBatch &entry : *borrowed) {
        entry.batch.clear();
        entry.used = false;
    }
    paint::Painter painter(*borrowed, view, time, quality);
    for (std::size_t i = 0; i < slots; ++i) {
        if (characters[i] == nullptr) {
            continue;
        }
        const character::Character &character = *characters[i];
        const Caster &caster = casters[i];
        // Mixing in the slot gives each caster its own seed, the same one from frame to frame, so
        // its pattern doesn't jump.
        const std::uint32_t seed = static_cast<std::uint32_t>(i) ^ 0x3A610000u;
        // Comes before the cast is looked up, so a character that isn't attacking still shows its
        // charge.
        painter.charge(character, caster, i < charges.size() ? charges[i] : 0.0f, seed);
        const std::optional<paint::Cast> cast = paint::cast_of(character, caster);
        if (!cast) {
            continue;
        }
        if (cast->phase == paint::CastPhase::Windup) {
            // A nova has no startup arc; during its windup only the charge glow can show.
            if (cast->kind != SpellKind::Nova) {
                painter.startup(character, caster, *cast, seed);
            }
            continue;
        }
        switch (cast->kind) {
        case SpellKind::Comet:
            // A caster outside a match gets no comet here; its projectiles appear as bolts below.
            if (caster.in_match) {
                painter.virtual_comet(character, caster, *cast, seed);
            }
            break;
        case SpellKind::Streak:
            painter.streak(character, caster, *cast,
                           i < samples.size() ? samples[i] : std::span<const track::Sample>{}, seed);
            break;
        case SpellKind::Spiral: {
            // attack_state holds a value here, because cast_of returned a cast. Key 10 leaves out
            // the strike arcs.
            const auto key = static_cast<std::uint8_t>(character.attack_state()->key);
            painter.spiral(character, caster, *cast, key != 10, seed);
            break;
        }
        case SpellKind::Nova:
            painter.nova(character, caster, *cast, seed);
            break;
        case SpellKind::Plain:
            break;
        }
    }
    const auto run_caster = std::ranges::find_if(casters, [](const Caster &c) { return !c.in_match; });
    const Color bolt_color =
        paint::spell_color(run_caster != casters.end() ? run_caster->color : DEFAULT_COLOR);
    std::vector<Vector> trail;
    for (std::size_t b = 0; b < bolts.size(); ++b) {
        const Bolt &bolt = bolts[b];
        if (bolt.trail.empty()) {
            continue;
        }
        trail.assign(bolt.trail.begin(), bolt.trail.end());
        // A bolt that has moved between the ends of its trail gets the larger head; a fresh one,
        // with a single position, gets 0.2.
        const float size = shape::length(trail.back() - trail.front()) > 0.0f ? 0.24f : 0.2f;
        painter.comet_head(bolt_color, trail.back(), trail, 1.0f, size,
                           static_cast<std::uint32_t>(b) ^ 0xB017u);
    }
    for (const Impact &impact : impacts) {
        painter.impact(impact);
    }
    painter.flush(canvas);
}

} // namespace zoomfray::fx::magic
