// One player slot of the lobby: the join prompt, or the player's badge, device, fighter, status and
// the six rating rows.
#include <zoomfray/ui/screens/select/lobby.hpp>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/layout/panels.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens::select {

namespace {

using pictor::paint::Align;
using theme::pack;
using Kind = versus::device::Device::Kind;

constexpr theme::Packed dim = pack(156, 152, 192);
constexpr theme::Packed muted = pack(96, 92, 128);
constexpr theme::Packed unlit = pack(96, 92, 128, 153);

// The prompt for a slot nobody has taken. Only the line of text pulses, between 0.55 and 1 alpha;
// the panel and the number are drawn before the alpha is set.
void draw_empty(pictor::Canvas &canvas, const Frame &frame, std::size_t index, const layout::Rect &r) {
    kit::slanted_panel(canvas, frame, r, kit::Accent::plain());
    frame.display(canvas, {r.x + 0.5f * r.w, r.y + 0.4f * r.h}, fmt::format("P{}", index + 1),
                  TextStyle{28.0f, muted, Align::Center, Face::ExtraBold});
    canvas.save();
    canvas.set_global_alpha(0.55f + 0.45f * (0.5f + 0.5f * std::sin(5.0f * frame.time)));
    frame.text(canvas, {r.x + 0.5f * r.w, r.y + 0.7f * r.h}, "Press a key to join",
               TextStyle{15.3f, dim, Align::Center, Face::Light});
    canvas.restore();
}

void draw_ratings(pictor::Canvas &canvas, const Frame &frame, const roster::CharacterDef &def,
                  const layout::Rect &r, float s, theme::Packed color) {
    // Six rows share 76 percent of the panel's height: a panel 100 high gives rows of about 12.7
    // and labels of about 10.1, while taller ones stop at 12.6.
    const float row = 0.76f * r.h / 6.0f;
    // The right half of the panel, less the slant and 8 px, so that the last pips keep clear of
    // the leaning edge.
    const layout::Rect area{r.x + 0.5f * r.w, r.y + 0.12f * r.h, 0.5f * r.w - s - 8.0f, 0.76f * r.h};
    const TextStyle label{std::min(0.8f * row, 12.6f), dim, Align::Left, Face::Light};
    const auto values = rating_values(def);
    for (std::size_t k = 0; k < values.size(); ++k) {
        // A label shrinks to end short of its first pip.
        frame.text(canvas, {area.x, area.y + float(k) * row + row / 2.0f}, rating_labels[k],
                   frame.fit(canvas, rating_labels[k], label, 0.38f * area.w - 3.0f));
        for (std::size_t pip = 0; pip < 5; ++pip) {
            // A rating of 3 lights the first three pips; 0 lights none and anything from 5 up
            // lights all five.
            kit::fill_polygon(canvas, kit::slanted_quad(layout::rating_pip(area, k, pip, 5)),
                              theme::to_color(values[k] >= pip + 1 ? color : unlit));
        }
    }
}

} // namespace

// Pads count from 0 in the payload and from 1 on the screen. A computer player without a level is
// labelled as Normal.
std::string device_label(versus::device::Device device) {
    switch (device.kind) {
    case Kind::ArrowKeys:
        return "Arrows";
    case Kind::LetterKeys:
        return "WASD";
    case Kind::Gamepad:
        return fmt::format("Pad {}", unsigned(device.payload) + 1);
    case Kind::Computer:
        return fmt::format("CPU {}",
                           versus::device::to_string(device.level().value_or(versus::device::Level::Normal)));
    }
    return {};
}

// The order is part of the contract: draw_ratings pairs these with `rating_labels` by index, so
// reordering one means reordering the other.
std::array<std::uint8_t, 6> rating_values(const roster::CharacterDef &def) {
    return {def.stats.speed, def.stats.power,  def.stats.jump,
            def.stats.air,   def.stats.weight, def.dash_rating()};
}

// Slots are filled from the front, so an index past the list is a free place and gets the prompt.
// For a taken slot the left half holds the tag, device, name and status, and the right half the
// ratings.
void draw_slot(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell, std::size_t index,
               const layout::Rect &r) {
    if (index >= shell.lobby.slots.size()) {
        draw_empty(canvas, frame, index, r);
        return;
    }
    const auto &slot = shell.lobby.slots[index];
    const theme::Packed color = theme::player_color(std::uint32_t(index));
    const float s = kit::slant(r.w, r.h);
    // Left edge of the contents: half the slant and 6 px in, to stay inside the leaning side.
    const float u = r.x + s / 2.0f + 6.0f;
    kit::slanted_panel(canvas, frame, r, slot.ready ? kit::Accent::selected() : kit::Accent::custom(color));
    // The badge returns the width it took, and the device label starts 8 px after it.
    const float bw =
        kit::badge(canvas, frame, {u + 8.0f, r.y + 0.24f * r.h}, fmt::format("P{}", index + 1), color);
    // The device shrinks to end short of the rating labels in the right half.
    const std::string device = device_label(slot.device);
    const float dx = u + 8.0f + bw + 8.0f;
    const TextStyle device_style =
        frame.fit(canvas, device, {15.3f, color, Align::Left, Face::ExtraBold}, r.x + 0.5f * r.w - 6.0f - dx);
    frame.text(canvas, {dx, r.y + 0.25f * r.h}, device, device_style);

    // Null for an index past the list; the name is then empty and the ratings are left out, but
    // the rest of the slot is still drawn.
    const shell::Fighter *fighter =
        slot.fighter < shell.fighters.size() ? &shell.fighters[slot.fighter] : nullptr;
    const std::string_view name = fighter != nullptr ? std::string_view(fighter->name) : std::string_view();
    // The middle between `u` and the centre line of the panel, so name and status are centred in
    // the left half.
    const float nx = u + (0.5f * r.w - s / 2.0f - 6.0f) / 2.0f;
    TextStyle name_style{23.8f, ink::paper, Align::Center, Face::ExtraBold};
    // Shrinks a long name and never enlarges a short one: 100 px of room for a name measuring 125
    // gives 0.8 of the size. The lower bound of 1 on the measure avoids dividing by zero for an
    // empty name.
    name_style.size *= std::min(1.0f, (0.5f * r.w - s / 2.0f - 18.0f) /
                                          std::max(frame.measure(canvas, name, name_style), 1.0f));
    frame.display(canvas, {nx, r.y + 0.54f * r.h}, name, name_style);

    const bool computer = slot.device.kind == Kind::Computer;
    // A computer slot reads "Computer" whether ready or not, and stays dim; its ready state shows
    // only in the panel's accent.
    const std::string_view status = computer ? "Computer" : slot.ready ? "READY" : "Choosing\xE2\x80\xA6";
    frame.text(canvas, {nx, r.y + 0.8f * r.h}, status,
               frame.fit(canvas, status,
                         TextStyle{16.2f, !computer && slot.ready ? ink::gold : dim, Align::Center, Face::Light},
                         0.5f * r.w - s / 2.0f - 18.0f));

    // A panel too narrow for its tag and the ratings side by side (a narrow window's four slots)
    // leaves the ratings out.
    if (fighter != nullptr && fighter->def != nullptr && r.w >= 180.0f) {
        // The slot's colour lights the pips, so the ratings match the player's badge and not the
        // fighter's own colour.
        draw_ratings(canvas, frame, *fighter->def, r, s, color);
    }
}

} // namespace zoomfray::ui::screens::select
