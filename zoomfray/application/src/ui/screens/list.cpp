/*
 * Lays out and draws the scrolling menu list. plan_list asks the layout code which rows are in
 * view and where they go, then adds the entry slide and the offset of the selected row. draw_list
 * paints that plan: panel, cursor chevrons, label, optional medal and value. A row's parts are all
 * placed from its planned rectangle, so they move with it.
 */
#include <zoomfray/ui/screens/list.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include <pictor/canvas.hpp>
#include <zoomfray/ui/kit.hpp>
#include <zoomfray/ui/screens/chrome.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens {

namespace {

using pictor::paint::Align;
using quadrel::vector::Vector;
using theme::pack;

// Used only to put the down arrow beneath the last visible row; the rows themselves are placed by
// layout::list_row.
constexpr float pitch = 62.0f;
constexpr theme::Packed lavender = pack(156, 152, 192);
constexpr theme::Packed ink_dark = pack(20, 18, 36);
constexpr theme::Packed badge_off = pack(96, 92, 128);

// The chevron's six points, its nose at xm + 5.5.
std::array<Vector, 6> chevron(float xm, float yc) {
    return {Vector{xm - 10.0f, yc - 10.0f}, Vector{xm - 4.5f, yc - 10.0f},  Vector{xm + 5.5f, yc},
            Vector{xm - 4.5f, yc + 10.0f},  Vector{xm - 10.0f, yc + 10.0f}, Vector{xm, yc}};
}

// Reads row.value without a test, so it may only be called for a row that has one.
void draw_value(pictor::Canvas &canvas, const Frame &frame, const Row &row, const layout::Rect &r,
                bool selected) {
    const float yc = r.y + 26.0f;
    const float vx = r.x + 412.0f;
    const TextStyle style{22.4f, lavender, Align::Right, Face::Light};
    switch (row.kind) {
    case RowKind::Plain:
        frame.text(canvas, {vx, yc}, *row.value, style);
        break;
    case RowKind::Slider:
        kit::stat_bar(canvas, slider_bar(r), row.amount, selected ? ink::gold : ink::orange);
        frame.text(canvas, {vx, yc}, *row.value, style);
        break;
    case RowKind::Toggle: {
        const TextStyle badge{14.4f, ink_dark, Align::Left, Face::ExtraBold};
        const float bw = frame.measure(canvas, *row.value, badge) + 18.0f;
        // The badge's right edge stays at vx, where the other kinds end their text, and it grows
        // to the left with its caption. The slant is 0.22 of the 20.7 px height, at most a quarter
        // of the width.
        const kit::Quad q = kit::quad({vx - bw, yc - 10.35f, bw, 20.7f}, std::min(bw * 0.25f, 4.554f));
        kit::fill_polygon(canvas, q, theme::to_color(row.on ? ink::gold : badge_off));
        frame.text(canvas, {vx - bw + 9.0f, yc + 1.0f}, *row.value, badge);
        break;
    }
    }
}

} // namespace

float row_slide(float screen_time, std::size_t k) {
    const float s = std::clamp(4.0f * screen_time - 0.12f * float(k), 0.0f, 1.0f);
    // A NaN clock counts as the start.
    const float left = std::isnan(s) ? 1.0f : 1.0f - s;
    return 120.0f * left * left;
}

// Here k counts places on screen and i rows in the full list. With 12 rows and a window of 6
// starting at 3, the plan holds rows 3 to 8 and both arrows show, since 3 > 0 and 9 < 12.
ListPlan plan_list(const Frame &frame, std::size_t n, std::size_t cursor, shell::Screen screen) {
    ListPlan plan;
    const Vector view{frame.width, frame.height};
    plan.window = layout::list_window(screen, view, n, cursor);
    for (std::size_t k = 0; k < plan.window.visible; ++k) {
        const std::size_t i = plan.window.first + k;
        layout::Rect r = layout::list_row(screen, view, k);
        const bool selected = i == cursor;
        r.x += row_slide(frame.screen_time, k) + (selected ? 14.0f : 0.0f);
        plan.rows.push_back({i, r, selected});
    }
    plan.up_arrow = plan.window.first > 0;
    plan.down_arrow = plan.window.first + plan.window.visible < n;
    return plan;
}

// Runs from 228 to 348 px inside the row, which leaves 64 px for the number that draw_value
// right-aligns at 412.
layout::Rect slider_bar(const layout::Rect &row) {
    return {row.x + 412.0f - 184.0f, row.y + 26.0f - 5.0f, 120.0f, 10.0f};
}

void draw_list(pictor::Canvas &canvas, const Frame &frame, std::span<const Row> rows, std::size_t cursor,
               shell::Screen screen) {
    if (rows.empty()) {
        return;
    }
    const ListPlan plan = plan_list(frame, rows.size(), cursor, screen);
    const float bob = (0.5f + 0.5f * std::sin(5.0f * frame.time)) * 6.0f;
    for (const PlacedRow &placed : plan.rows) {
        const Row &row = rows[placed.index];
        const layout::Rect &r = placed.rect;
        const float yc = r.y + 26.0f;
        kit::slanted_panel(canvas, frame, r,
                           placed.selected ? kit::Accent::selected() : kit::Accent::plain());
        if (placed.selected) {
            // The nose is 5.5 px ahead of xm, so over the 0 to 6 px bob it comes as close as half
            // a pixel to the row without touching it.
            const float xm = r.x - 12.0f + bob;
            kit::fill_polygon(canvas, chevron(xm, yc), theme::to_color(ink::gold));
            kit::fill_polygon(canvas, chevron(xm - 13.0f, yc), theme::to_color(pack(255, 208, 64, 140)));
        }
        const TextStyle label{28.0f, placed.selected ? ink::gold : ink::paper, Align::Left,
                              placed.selected ? Face::ExtraBold : Face::Light};
        // A row with neither medal nor value has its label centred; otherwise the label goes left,
        // starting further in when a medal takes the first place.
        if (row.medal == no_badge && !row.value) {
            TextStyle centred = label;
            centred.align = Align::Center;
            if (placed.selected) {
                frame.display(canvas, {r.x + 220.0f, yc}, row.label, centred);
            } else {
                frame.text(canvas, {r.x + 220.0f, yc}, row.label, centred);
            }
        } else {
            float lx = r.x + 28.0f;
            if (row.medal != no_badge) {
                medal_badge(canvas, {r.x + 38.0f, yc}, 10.0f, row.medal);
                lx = r.x + 60.0f;
            }
            frame.text(canvas, {lx, yc}, row.label, label);
        }
        if (row.value) {
            draw_value(canvas, frame, row, r, placed.selected);
        }
    }
    // The arrows hang from the list's top and not from the planned rows, so they do not follow the
    // entry slide.
    const float y0 = layout::list_top(screen) * frame.height;
    if (plan.up_arrow) {
        scroll_arrow(canvas, frame.width, frame.time, y0 - 18.0f, -1.0f);
    }
    if (plan.down_arrow) {
        scroll_arrow(canvas, frame.width, frame.time, y0 + pitch * float(plan.window.visible) + 4.0f, 1.0f);
    }
}

} // namespace zoomfray::ui::screens
