// The world effect entry points: each orders the drawing modules and borrows the batch once.
#include <zoomfray/fx/fx.hpp>

#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/ambient.hpp>
#include <zoomfray/fx/bursts/draw.hpp>
#include <zoomfray/fx/dodge.hpp>
#include <zoomfray/fx/speed.hpp>
#include <zoomfray/fx/trail.hpp>
#include <zoomfray/run/run.hpp>

namespace zoomfray::fx {

using quadrel::vector::Vector;

// Turns the characters into a list of pointers and hands over to draw_world_slots, so both entry
// points share one drawing path. The pointers refer to the caller's characters, and each
// character's position in the span becomes its slot number.
void Fx::draw_world(pictor::Canvas &canvas, const kinema::transform::Transform &view,
                    std::span<const character::Character> characters) const {
    std::vector<const character::Character *> slots;
    slots.reserve(characters.size());
    for (const character::Character &character : characters) {
        slots.push_back(&character);
    }
    draw_world_slots(canvas, view, slots);
}

void Fx::draw_world_slots(pictor::Canvas &canvas, const kinema::transform::Transform &view,
                          std::span<const character::Character *const> slots) const {
    // The borrow is kept in a named local because scratch refers into it and is used until the
    // bursts are drawn.
    const auto borrowed = batch.borrow();
    glyphweave::draw::Batch &scratch = *borrowed;
    const Vector size{static_cast<float>(canvas.width()), static_cast<float>(canvas.height())};
    speed::Look look(view, time, effect_quality);
    std::vector<std::span<const track::Sample>> all_samples;
    all_samples.reserve(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Samples are stored before the null check so that all_samples stays parallel to slots.
        // With slot 1 empty, slot 2 still has its samples at index 2 when magic.draw receives both
        // lists.
        all_samples.push_back(samples(i));
        if (slots[i] == nullptr) {
            continue;
        }
        const character::Character &character = *slots[i];
        const auto index = static_cast<std::uint32_t>(i);
        trail::draw(canvas, scratch, view, character, all_samples[i], accent, time, effect_quality, index);
        look.add(character, all_samples[i], index);
        // The dodging list may be shorter than the slots; a slot beyond its end counts as 0.
        dodge::draw(canvas, view, all_samples[i], track::up(character),
                    i < dodging.size() ? dodging[i] : 0.0f, accent, effect_quality);
    }
    look.draw(canvas);
    magic.draw(canvas, view, slots, all_samples, time, effect_quality);
    bursts::draw(canvas, scratch, view, bursts, accent, effect_quality);
    // Only the first slot sets the vignette's speed. An empty list or a null first slot gives 0,
    // and no other slot is tried.
    const float lead = !slots.empty() && slots.front() != nullptr ? track::speed(*slots.front()) : 0.0f;
    ambient::draw_vignette(canvas, size, lead, time, effect_quality);
}

void Fx::draw_ambient(pictor::Canvas &canvas, const run::Run &run, Vector size) const {
    const auto borrowed = batch.borrow();
    // Without characters the parallax is focused on a default Vector.
    const Vector focus =
        run.characters.empty() ? Vector{} : run.characters.front().state.movement.transform.position;
    ambient::draw_parallax(canvas, *borrowed, size, focus, time, effect_quality);
}

} // namespace zoomfray::fx
