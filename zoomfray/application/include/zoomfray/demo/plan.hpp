#pragma once
// Clip plans: the clips of a capture with every name turned into a catalog index, every default filled
// in and every seeded choice made.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zoomfray/demo/options.hpp>
#include <zoomfray/demo/scenario.hpp>
#include <zoomfray/demo/showcase.hpp>

namespace zoomfray::demo::scenario {

// A versus arena or a campaign level as a script may name it.
struct Arena {
    std::string key;  // the level entry's key
    std::string name; // its display name
    bool operator==(const Arena &) const = default;
};

// What a script may name, from the loaded game.
struct Catalog {
    std::vector<std::string> fighters; // roster ids of the loaded fighters, in roster order
    std::vector<Arena> arenas;         // in the game's arena order
    std::vector<Arena> levels;         // in campaign order
    bool operator==(const Catalog &) const = default;
};

// How a scripted runner moves ("flee", "chase", "charge").
enum class RunKind : std::uint8_t { Flee = 0, Chase = 1, Charge = 2 };

// Where a showcase plays.
struct StageChoice {
    enum class Kind : std::uint8_t { Tutorial, Arena, Level };
    Kind kind = Kind::Tutorial;
    std::size_t index = 0; // into the catalog's arenas or levels
    bool operator==(const StageChoice &) const = default;
};

struct Showcase {
    StageChoice stage;
    std::vector<showcase::Line> steps;
    std::optional<StartPoint> start;
    std::size_t fighter = 0; // index into the catalog's fighters
    float tail = 1.0f;
    float zoom = 2.0f;
    bool operator==(const Showcase &) const = default;
};

struct ClipPlan {
    ClipKind kind = ClipKind::Versus;
    std::uint64_t index = 0; // the clip's position, or 0 when it has its own seed
    std::uint32_t bot_seed = 0;
    std::size_t arena = 0;
    std::optional<std::size_t> level; // campaign level played instead of the arena
    std::vector<std::size_t> fighters;
    std::vector<Level> levels;
    std::vector<std::pair<std::size_t, RunKind>> runs; // (position in fighters, kind)
    std::optional<std::size_t> boost;                  // position in fighters
    std::optional<float> gap;
    std::optional<Framing> frame;
    float seconds = 0.0f;
    float fade_in = 0.0f;
    float fade_out = 0.0f;
    float skip = 0.0f;
    CameraMode camera = CameraMode::Follow;
    bool hud = true;
    Split split = Split::Auto;
    Intro intro = Intro::On;
    std::optional<std::string> caption;
    float caption_at = 0.0f;
    std::optional<float> caption_for;
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    std::optional<Showcase> showcase; // exactly for showcase clips

    bool operator==(const ClipPlan &) const = default;
};

// The comparison form of a name: ASCII letters lowered, every run of other characters one hyphen,
// none at either end.
std::string slug(std::string_view name);

// The entry whose key or name has the text's slug; else the only entry whose key's slug contains it.
std::optional<std::size_t> find_arena(std::span<const Arena> arenas, std::string_view text);

// The first id equal to the text ignoring ASCII case, or the unknown-fighter message.
std::expected<std::size_t, std::string> fighter_choice(std::span<const std::string> ids,
                                                       std::string_view text);

// An arena by name, or the unknown-arena message.
std::expected<std::size_t, std::string> arena_choice(std::span<const Arena> arenas, std::string_view text);

// A showcase stage: the tutorial, an arena or a level, or the unknown-stage message.
std::expected<StageChoice, std::string> stage_choice(const Catalog &catalog, std::string_view text);

// One clip at its position; `seed` and `seconds` are the options'.
std::expected<ClipPlan, std::string> resolve_clip(const ClipSpec &spec, std::uint64_t index,
                                                  const Catalog &catalog, std::uint32_t seed, float seconds);

// Every clip of a script in order; a script clip's failure names its line. The first failure ends it.
std::expected<std::vector<ClipPlan>, std::string> resolve(const Scenario &scenario, const Catalog &catalog,
                                                          std::uint32_t seed, float seconds);

} // namespace zoomfray::demo::scenario

namespace zoomfray::demo {

// Without a script: the options' versus clip resolved `matches` times, at indices 0 onward.
std::expected<std::vector<scenario::ClipPlan>, std::string> clip_plans(const options::Options &options,
                                                                       const scenario::Catalog &catalog);

} // namespace zoomfray::demo
