/*
 * Turns the command's arguments into the text it prints: a view size, a layout kind, then that
 * kind's own arguments. Grid, list and stage also accept a trailing point. Without a point the
 * result is one rectangle per line; with one it is the index hit, or "none". The geometry comes
 * from zoomfray::ui::layout, while the code here parses, picks the call and formats. Nothing is
 * printed here: a failure returns as a message, to which main adds the usage text.
 */
#include "report.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <zoomfray/shell/screen_list.hpp>
#include <zoomfray/ui/layout/grid.hpp>
#include <zoomfray/ui/layout/panels.hpp>
#include <zoomfray/ui/layout/stage.hpp>

namespace ui_layout {
namespace {

using quadrel::vector::Vector;
using zoomfray::shell::Screen;
using zoomfray::ui::layout::Rect;
namespace layout = zoomfray::ui::layout;

using Failure = std::unexpected<std::string>;

// The whole text must be a number: "12px" fails because parsing stops before the end, and an empty
// text fails outright. from_chars also reads "inf" and "nan", so isfinite has to turn those away.
std::optional<float> number(std::string_view text) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Counts and cursors stay small: a grid of a billion cells is a typo, not a layout.
std::optional<std::size_t> count(std::string_view text) {
    // The type is unsigned, so "-1" does not parse, and a value too large for it comes back as an
    // error. 100000 is the largest count accepted.
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > 100000) {
        return std::nullopt;
    }
    return value;
}

// The line break is part of the result, so callers only put an index in front.
std::string line(const Rect &r) {
    return fmt::format("{:.3f} {:.3f} {:.3f} {:.3f}\n", r.x, r.y, r.w, r.h);
}

std::string hit(std::optional<std::size_t> index) {
    return index ? fmt::format("{}\n", *index) : std::string("none\n");
}

// The offending argument goes through printable before it is quoted in the message.
Failure bad(std::string_view what, std::string_view text) {
    return Failure(fmt::format("{}: {}", what, keepsake::printable(std::string(text))));
}

} // namespace

std::expected<std::string, std::string> report(std::span<const std::string_view> args) {
    // Comes first, as args[0] to args[2] and subspan(3) below need at least three arguments.
    if (args.size() < 3) {
        return Failure("missing arguments");
    }
    const auto w = number(args[0]);
    const auto h = number(args[1]);
    if (!w || !h || *w <= 0.0f || *h <= 0.0f) {
        return bad("not a view size", fmt::format("{} {}", args[0], args[1]));
    }
    const Vector view{*w, *h};
    const std::string_view kind = args[2];
    auto rest = args.subspan(3);

    // Takes the kind's own arguments, then an optional trailing point.
    std::optional<Vector> point;
    // Sets `point` as a side effect, so each kind must call this before it tests `point`. For
    // "grid 6 100 200", own is 1 and three arguments remain: the point becomes (100, 200) and the
    // span returned holds just "6". A single leftover coordinate is refused.
    auto split = [&](std::size_t own) -> std::expected<std::span<const std::string_view>, std::string> {
        if (rest.size() != own && rest.size() != own + 2) {
            return Failure(fmt::format("{} takes {} arguments and an optional point", kind, own));
        }
        if (rest.size() == own + 2) {
            const auto x = number(rest[own]);
            const auto y = number(rest[own + 1]);
            if (!x || !y) {
                return bad("not a point", fmt::format("{} {}", rest[own], rest[own + 1]));
            }
            point = Vector{*x, *y};
        }
        return rest.first(own);
    };

    std::string out;
    if (kind == "grid") {
        const auto own = split(1);
        if (!own) {
            return Failure(own.error());
        }
        const auto n = count((*own)[0]);
        if (!n) {
            return bad("not a count", (*own)[0]);
        }
        if (point) {
            return hit(layout::grid_hit(view, *n, *point));
        }
        for (const Rect &cell : layout::grid(view, *n)) {
            out += line(cell);
        }
        return out;
    }
    if (kind == "list") {
        const auto own = split(3);
        if (!own) {
            return Failure(own.error());
        }
        const auto found = zoomfray::shell::screen_named((*own)[0]);
        if (!found) {
            return bad("not a screen", (*own)[0]);
        }
        const auto n = count((*own)[1]);
        const auto cursor = count((*own)[2]);
        if (!n || !cursor) {
            // Names the first of the two that failed, so a bad count hides a bad cursor.
            return bad("not a count", !n ? (*own)[1] : (*own)[2]);
        }
        if (point) {
            return hit(layout::list_hit(*found, *n, *cursor, view, *point));
        }
        const auto window = layout::list_window(*found, view, *n, *cursor);
        // list_row takes the place within the window, while the printed index is that of the item:
        // with window.first at 4, the row at k = 0 is printed as 4.
        for (std::size_t k = 0; k < window.visible; ++k) {
            out += fmt::format("{} {}", window.first + k, line(layout::list_row(*found, view, k)));
        }
        return out;
    }
    if (kind == "stage") {
        const auto own = split(2);
        if (!own) {
            return Failure(own.error());
        }
        const auto n = count((*own)[0]);
        const auto cursor = count((*own)[1]);
        if (!n || !cursor) {
            return bad("not a count", !n ? (*own)[0] : (*own)[1]);
        }
        if (point) {
            return hit(layout::stage_hit(view, *n, *cursor, *point));
        }
        // Each card brings its own index, which is printed in place of a running number.
        for (const auto &[index, card] : layout::stage_cards(view, *n, *cursor)) {
            out += fmt::format("{} {}", index, line(card));
        }
        return out;
    }
    // These kinds depend on the view size alone and have no hit test, so even a point is refused.
    if (kind == "hud" || kind == "slots" || kind == "solo") {
        if (!rest.empty()) {
            return Failure(fmt::format("{} takes no arguments", kind));
        }
        if (kind == "solo") {
            return line(layout::solo_panel(view));
        }
        for (const Rect &r : kind == "hud" ? layout::hud_cards(view) : layout::slot_panels(view)) {
            out += line(r);
        }
        return out;
    }
    return bad("not a layout kind", kind);
}

} // namespace ui_layout
