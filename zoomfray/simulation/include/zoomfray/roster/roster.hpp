#pragma once
// The fourteen built-in fighters: identity, blurb, group, colour, ratings, attack pace, movement
// overrides and the one boosted form.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zoomfray::roster {

enum class Group : std::uint8_t { AiCreators = 0, Stickmen = 1 };

// Both groups in order; the fighter-select categories "AI Creators" and "Stickmen".
inline constexpr std::array<Group, 2> groups{Group::AiCreators, Group::Stickmen};

// Ratings from 1 to 5 as the fighter-select bars show them.
struct Stats {
    std::uint8_t speed;
    std::uint8_t power;
    std::uint8_t jump;
    std::uint8_t air;
    std::uint8_t weight;

    friend constexpr bool operator==(Stats, Stats) = default;
};

// Movement overrides laid over the default character settings. a0 bounds the dashes, a3 is read for
// the versus hull, a5 is the ground jump strength.
struct Tuning {
    std::size_t a0;
    float a1, a2, a3, a4, a5, a6, a7, a8;
    std::size_t b0;
    float b1, b2, b3, b4, b5, b6, b7, b8;
    float c0, c1, c2, c3, c4, c5;

    friend constexpr bool operator==(const Tuning &, const Tuning &) = default;
};

// Handed unchanged to the character's boost operation.
struct Boost {
    std::array<float, 3> factors;
    std::uint8_t extra;
    bool flag;

    friend constexpr bool operator==(const Boost &, const Boost &) = default;
};

// The boost of a boosted fighter whose row has no form.
inline constexpr Boost default_boost{{1.0f, 1.2f, 1.2f}, 0, false};

struct Form {
    std::string_view name; // suffix of the form's shape document
    float attack_time_scale;
    Boost boost;

    friend constexpr bool operator==(const Form &, const Form &) = default;
};

struct CharacterDef {
    std::string_view id;
    std::string_view name;
    std::string_view description;
    Group group;
    std::array<std::uint8_t, 4> color; // red, green, blue, alpha
    Stats stats;
    float attack_time_scale;
    Tuning tuning;
    std::optional<Form> form;

    // The normal form's document: form_shapes_path(false).
    std::filesystem::path shapes_path() const;
    // character directory / id / "{id}.shapes", or "{id}-{form}.shapes" when boosted and the row
    // has a form. Read from the environment at every call.
    std::filesystem::path form_shapes_path(bool boosted) const;
    // The same inside a given character directory.
    std::filesystem::path form_shapes_path_in(const std::filesystem::path &directory, bool boosted) const;
    // None when not boosted; the form's boost, else the default boost.
    std::optional<Boost> boost(bool boosted) const;
    // The fighter-select "Dash" bar, 1 to 5, from a0 × a1: 1 below 208, 2 below 392, 3 below 528,
    // 4 below 720, else 5.
    std::uint8_t dash_rating() const;
};

inline constexpr std::size_t roster_size = 14;

// In roster order, the order of loading and of the fighter list.
extern const std::array<CharacterDef, roster_size> ROSTER;

// The row whose id equals the text byte for byte.
const CharacterDef *find(std::string_view id);

// The id of the game's default fighter.
inline constexpr std::string_view default_fighter_id = "gummet";

// The directory fixed at build time: the project directory's ../pose-gallery/characters.
std::filesystem::path default_character_directory();
// "POSE_GALLERY_DIR" when set and not empty, else the default character directory.
std::filesystem::path character_directory();

// What to print when a fighter's document is missing: "{path} is missing".
std::string missing_file_hint(const std::filesystem::path &path);
// What to print once when no fighter's document is there at all: where the fighters are looked for.
std::string missing_gallery_hint();

} // namespace zoomfray::roster
