/*
 * Draws the tutorial's panel: lesson number, title or praise, instruction, a row of key caps and a
 * progress bar. The lesson index selects a row of the fixed table, and lesson joins it with the
 * title kept by the tutorial code. An index past the table means the tutorial is over and brings
 * up the closing message instead. The panel width is settled first, since the instruction's size
 * and the badge's position depend on it.
 */
#include <zoomfray/ui/screens/lessons.hpp>

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <zoomfray/tutorial/progress.hpp>
#include <zoomfray/ui/kit.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens {

namespace {

using quadrel::vector::Vector;
using Align = pictor::paint::Align;

constexpr theme::Packed muted = theme::pack(156, 152, 192);
constexpr theme::Packed dark = theme::pack(20, 18, 36);
constexpr theme::Packed cap_face = theme::pack(46, 38, 74, 250);

using Caps = std::span<const std::string_view>;
// The cap lists live at namespace scope because the rows, and each Lesson made from them, hold
// only spans over them.
constexpr std::string_view run_caps[] = {"Left", "Right", "D-pad"};
constexpr std::string_view jump_caps[] = {"1", "A"};
constexpr std::string_view crouch_caps[] = {"Down", "1", "A"};
constexpr std::string_view slide_caps[] = {"Down", "D-pad"};
constexpr std::string_view turn_caps[] = {"2", "Pad B"};
constexpr std::string_view wave_caps[] = {"Down", "Right", "1", "A"};
constexpr std::string_view flip_caps[] = {"3", "Pad Y"};
constexpr std::string_view wall_dash_caps[] = {"Up", "Right", "1", "A"};
constexpr std::string_view wall_rebound_caps[] = {"2", "3", "Pad B", "Pad Y"};
constexpr std::string_view layer_caps[] = {"PgUp", "PgDn", "R-stick up", "R-stick down"};
constexpr std::string_view punch_caps[] = {"J", "Z", "Pad X"};
constexpr std::string_view kick_caps[] = {"K", "X", "RB"};
constexpr std::string_view special_caps[] = {"L", "C", "LT"};

struct Row {
    std::string_view instruction;
    Caps caps;
};

// The position in this table is the lesson's number, so the order must match
// tutorial::lesson_title. Too many rows do not compile, but too few do and leave blank lessons at
// the end.
constexpr std::array<Row, tutorial::lesson_count> rows{{
    {"Hold Left or Right to run", run_caps},
    {"Press Jump", jump_caps},
    {"Hold Down and press Jump to leap higher", crouch_caps},
    {"While running, hold Down", slide_caps},
    {"While running, press Turn to reverse at full speed", turn_caps},
    {"In the air, hold a direction and press Jump", jump_caps},
    {"Just above the floor, air dash down and forward and keep Down held to keep the speed", wave_caps},
    {"In the air, press Flip; add a direction for a quarter turn", flip_caps},
    {"Jump against a surface: touching it with your back slides you along it", jump_caps},
    {"While sliding down a wall, press Jump", jump_caps},
    {"While sliding down a wall or lying on a surface, hold the direction away from it to stand up",
     run_caps},
    {"Run fast at a wall, jump, then Flip towards it to land feet first", flip_caps},
    {"Next to a wall, air dash at it and up, and keep the direction held to slide up the wall",
     wall_dash_caps},
    {"Fall onto the floor and hold Turn as you land to bounce off it", turn_caps},
    {"Quarter salto at a wall, land on it feet first and hold Turn as you touch it to bounce off",
     wall_rebound_caps},
    {"Step into the background or foreground", layer_caps},
    {"Press Punch; Up + Punch launches", punch_caps},
    {"Press Kick; Kick while running rushes", kick_caps},
    {"Press Special alone or with up, down, left or right; the side special spends a dash charge",
     special_caps},
}};

// Leans to the right and stays within x and x + w. Here bottom is a y coordinate, not a height,
// and k is how far the top edge is shifted against the bottom one.
kit::Quad parallelogram(float x, float top, float w, float bottom, float k) {
    return {Vector{x + k, top}, Vector{x + w, top}, Vector{x + w - k, bottom}, Vector{x, bottom}};
}

} // namespace

// Empty for an index past the last lesson, which draw_lesson_panel takes as the sign that the
// tutorial is complete.
std::optional<Lesson> lesson(std::size_t i) {
    if (i >= rows.size()) {
        return std::nullopt;
    }
    return Lesson{tutorial::lesson_title(i), rows[i].instruction, rows[i].caps};
}

// Lessons count from 0 inside and from 1 on screen.
std::string lesson_badge(std::size_t i) {
    return fmt::format("LESSON {} / {}", i + 1, tutorial::lesson_count);
}

// While praise is above 0 the heading changes, but the instruction and caps stay those of the
// lesson just done.
std::string_view lesson_heading(const Lesson &lesson, float praise) {
    return praise > 0.0f ? std::string_view("Nice!") : lesson.title;
}

// Shared with the layer hints, which measure and draw their key captions in the same style.
TextStyle caption_style() {
    return {15.3f, ink::paper, Align::Center, Face::ExtraBold};
}

// Adds 12 px on each side; the 36 px minimum keeps a one-character cap from becoming a sliver.
float keycap_width(float measured) {
    return std::max(measured + 24.0f, 36.0f);
}

// Centres the whole row on cx with 8 px between caps. Widths of 36 and 60 around 640 take 104 px
// in all, so the caps start at 588 and 632. The result has one entry per width, in the same order.
std::vector<float> keycap_lefts(std::span<const float> widths, float cx) {
    float total = 0.0f;
    for (const float w : widths) {
        total += w;
    }
    // Without this test, size() - 1 would wrap around for an empty list.
    if (!widths.empty()) {
        total += 8.0f * static_cast<float>(widths.size() - 1);
    }
    std::vector<float> lefts;
    float x = cx - total / 2.0f;
    for (const float w : widths) {
        lefts.push_back(x);
        x += w + 8.0f;
    }
    return lefts;
}

void keycaps(pictor::Canvas &canvas, const Frame &frame, const Lesson &lesson, float cx) {
    const TextStyle style = caption_style();
    std::vector<float> widths;
    for (const std::string_view cap : lesson.caps) {
        widths.push_back(keycap_width(frame.measure(canvas, cap, style)));
    }
    // All widths must be known before the first cap is placed, hence the separate measuring loop
    // above.
    const std::vector<float> lefts = keycap_lefts(widths, cx);
    for (std::size_t j = 0; j < widths.size(); ++j) {
        const float x = lefts[j];
        const float w = widths[j];
        // 0.22 of the cap's 32 px height, limited to a quarter of the width.
        const float k = std::min(w / 4.0f, 7.04f);
        const kit::Quad shadow = parallelogram(x + 3.0f, 135.0f, w, 167.0f, k);
        const kit::Quad face = parallelogram(x, 132.0f, w, 164.0f, k);
        // The shadow sits 3 px right and down, and goes first so that the face covers all but its
        // edge.
        kit::fill_polygon(canvas, shadow, theme::to_color(ink::shadow));
        kit::fill_polygon(canvas, face, theme::to_color(cap_face));
        kit::slanted_outline(canvas, {x, 132.0f, w, 32.0f}, ink::orange, 2.0f);
        frame.text(canvas, {x + w / 2.0f, 148.0f}, lesson.caps[j], style);
    }
}

constexpr float lesson_margin = 36.0f; // of the lesson panel around its instruction, each side

void draw_lesson_panel(pictor::Canvas &canvas, const Frame &frame, std::size_t i, float praise) {
    const float cx = frame.width / 2.0f;
    const std::optional<Lesson> current = lesson(i);
    // 600 wide, wider for a long instruction, never wider than the view allows (20 px each side); an
    // instruction that still does not fit shrinks to the panel.
    TextStyle instruction{18.0f, muted, Align::Center, Face::Light};
    const float said = current ? frame.measure(canvas, current->instruction, instruction) : 0.0f;
    // In a 700 px view the limit is 660, so an instruction measuring 700 px is drawn at 18 * 588 /
    // 700 = 15.12. Without a lesson said is 0 and the 600 px base width applies.
    const float pw =
        std::min(std::max(600.0f, said + 2.0f * lesson_margin), std::max(frame.width - 40.0f, 0.0f));
    instruction.size *= std::min((pw - 2.0f * lesson_margin) / std::max(said, 1.0f), 1.0f);
    kit::slanted_panel(canvas, frame, {cx - pw / 2.0f, 24.0f, pw, 150.0f}, kit::Accent::selected());
    if (!current) {
        frame.display(canvas, {cx, 84.0f}, "Tutorial complete!",
                      {44.0f, ink::gold, Align::Center, Face::ExtraBold});
        frame.text(canvas, {cx, 134.0f}, "Now pick a fighter and play",
                   {18.0f, muted, Align::Center, Face::Light});
        return;
    }
    const std::string badge = lesson_badge(i);
    const TextStyle badge_style{14.4f, dark, Align::Left, Face::ExtraBold};
    // The badge hangs from the panel's left edge, so it moves outwards when a long instruction
    // widens the panel.
    const float x0 = cx - pw / 2.0f + 30.0f;
    const float w = frame.measure(canvas, badge, badge_style) + 18.0f;
    const float k = std::min(w / 4.0f, 4.554f);
    kit::fill_polygon(canvas, parallelogram(x0, 35.65f, w, 56.35f, k), theme::to_color(ink::orange));
    frame.text(canvas, {x0 + 9.0f, 47.0f}, badge, badge_style);
    frame.display(canvas, {cx, 78.0f}, lesson_heading(*current, praise),
                  {30.8f, praise > 0.0f ? ink::gold : ink::paper, Align::Center, Face::ExtraBold});
    frame.text(canvas, {cx, 112.0f}, current->instruction, instruction);
    keycaps(canvas, frame, *current, cx);
    // Sits 12 px below the panel and counts finished lessons only, so it is empty during the first
    // and not yet full during the last.
    kit::stat_bar(canvas, {cx - 200.0f, 186.0f, 400.0f, 6.0f},
                  static_cast<float>(i) / static_cast<float>(tutorial::lesson_count), ink::orange);
}

} // namespace zoomfray::ui::screens
