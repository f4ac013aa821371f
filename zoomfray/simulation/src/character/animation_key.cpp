/*
 * Keeps the fixed facts of the animation keys in one table, indexed by the key's number, and
 * answers questions from it. Names, looping and fallbacks are read through a bounded row access,
 * while key_of searches the names for the way back from text to key. The table is constant, so the
 * calls share no changing state, but its rows must stay in the order of the enum.
 */
#include <zoomfray/character/animation_key.hpp>

#include <fmt/format.h>

namespace zoomfray::character::animation {

namespace {

struct KeyRow {
    std::string_view name;
    bool loops;
    // Tried by lookup when the key's own clip for the side is not there.
    std::optional<AnimationKey> fallback;
};

using K = AnimationKey;

// The position is the key, so a new key needs its row at the same place as in the enum; a swapped
// pair would still compile and exchange names and fallbacks.
constexpr std::array<KeyRow, key_count> rows{{
    {"punch", false, std::nullopt},
    {"kick", false, std::nullopt},
    {"launcher", false, std::nullopt},
    {"aerial", false, std::nullopt},
    {"rush", false, std::nullopt},
    {"cross", false, K::Punch},
    {"finisher", false, K::Kick},
    {"spike", false, K::Aerial},
    {"special", false, K::Punch},
    {"special_side", false, K::Rush},
    {"special_up", false, K::Launcher},
    {"special_down", false, K::Aerial},
    {"idle", true, std::nullopt},
    {"idle_look", false, std::nullopt},
    {"idle_stretch", false, std::nullopt},
    {"walk", true, std::nullopt},
    {"run", true, std::nullopt},
    {"brake", true, std::nullopt},
    {"turn", false, std::nullopt},
    {"crouch", true, std::nullopt},
    {"slide", true, std::nullopt},
    {"wall_slide", true, std::nullopt},
    {"jump", false, std::nullopt},
    {"fall", true, std::nullopt},
    {"land", false, std::nullopt},
    {"wall_jump", false, std::nullopt},
    {"dash", false, std::nullopt},
    {"hurt", false, std::nullopt},
    {"win", false, std::nullopt},
    {"transform", false, std::nullopt},
    {"salto", false, K::Jump},
    {"layer_back", false, K::Jump},
    {"layer_front", false, K::Jump},
}};

constexpr std::array<AnimationKey, key_count> make_all_keys() {
    std::array<AnimationKey, key_count> keys{};
    for (std::size_t i = 0; i < key_count; ++i) {
        // Relies on the keys counting up from 0 without gaps.
        keys[i] = static_cast<AnimationKey>(i);
    }
    return keys;
}

const KeyRow &row(AnimationKey key) {
    const auto i = static_cast<std::size_t>(key);
    // A value outside the enum reads the idle row instead of memory past the table.
    return rows[i < key_count ? i : static_cast<std::size_t>(K::Idle)];
}

} // namespace

const std::array<AnimationKey, key_count> all_keys = make_all_keys();

std::string_view text_name(AnimationKey key) {
    return row(key).name;
}

std::string name(AnimationKey key, side::Side side) {
    // The same form that lookup builds in its buffer, here as a string of its own.
    return fmt::format("{}_{}", text_name(key), side::word(side));
}

bool holds_last_frame(AnimationKey key) {
    return !row(key).loops;
}

std::optional<AnimationKey> fallback(AnimationKey key) {
    return row(key).fallback;
}

std::optional<AnimationKey> key_of(std::string_view text_name) {
    for (std::size_t i = 0; i < key_count; ++i) {
        // Compares the whole name without a side word; unknown text gives no key.
        if (rows[i].name == text_name) {
            return static_cast<AnimationKey>(i);
        }
    }
    return std::nullopt;
}

} // namespace zoomfray::character::animation
