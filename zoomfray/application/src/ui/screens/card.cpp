/*
 * Draws a fighter's status card: name, vitals, tally, dashes, speed and, where present, super
 * meter and charge. A Card holds the values, and layout_of derives the anchors from the card's
 * rectangle alone. The draw function computes that layout once and hands it to one helper per
 * part, adjusting just the charge bar to make room for a long name. The text, colour and pip
 * helpers are pure functions, so they can be checked without a canvas.
 */
#include <zoomfray/ui/screens/card.hpp>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/ui/kit.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens {

// Two mirrored curves run from the bottom tip up to the notch and back. With r = 10 around the
// origin the tip is at y = 9 and the notch at y = -3, as y grows downwards.
void heart(pictor::Canvas &canvas, quadrel::vector::Vector c, float r, theme::Packed color) {
    pictor::path::Path path;
    path.move_to({c.x, c.y + 0.9f * r});
    path.cubic(c.x - 1.2f * r, c.y + 0.1f * r, c.x - 0.7f * r, c.y - 0.9f * r, c.x, c.y - 0.3f * r);
    path.cubic(c.x + 0.7f * r, c.y - 0.9f * r, c.x + 1.2f * r, c.y + 0.1f * r, c.x, c.y + 0.9f * r);
    path.close();
    canvas.fill_path(path, pictor::paint::Paint::color(theme::to_color(color)));
}

} // namespace zoomfray::ui::screens

namespace zoomfray::ui::screens::card {

namespace {

using pictor::paint::Align;
using quadrel::vector::Vector;
using theme::pack;

constexpr theme::Packed bright = pack(242, 240, 255);
constexpr theme::Packed muted = pack(96, 92, 128);
constexpr theme::Packed dim_label = pack(156, 152, 192);
constexpr theme::Packed heart_red = pack(240, 64, 92);
constexpr theme::Packed pale = pack(255, 232, 200);

// Swings between 0 and 1 and repeats about every 1.26 seconds, the time 5t takes to cover a full
// turn.
float pulse(float time) {
    return 0.5f + 0.5f * std::sin(5.0f * time);
}

void draw_vitals(pictor::Canvas &canvas, const Frame &frame, const layout::Rect &rect, const Layout &at,
                 const Vitals &vitals) {
    switch (vitals.kind) {
    case Vitals::Kind::Hearts: {
        // Hearts scale with the card up to a radius of 9: a height of 80 gives 7.2, while 120
        // would give 10.8 and is held at 9.
        const float r = std::min(0.09f * rect.h, 9.0f);
        for (std::uint8_t i = 0; i < vitals.max; ++i) {
            // Lost hearts stay visible in the muted colour, and a flash brightens just the
            // remaining ones.
            const theme::Packed color = i < vitals.left ? (vitals.flash ? bright : heart_red) : muted;
            // Adding r puts the first centre one radius in from the anchor. With r = 9 the centres
            // lie 9, 30.6 and 52.2 from it.
            heart(canvas, {at.vitals.x + r + 2.4f * r * float(i), at.vitals.y}, r, color);
        }
        break;
    }
    case Vitals::Kind::Damage:
        frame.display(canvas, at.vitals, damage_text(vitals.percent),
                      TextStyle{35.0f, damage_ink(vitals), Align::Left, Face::ExtraBold});
        break;
    case Vitals::Kind::Out:
        frame.display(canvas, at.vitals, "OUT", TextStyle{30.8f, muted, Align::Left, Face::ExtraBold});
        break;
    }
}

void draw_tally(pictor::Canvas &canvas, const Frame &frame, const Layout &at, const Tally &tally) {
    switch (tally.kind) {
    case Tally::Kind::None:
        break;
    case Tally::Kind::Stocks:
        // At most 5 stocks are drawn, running leftwards from the right-hand anchor; a sixth
        // changes nothing on screen.
        for (std::uint8_t i = 0; i < std::min<std::uint8_t>(tally.stocks, 5); ++i) {
            heart(canvas, {at.tally.x - 8.0f - 21.0f * float(i), at.tally.y}, 8.0f, heart_red);
        }
        break;
    case Tally::Kind::Score:
        frame.text(canvas, at.tally, score_text(tally.score),
                   TextStyle{16.2f, dim_label, Align::Right, Face::Light});
        break;
    }
}

void draw_dashes(pictor::Canvas &canvas, const Frame &frame, const Layout &at, const Card &card) {
    // At most 3 pips are shown. With 5 dashes and 4 left, all three are lit, and the first goes
    // dark when 2 remain.
    const std::vector<bool> pips = pip_states(card.dashes_left, std::min<std::size_t>(card.dashes, 3));
    const bool any = std::find(pips.begin(), pips.end(), true) != pips.end();
    frame.text(canvas, at.dash_label, "DASH",
               TextStyle{13.5f, any ? bright : dim_label, Align::Left, Face::ExtraBold});
    for (std::size_t i = 0; i < pips.size(); ++i) {
        const layout::Rect r = pip_rect(at, i);
        if (pips[i]) {
            // The slant is the smallest of three limits, so it never takes more than a quarter of
            // a pip's width.
            const float d = std::min({0.22f * r.h, 24.0f, 0.25f * r.w});
            kit::fill_polygon(canvas, kit::quad(r, d), theme::to_color(ink::orange));
            kit::slanted_outline(canvas, r, ink::gold, 1.5f);
        } else {
            kit::slanted_outline(canvas, r, muted, 1.5f);
        }
    }
}

void draw_super(pictor::Canvas &canvas, const Frame &frame, const Card &card, const Layout &at,
                const SuperMeter &meter) {
    const bool charging = meter.state == SuperState::Charging;
    // Charging uses the player's colour, repeating after four slots; the other states switch to
    // gold.
    kit::stat_bar(canvas, at.super_bar, meter.fraction,
                  charging ? theme::player_color(std::uint32_t(card.slot % 4)) : ink::gold);
    const TextStyle style{12.6f, charging ? dim_label : ink::gold, Align::Left, Face::ExtraBold};
    if (charging) {
        frame.text(canvas, at.super_label, "SUPER", style);
        return;
    }
    // Saving and restoring keeps the pulsing alpha from leaking into whatever is drawn next.
    canvas.save();
    canvas.set_global_alpha(super_label_alpha(meter.state, frame.time));
    frame.text(canvas, at.super_label, meter.state == SuperState::Ready ? "SUPER READY" : "SUPER!", style);
    canvas.restore();
}

void draw_charge(pictor::Canvas &canvas, const Frame &frame, const Layout &at, const Charge &charge) {
    const layout::Rect &bar = at.charge_bar;
    // A full charge fills the bar whatever the level says.
    if (charge.full) {
        kit::stat_bar(canvas, bar, 1.0f, ink::gold);
    } else {
        kit::stat_bar(canvas, bar, charge.level, pale);
    }
    if (charge.flash > 0.0f) {
        canvas.save();
        canvas.set_global_alpha(charge.flash);
        // The outline grows as the flash fades: its gap is 2 px at flash 1, 4 px at 0.5 and close
        // to 6 px near 0.
        const float g = (1.0f - charge.flash) * 4.0f + 2.0f;
        kit::slanted_outline(canvas, {bar.x - g, bar.y - g, bar.w + 2.0f * g, bar.h + 2.0f * g}, ink::gold,
                             2.5f);
        canvas.restore();
    }
    if (charge.full) {
        canvas.save();
        // The alpha moves between 0.65 and 1, so the label pulses but never disappears.
        canvas.set_global_alpha(0.65f + 0.35f * pulse(frame.time));
        frame.display(canvas, {bar.x + bar.w, bar.y - 9.0f}, "FULL",
                      TextStyle{13.5f, ink::gold, Align::Right, Face::ExtraBold});
        canvas.restore();
    }
}

} // namespace

// Fills the parts a character can supply. The tally, super meter and charge keep their defaults,
// and the caller sets them where they apply.
Card Card::of_character(std::size_t slot, std::string_view name, const character::Character &character,
                        float speed, Vitals vitals) {
    Card card;
    card.slot = slot;
    card.name = name;
    card.vitals = vitals;
    card.dashes = std::size_t(character.settings.stand.dash_charges);
    card.dashes_left = std::size_t(character.dash_budget());
    card.speed = speed;
    return card;
}

// Lights the first pips from the left: 2 left of 3 gives true, true, false. A left above count
// lights every pip.
std::vector<bool> pip_states(std::size_t left, std::size_t count) {
    std::vector<bool> pips(count);
    for (std::size_t i = 0; i < count; ++i) {
        pips[i] = i < left;
    }
    return pips;
}

// Rows are centred at 0.19, 0.45, 0.74 and 0.93 of the height. The card's sides slant, so an item
// on the left is shifted by the slant times the rest of the height, such as 0.81 in the row at
// 0.19, and one on the right is pulled in by the slant times the row's own share. Moving a row
// means changing both numbers.
Layout layout_of(const layout::Rect &r) {
    const float s = kit::slant(r.w, r.h);
    Layout at;
    at.tag = {r.x + 0.81f * s + 18.0f, r.y + 0.19f * r.h};
    at.name_y = r.y + 0.19f * r.h + 1.0f;
    at.vitals = {r.x + 0.55f * s + 18.0f, r.y + 0.45f * r.h};
    at.tally = {r.x + r.w - 0.45f * s - 10.0f, r.y + 0.45f * r.h};
    at.dash_label = {r.x + 0.26f * s + 18.0f, r.y + 0.74f * r.h};
    at.pip_left = r.x + 0.26f * s + 64.0f;
    at.pip_width = std::min(0.22f * r.h, 22.0f);
    at.pip_height = std::min(0.22f * r.h, 26.0f);
    // Half the pip height is subtracted to centre the pips on the same row as their label.
    at.pip_top = r.y + 0.74f * r.h - at.pip_height / 2.0f;
    at.speed_bar = {r.x + 0.6f * r.w, r.y + 0.74f * r.h - 0.03f * r.h,
                    (r.w - 0.74f * s - 10.0f - 0.6f * r.w) / 1.35f, 0.06f * r.h};
    at.speed_label = {r.x + 0.6f * r.w, r.y + 0.58f * r.h};
    const float super_left = r.x + 0.07f * s + 18.0f;
    // The bar starts at the slanted edge but ends at a fixed 0.52 of the width, so its own width
    // is the difference. The label begins 10 px after that end.
    at.super_bar = {super_left, r.y + 0.93f * r.h - 0.0325f * r.h, r.x + 0.52f * r.w - super_left,
                    0.065f * r.h};
    at.super_label = {r.x + 0.52f * r.w + 10.0f, r.y + 0.93f * r.h};
    at.charge_bar = {r.x + 0.5f * r.w, r.y + 0.19f * r.h - 0.03f * r.h, 0.5f * r.w - 0.19f * s - 10.0f,
                     0.06f * r.h};
    return at;
}

// Pips are 3 px apart: at a width of 22, pip 2 starts 50 px right of pip 0.
layout::Rect pip_rect(const Layout &at, std::size_t i) {
    return {at.pip_left + float(i) * (at.pip_width + 3.0f), at.pip_top, at.pip_width, at.pip_height};
}

// Rounded to a whole number, so 87.6 reads "88%".
std::string damage_text(float percent) {
    return fmt::format("{:.0f}%", percent);
}

std::string score_text(std::int64_t score) {
    return fmt::format("Score {}", score);
}

theme::Packed damage_ink(const Vitals &vitals) {
    return vitals.faded ? muted : theme::damage_color(vitals.percent);
}

// A charging label is steady at full alpha; the other states pulse between 0.6 and 1.
float super_label_alpha(SuperState state, float time) {
    return state == SuperState::Charging ? 1.0f : 0.6f + 0.4f * pulse(time);
}

// The panel goes first because the rest is painted over it, and the badge next because its
// measured width decides where the name starts.
void draw(pictor::Canvas &canvas, const Frame &frame, const layout::Rect &rect, const Card &card) {
    const Layout at = layout_of(rect);
    const theme::Packed color = theme::player_color(std::uint32_t(card.slot % 4));
    kit::slanted_panel(canvas, frame, rect, kit::Accent::custom(color));
    const float badge_width = kit::badge(canvas, frame, at.tag, fmt::format("P{}", card.slot + 1), color);
    // A long name shrinks (to three quarters at most) to end 8 px short of the charge bar, and the bar
    // gives up its start to what is left of it.
    const float name_x = at.tag.x + badge_width + 8.0f;
    TextStyle name_style{18.0f, bright, Align::Left, Face::ExtraBold};
    const float said = frame.measure(canvas, card.name, name_style);
    // With 90 px of room, a name 100 px wide gets 0.9 and size 16.2; one 200 px wide would need
    // 0.45 but stops at 0.75. The lower bound of 1 on the width covers an empty name.
    const float fit = std::clamp((at.charge_bar.x - 8.0f - name_x) / std::max(said, 1.0f), 0.75f, 1.0f);
    name_style.size *= fit;
    frame.text(canvas, {name_x, at.name_y}, card.name, name_style);
    // A copy, so the moved charge bar doesn't affect the other parts, which keep using the
    // original layout.
    Layout bars = at;
    const float bar_end = at.charge_bar.x + at.charge_bar.w;
    bars.charge_bar.x = std::max(at.charge_bar.x, name_x + fit * said + 8.0f);
    // The right end stays put while the start moves, and a name reaching past it leaves a width of
    // 0, not a negative one.
    bars.charge_bar.w = std::max(bar_end - bars.charge_bar.x, 0.0f);
    draw_vitals(canvas, frame, rect, at, card.vitals);
    draw_tally(canvas, frame, at, card.tally);
    draw_dashes(canvas, frame, at, card);
    kit::speed_bar(canvas, at.speed_bar, card.speed, card.speed > 1.0f ? ink::gold : pale);
    frame.text(canvas, at.speed_label, "SPEED", TextStyle{12.6f, dim_label, Align::Left, Face::ExtraBold});
    if (card.super_meter) {
        draw_super(canvas, frame, card, at, *card.super_meter);
    }
    if (card.charge) {
        draw_charge(canvas, frame, bars, *card.charge);
    }
}

} // namespace zoomfray::ui::screens::card
