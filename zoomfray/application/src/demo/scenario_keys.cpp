// The keys of a clip and the readers of their values.
#include <cmath>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "demo/scenario_keys.hpp"
#include "demo/text.hpp"

namespace zoomfray::demo::scenario {
namespace {

using text::quoted;

// Limit for the x and y of a start point, in both directions from zero.
constexpr float max_coordinate = 1000000.0f;

// The unit may be a whole phrase: parse_framing uses it to mention its other accepted word, all.
std::string range_message(float low, float high, std::string_view unit, std::string_view value) {
    return fmt::format("expected {} to {} {}, got {}", text::shortest(low), text::shortest(high), unit,
                       quoted(value));
}

// Stores the result of a reader, or passes its message on.
template <typename T, typename U>
std::expected<void, std::string> store(T &field, std::expected<U, std::string> read) {
    // A failed read leaves the field as it was. The two types may differ, which lets a plain float
    // fill an optional field.
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    field = std::move(*read);
    return {};
}

// Ids for fighter and boost are lowered here, while arena, level and stage keep the case they were
// typed in.
std::string one_id(std::string_view value) {
    return text::ascii_lower(text::trim(value));
}

} // namespace

// Tells whether a key belongs to a clip kind. Reader asks this before applying a value to the open
// clip.
bool applies_to(std::string_view key, ClipKind kind) {
    struct Applies {
        std::string_view key;
        bool versus, card, showcase;
    };
    // The flags stand for versus, card and showcase, in that order: seed is true, false, true, so
    // a card refuses it. There is no row for do, which Reader handles earlier. A new key needs a
    // row here, a branch in apply and, to be listed for the user, a place in the unknown key
    // message.
    static constexpr Applies table[] = {
        {"seconds", true, true, true},  {"fade-in", true, true, true},     {"fade-out", true, true, true},
        {"title", false, true, false},  {"subtitle", false, true, false},  {"arena", true, false, false},
        {"level", true, false, false},  {"fighters", true, false, false},  {"cpu", true, false, false},
        {"seed", true, false, true},    {"camera", true, false, false},    {"hud", true, false, true},
        {"split", true, false, false},  {"intro", true, false, false},     {"flee", true, false, false},
        {"chase", true, false, false},  {"charge", true, false, false},    {"boost", true, false, false},
        {"gap", true, false, false},    {"frame", true, false, false},     {"skip", true, false, false},
        {"caption", true, false, true}, {"caption-at", true, false, true}, {"caption-for", true, false, true},
        {"stage", false, false, true},  {"fighter", false, false, true},   {"start", false, false, true},
        {"tail", false, false, true},   {"zoom", false, false, true},
    };
    for (const Applies &row : table) {
        if (row.key == key) {
            switch (kind) {
            case ClipKind::Versus:
                return row.versus;
            case ClipKind::Card:
                return row.card;
            case ClipKind::Showcase:
                return row.showcase;
            }
        }
    }
    // An unknown key also ends here. Reader then tries it on a copy, where apply reports it as
    // unknown rather than as misplaced.
    return false;
}

// Both bounds are inclusive, so a range of 0.5 to 4 takes 4 and refuses 4.1. Text that is not a
// number gets the same message as a number out of range.
std::expected<float, std::string> parse_in(std::string_view value, float low, float high,
                                           std::string_view unit) {
    const auto number = text::parse_float(value);
    // The comparisons also refuse NaN.
    if (!number || !(*number >= low && *number <= high)) {
        return std::unexpected(range_message(low, high, unit, value));
    }
    return *number;
}

// Reads two or three words: "120 -40 2" gives x 120, y -40 and layer 2.
std::expected<StartPoint, std::string> parse_start(std::string_view value) {
    const std::vector<std::string_view> words = text::words(value);
    if (words.size() != 2 && words.size() != 3) {
        return std::unexpected(std::string("expected x y or x y layer in world coordinates"));
    }
    StartPoint start;
    // Without a third word the layer keeps the default of StartPoint. It is read before x and y,
    // so a bad layer is the error reported when several words are bad.
    if (words.size() == 3) {
        const auto layer = text::parse_u8(words[2]);
        if (!layer) {
            return std::unexpected(fmt::format("expected a number, got {}", quoted(words[2])));
        }
        start.layer = *layer;
    }
    auto x = parse_in(words[0], -max_coordinate, max_coordinate, "world units");
    if (!x) {
        return std::unexpected(std::move(x.error()));
    }
    auto y = parse_in(words[1], -max_coordinate, max_coordinate, "world units");
    if (!y) {
        return std::unexpected(std::move(y.error()));
    }
    start.x = *x;
    start.y = *y;
    return start;
}

std::expected<Framing, std::string> parse_framing(std::string_view value) {
    if (text::trim(value) == "all") {
        return Framing{Framing::Kind::All, 0.0f};
    }
    auto fraction = parse_in(value, 0.05f, 1.0f, "of the screen height, or all");
    if (!fraction) {
        return std::unexpected(std::move(fraction.error()));
    }
    return Framing{Framing::Kind::Fraction, *fraction};
}

// Returns the position of the matching word in the allowed list. The comparison is exact, so "On"
// does not match "on".
std::expected<std::size_t, std::string> parse_choice(std::string_view value,
                                                     std::initializer_list<std::string_view> allowed) {
    std::size_t index = 0;
    for (const std::string_view word : allowed) {
        if (word == value) {
            return index;
        }
        ++index;
    }
    return std::unexpected(fmt::format("expected {}, got {}", fmt::join(allowed, " or "), quoted(value)));
}

// Reads one value into the field of its key. Whether the key suits the clip's kind is not tested
// here; Reader does that with applies_to. When a value is refused, the spec stays as it was, and a
// key given again would simply overwrite the field, as only Reader refuses repeats.
std::expected<void, std::string> apply(ClipSpec &spec, std::string_view key, std::string_view value) {
    // Makes an owned copy, because value is only a view into the script text and the spec has to
    // outlive it.
    const auto text_value = [&] { return std::optional<std::string>(std::string(value)); };
    const auto in = [&](float low, float high, std::string_view unit) {
        return parse_in(value, low, high, unit);
    };
    // Casts the word's position straight to the field's enum, so the words must be listed in the
    // order of the enumerators' values. Swapping two words would silently swap their meanings.
    const auto choice = [&](auto &field, std::initializer_list<std::string_view> allowed) {
        using Field = std::remove_reference_t<decltype(field)>;
        const auto index = parse_choice(value, allowed);
        if (!index) {
            return std::expected<void, std::string>(std::unexpected(index.error()));
        }
        field = static_cast<Field>(*index);
        return std::expected<void, std::string>();
    };

    if (key == "seconds") {
        return store(spec.seconds, in(1.0f, 600.0f, "seconds"));
    }
    if (key == "fade-in") {
        return store(spec.fade_in, in(0.0f, 10.0f, "seconds"));
    }
    if (key == "fade-out") {
        return store(spec.fade_out, in(0.0f, 10.0f, "seconds"));
    }
    if (key == "title") {
        spec.title = text_value();
        return {};
    }
    if (key == "subtitle") {
        spec.subtitle = text_value();
        return {};
    }
    if (key == "arena") {
        spec.arena = text_value();
        return {};
    }
    if (key == "level") {
        spec.level = text_value();
        return {};
    }
    if (key == "fighters") {
        return store(spec.fighters, parse_fighter_list(value));
    }
    if (key == "cpu") {
        return store(spec.cpu, parse_levels(value));
    }
    if (key == "seed") {
        // Parsed as an unsigned 32-bit number, the type resolve_clip passes on as the seed of the
        // draw.
        const auto seed = text::parse_u32(value);
        if (!seed) {
            return std::unexpected(fmt::format("expected a number, got {}", quoted(value)));
        }
        spec.seed = *seed;
        return {};
    }
    if (key == "camera") {
        return choice(spec.camera, {"follow", "cinematic"});
    }
    if (key == "hud") {
        // Read into a local first, because spec.hud is optional. Leaving it empty when the key is
        // absent lets resolve_clip choose the default by clip kind.
        Hud hud = Hud::On;
        auto chosen = choice(hud, {"on", "off"});
        if (chosen) {
            spec.hud = hud;
        }
        return chosen;
    }
    if (key == "split") {
        return choice(spec.split, {"auto", "off"});
    }
    if (key == "intro") {
        return choice(spec.intro, {"on", "off"});
    }
    // The ids of flee, chase and charge are not matched to fighters here. The fighters line may
    // come later and the catalog is not at hand, so resolve_versus does it.
    if (key == "flee") {
        spec.flee = parse_ids(value);
        return {};
    }
    if (key == "chase") {
        spec.chase = parse_ids(value);
        return {};
    }
    if (key == "charge") {
        spec.charge = parse_ids(value);
        return {};
    }
    if (key == "boost") {
        spec.boost = one_id(value);
        return {};
    }
    if (key == "gap") {
        return store(spec.gap, in(0.0f, 2000.0f, "world units"));
    }
    if (key == "frame") {
        return store(spec.frame, parse_framing(value));
    }
    if (key == "skip") {
        return store(spec.skip, in(0.0f, 300.0f, "seconds"));
    }
    if (key == "caption") {
        spec.caption = text_value();
        return {};
    }
    if (key == "caption-at") {
        return store(spec.caption_at, in(0.0f, 600.0f, "seconds"));
    }
    // The range starts at 0.1 rather than 0, so a caption cannot be given a length of zero.
    if (key == "caption-for") {
        return store(spec.caption_for, in(0.1f, 600.0f, "seconds"));
    }
    if (key == "stage") {
        spec.stage = text_value();
        return {};
    }
    // Stored as an id only; resolve_showcase looks it up in the catalog and reports an unknown
    // one.
    if (key == "fighter") {
        spec.fighter = one_id(value);
        return {};
    }
    if (key == "start") {
        return store(spec.start, parse_start(value));
    }
    // Zero is a valid tail and differs from leaving the key out, which gives 1 second in
    // resolve_showcase.
    if (key == "tail") {
        return store(spec.tail, in(0.0f, 60.0f, "seconds"));
    }
    // Without this key resolve_showcase uses 2, which lies inside the range accepted here.
    if (key == "zoom") {
        return store(spec.zoom, in(0.5f, 4.0f, "times"));
    }
    // The list is fixed text; skip, chase and charge are keys all the same.
    return std::unexpected(fmt::format("unknown key {}; expected arena, fighters, cpu, seconds, seed, "
                                       "camera, hud, split, flee, boost, level, "
                                       "frame, gap, intro, caption, caption-at, caption-for, title, "
                                       "subtitle, stage, fighter, start, do, tail, "
                                       "zoom, fade-in or fade-out",
                                       quoted(key)));
}

} // namespace zoomfray::demo::scenario
