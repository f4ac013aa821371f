/*
 * Turns a name typed by the user into an index among fighters, arenas or levels, or into an error
 * that lists the valid names. Arena and level names are compared as slugs, first whole and then as
 * part of a key, while fighter ids must match whole apart from case. The stage lookup tries the
 * tutorial, then arenas, then levels, and reuses the same search for both lists.
 */
#include <fmt/format.h>

#include "demo/text.hpp"
#include "zoomfray/demo/plan.hpp"

namespace zoomfray::demo::scenario {
namespace {

bool is_ascii_letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

std::string slug(std::string_view name) {
    std::string out;
    bool hyphen = false;
    for (const char c : name) {
        if (!is_ascii_letter_or_digit(c)) {
            // A run of other characters is only remembered here and written as one hyphen before
            // the next letter or digit. So " Fire & Ice!" becomes "fire-ice", with no hyphen at
            // either end.
            hyphen = !out.empty();
            continue;
        }
        if (hyphen) {
            out += '-';
            hyphen = false;
        }
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

std::optional<std::size_t> find_arena(std::span<const Arena> arenas, std::string_view text) {
    const std::string wanted = slug(text);
    // Whole matches are sought through the full list first, so an exact name wins even when it is
    // also part of another arena's key.
    for (std::size_t i = 0; i < arenas.size(); ++i) {
        if (slug(arenas[i].key) == wanted || slug(arenas[i].name) == wanted) {
            return i;
        }
    }
    // An empty text is contained in every key, so it must not reach the partial search.
    if (wanted.empty()) {
        return std::nullopt;
    }
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < arenas.size(); ++i) {
        if (slug(arenas[i].key).find(wanted) != std::string::npos) {
            // A second partial match makes the text ambiguous, and nothing is chosen. With keys
            // "ice-cave" and "lava-cave", "ice" finds the first but "cave" finds neither.
            if (found) {
                return std::nullopt;
            }
            found = i;
        }
    }
    return found;
}

std::expected<std::size_t, std::string> fighter_choice(std::span<const std::string> ids,
                                                       std::string_view text) {
    const std::string wanted = text::ascii_lower(text);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (text::ascii_lower(ids[i]) == wanted) {
            return i;
        }
    }
    return std::unexpected(
        fmt::format("unknown fighter {}; valid fighters: {}", text::quoted(text), fmt::join(ids, ", ")));
}

namespace {

std::vector<std::string> name_slugs(std::span<const Arena> arenas) {
    std::vector<std::string> slugs;
    for (const Arena &arena : arenas) {
        slugs.push_back(slug(arena.name));
    }
    return slugs;
}

} // namespace

std::expected<std::size_t, std::string> arena_choice(std::span<const Arena> arenas, std::string_view text) {
    if (const auto found = find_arena(arenas, text)) {
        return *found;
    }
    return std::unexpected(fmt::format("unknown arena {}; valid arenas: {}", text::quoted(text),
                                       fmt::join(name_slugs(arenas), ", ")));
}

std::expected<StageChoice, std::string> stage_choice(const Catalog &catalog, std::string_view text) {
    if (slug(text) == "tutorial") {
        return StageChoice{};
    }
    // Arenas come before levels, partial matches included, so a text that fits an arena never
    // reaches the level search.
    if (const auto arena = find_arena(catalog.arenas, text)) {
        return StageChoice{StageChoice::Kind::Arena, *arena};
    }
    if (const auto level = find_arena(catalog.levels, text)) {
        return StageChoice{StageChoice::Kind::Level, *level};
    }
    std::vector<std::string> valid{"tutorial"};
    for (auto &name : name_slugs(catalog.arenas)) {
        valid.push_back(std::move(name));
    }
    for (auto &name : name_slugs(catalog.levels)) {
        valid.push_back(std::move(name));
    }
    return std::unexpected(
        fmt::format("unknown stage {}; valid stages: {}", text::quoted(text), fmt::join(valid, ", ")));
}

} // namespace zoomfray::demo::scenario
