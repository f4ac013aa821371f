// The stage select: the campaign levels as a list with the world under the cursor, or the arenas as
// pages of cards with their thumbnails.
#include <zoomfray/ui/screens/menus.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <tallyn/saturate.hpp>
#include <zoomfray/campaign/campaign.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/layout/stage.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/screens/level_courses.hpp>
#include <zoomfray/ui/screens/list.hpp>
#include <zoomfray/ui/screens/rows.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens {

namespace {

using pictor::paint::Align;
using pictor::paint::Paint;
using quadrel::vector::Vector;
using theme::pack;

constexpr theme::Packed dim = pack(156, 152, 192);
constexpr theme::Packed pill = pack(20, 18, 36, 204);
// Used for the page numbers and dots here. The layout functions are not passed this value, so
// changing it alone does not regroup the cards they place.
constexpr std::size_t page_size = 12;
// The escaped bytes are the UTF-8 form of a middle dot.
constexpr std::string_view arena_hint =
    "D-pad / Arrows / Mouse: choose arena  \xC2\xB7  A / Enter / Click: fight  "
    "\xC2\xB7  B / Esc: fighters";

// The foot of the title banner plus 20: the line of the arena's name.
float name_line(float height) {
    return 0.12f * height + 52.56f;
}

pictor::path::Path rounded(float x, float y, float w, float h, float r) {
    pictor::path::Path path;
    path.rounded_rect(Vector{x, y}, Vector{w, h}, r);
    return path;
}

void fill_rounded(pictor::Canvas &canvas, float x, float y, float w, float h, float r, theme::Packed color) {
    pictor::path::Path path = rounded(x, y, w, h, r);
    canvas.fill_path(path, Paint::color(theme::to_color(color)));
}

void stroke_rounded(pictor::Canvas &canvas, float x, float y, float w, float h, float r, theme::Packed color,
                    float width) {
    pictor::path::Path path = rounded(x, y, w, h, r);
    canvas.stroke_path(path, Paint::color(theme::to_color(color)), pictor::paint::StrokeSettings(width));
}

void draw_card_label(pictor::Canvas &canvas, const Frame &frame, const layout::Rect &card,
                     std::string_view name, bool selected) {
    const float s = layout::stage_label_size(card);
    TextStyle style{s, selected ? ink::paper : dim, Align::Center, selected ? Face::ExtraBold : Face::Light};
    // Shrinks a name wider than its card and never enlarges one: 200 px of text on a 150 px card
    // gets 0.75 of the size. The floor of 1 keeps an empty name from dividing by zero.
    style.size = s * std::min(card.w / std::max(frame.measure(canvas, name, style), 1.0f), 1.0f);
    // Measured again because the size may just have changed; the extra 20 leaves 10 px on each
    // side. The radius passed below is half the pill's height, which makes its ends round.
    const float pw = frame.measure(canvas, name, style) + 20.0f;
    const Vector at{card.x + card.w / 2.0f, card.y + card.h + 15.4f};
    fill_rounded(canvas, at.x - pw / 2.0f, at.y - 0.7f * style.size, pw, 1.4f * style.size, 0.7f * style.size,
                 pill);
    frame.text(canvas, at, name, style);
}

void draw_card(pictor::Canvas &canvas, const Frame &frame, const layout::Rect &r,
               const campaign::LevelEntry &arena, bool selected) {
    // The pulsing ring lies 5 px outside the card and goes first, so the card's backing covers
    // whatever falls inside.
    if (selected) {
        stroke_rounded(canvas, r.x - 5.0f, r.y - 5.0f, r.w + 10.0f, r.h + 10.0f, 13.0f,
                       theme::with_alpha_byte(ink::gold, card_ring_alpha(frame.time)), 4.0f);
    }
    fill_rounded(canvas, r.x, r.y, r.w, r.h, 8.0f, pack(30, 28, 54, 246));
    if (const auto preview = arena_preview::of_entry(arena)) {
        // The scissor keeps the thumbnail within the card, and the restore lifts it again;
        // otherwise the border and the label below the card would be clipped too.
        canvas.save();
        canvas.scissor(r.x, r.y, r.w, r.h);
        arena_preview::draw(canvas, r, *preview);
        canvas.restore();
    }
    if (selected) {
        stroke_rounded(canvas, r.x, r.y, r.w, r.h, 8.0f, ink::orange, 3.0f);
    } else {
        // A translucent dark layer over the thumbnail dims the cards that are not selected. The
        // border follows it so that it is not dimmed as well.
        fill_rounded(canvas, r.x, r.y, r.w, r.h, 8.0f, pack(20, 18, 36, 89));
        stroke_rounded(canvas, r.x, r.y, r.w, r.h, 8.0f, pack(242, 240, 255, 114), 2.0f);
    }
    draw_card_label(canvas, frame, r, arena_display_name(arena.name), selected);
}

void draw_page_indicator(pictor::Canvas &canvas, const Frame &frame, std::size_t count, std::size_t cursor,
                         std::string_view label) {
    // Rounds up, so 25 arenas make 3 pages. The count must be above 0, since pages - 1 below is
    // unsigned and would wrap; draw_arena_select calls this only when page_label returns a label,
    // which takes more than one page.
    const std::size_t pages = (count + page_size - 1) / page_size;
    const std::size_t page = cursor / page_size;
    const Vector m = layout::stage_marker({frame.width, frame.height}, count, cursor);
    const TextStyle style{15.3f, ink::paper, Align::Left, Face::Light};
    const float tw = frame.measure(canvas, label, style);
    // The 64 is 20 before the label, 22 from the label to the first dot's centre and 22 after the
    // last; the dots' centres are 22 apart.
    const float pw = float(pages - 1) * 22.0f + tw + 64.0f;
    const float left = m.x - pw / 2.0f;
    fill_rounded(canvas, left, m.y - 15.0f, pw, 30.0f, 15.0f, pack(20, 18, 36, 216));
    frame.text(canvas, {left + 20.0f, m.y}, label, style);
    for (std::size_t k = 0; k < pages; ++k) {
        const bool current = k == page;
        const float r = current ? 6.0f : 4.5f;
        pictor::path::Path dot;
        dot.ellipse(Vector{left + 20.0f + tw + 22.0f + 22.0f * float(k), m.y}, Vector{r, r});
        canvas.fill_path(dot, Paint::color(theme::to_color(current ? ink::orange : dim)));
    }
}

} // namespace

// Chooses by the number of lobby slots alone: two or more give true, one or none false.
bool lists_arenas(const shell::Shell &shell) {
    return shell.lobby.slots.size() >= 2;
}

// "Arena Dock" becomes "Dock"; a name without the exact prefix is returned whole. The result views
// the caller's characters, so it must not outlive them.
std::string_view arena_display_name(std::string_view name) {
    constexpr std::string_view prefix = "Arena ";
    return name.starts_with(prefix) ? name.substr(prefix.size()) : name;
}

// Needs 36 px between the name line and a quarter of the height, which holds from about 682 px up:
// at 720, 180 against 174.96 fits; at 600, 150 against 160.56 does not.
bool arena_facts_fit(float height) {
    return 0.25f * height >= name_line(height) + 36.0f;
}

std::string arena_facts(const arena_preview::Preview &preview) {
    const Vector size = preview.extent.size();
    // Rounded before the cast, so an extent of 39.6 by 20.2 reads 40×20 rather than 39×20.
    return fmt::format("{} spawns \xC2\xB7 {}\xC3\x97{}", preview.spawns.size(),
                       tallyn::saturating_cast<long long>(std::round(size.x)),
                       tallyn::saturating_cast<long long>(std::round(size.y)));
}

std::uint8_t card_ring_alpha(float time) {
    // The sine is mapped to 0.35 to 0.75, an alpha of about 89 to 191, so the ring never fades out
    // entirely. One pulse takes 2π/5, about 1.26 seconds.
    const float q = (0.5f + 0.5f * std::sin(5.0f * time)) * 0.4f + 0.35f;
    return tallyn::saturating_cast<std::uint8_t>(std::clamp(q, 0.0f, 1.0f) * 255.0f);
}

// Twelve arenas or fewer need no label. With 13 and the cursor on index 12, the result is "Page 2
// / 2".
std::optional<std::string> page_label(std::size_t count, std::size_t cursor) {
    if (count <= page_size) {
        return std::nullopt;
    }
    return fmt::format("Page {} / {}", cursor / page_size + 1, (count + page_size - 1) / page_size);
}

void draw_level_select(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    const float cx = frame.width / 2.0f;
    const float h = frame.height;
    kit::title_banner(canvas, frame, "Select Level", 0.12f * h);
    // The lambda is called at once so that the lock is released when the rows are built, before
    // any drawing.
    const std::vector<Row> rows = [&] {
        // The medals follow the save's best times on every frame; a level file is parsed again only
        // when its modification time changes.
        static std::mutex mutex;
        // Static so that parsed levels survive from frame to frame; being shared by all calls, it
        // is touched only under the mutex.
        static LevelCourses courses;
        const std::lock_guard lock(mutex);
        return level_rows(shell.levels, shell, courses);
    }();
    // An empty campaign or a cursor past the end leaves out the world heading, and the list is
    // still drawn.
    if (shell.menu_cursor < shell.levels.size()) {
        const campaign::WorldInfo info = campaign::world_info(shell.levels[shell.menu_cursor].number);
        const theme::Packed color = pack(info.color[0], info.color[1], info.color[2], info.color[3]);
        fill_rounded(canvas, cx - 120.0f, 0.27f * h - 18.0f, 240.0f, 4.0f, 2.0f, color);
        frame.text(canvas, {cx, 0.27f * h - 34.0f},
                   fmt::format("World {} \xC2\xB7 {}", info.number, info.name),
                   TextStyle{22.4f, color, Align::Center, Face::ExtraBold});
    }
    draw_list(canvas, frame, rows, shell.menu_cursor, shell::Screen::StageSelect);
    hint(canvas, frame, "Beat the par times to earn medals");
}

void draw_arena_select(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    const float cx = frame.width / 2.0f;
    const float a = name_line(frame.height);
    const std::size_t n = shell.arenas.size();
    const std::size_t cursor = shell.menu_cursor;
    kit::title_banner(canvas, frame, "Select Arena", 0.12f * frame.height);
    // Also catches an empty list, and must come before the arena is indexed below.
    if (cursor >= n) {
        frame.text(canvas, {cx, a}, "No arenas found", TextStyle{22.4f, dim, Align::Center, Face::ExtraBold});
        hint(canvas, frame, arena_hint);
        return;
    }
    const campaign::LevelEntry &current = shell.arenas[cursor];
    frame.text(canvas, {cx, a}, arena_display_name(current.name),
               TextStyle{28.0f, ink::orange, Align::Center, Face::ExtraBold});
    // The facts line is left out when the arena has no preview or the window is too low for it.
    if (const auto preview = arena_preview::of_entry(current); preview && arena_facts_fit(frame.height)) {
        frame.text(canvas, {cx, a + 22.0f}, arena_facts(*preview),
                   TextStyle{15.3f, dim, Align::Center, Face::Light});
    }
    for (const auto &[index, rect] : layout::stage_cards({frame.width, frame.height}, n, cursor)) {
        // Guards the arena lookup against a card index beyond the list.
        if (index < n) {
            draw_card(canvas, frame, rect, shell.arenas[index], index == cursor);
        }
    }
    if (const auto label = page_label(n, cursor)) {
        draw_page_indicator(canvas, frame, n, cursor, *label);
    }
    hint(canvas, frame, arena_hint);
}

} // namespace zoomfray::ui::screens
