#pragma once
// Trailer scripts: the clips of a capture as written, each key checked against its range and kind.
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zoomfray/demo/showcase.hpp>
#include <zoomfray/input/device.hpp>

namespace zoomfray::demo::scenario {

enum class ClipKind : std::uint8_t { Versus, Card, Showcase };

// "versus", "card" or "showcase": the script word, also used in messages.
std::string_view word(ClipKind kind);

// CPU difficulty of a clip's computer fighters.
using Level = versus::device::Level;

struct StartPoint {
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t layer = 0;
    bool operator==(const StartPoint &) const = default;
};

// A fraction of the screen height, or everything in view.
struct Framing {
    enum class Kind : std::uint8_t { Fraction, All };
    Kind kind = Kind::All;
    float fraction = 0.0f; // for Fraction
    bool operator==(const Framing &) const = default;
};

enum class CameraMode : std::uint8_t { Follow, Cinematic };
enum class Split : std::uint8_t { Auto, Off };
enum class Intro : std::uint8_t { On, Off };
enum class Hud : std::uint8_t { On, Off };

// One clip as written. Names are matched against the catalog only when the clip becomes a plan.
struct ClipSpec {
    ClipKind kind = ClipKind::Versus;
    std::uint64_t line = 0; // the clip line; 0 for a clip built from the options
    std::vector<std::string> fighters;
    std::vector<Level> cpu;
    std::vector<std::string> flee;
    std::vector<std::string> chase;
    std::vector<std::string> charge;
    std::vector<showcase::Line> steps;
    std::optional<std::string> arena;
    std::optional<std::string> level;
    std::optional<std::string> stage;
    std::optional<std::string> caption;
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    std::optional<std::string> fighter;
    std::optional<std::string> boost;
    std::optional<float> seconds;
    std::optional<std::uint32_t> seed;
    std::optional<float> caption_at;
    std::optional<float> caption_for;
    std::optional<float> gap;
    std::optional<StartPoint> start;
    std::optional<float> tail;
    std::optional<float> zoom;
    std::optional<Framing> frame;
    float fade_in = 0.0f;
    float fade_out = 0.0f;
    float skip = 0.0f;
    CameraMode camera = CameraMode::Follow;
    Split split = Split::Auto;
    Intro intro = Intro::On;
    std::optional<Hud> hud;

    bool operator==(const ClipSpec &) const = default;
};

inline constexpr std::size_t max_clips = 256;

struct Scenario {
    std::vector<ClipSpec> clips; // in file order, 1 to 256
    bool operator==(const Scenario &) const = default;
};

// Reads a whole trailer script; the first error ends it, its message naming the line or the clip.
std::expected<Scenario, std::string> parse(std::string_view text);

// Sets one key on the clip (the kind is not checked here).
std::expected<void, std::string> apply(ClipSpec &spec, std::string_view key, std::string_view value);

// The completeness tests of a finished clip.
std::expected<void, std::string> check(const ClipSpec &spec);

// The fade of frame i of a clip of n frames at fps: 1 − t / fade-in over the first fade-in seconds and
// 1 − r / fade-out over the last fade-out seconds (r the time after the frame), the larger, 0 to 1.
// A fade of 0 seconds or less is none.
float fade_alpha(std::uint64_t frame, std::uint64_t frames, float fps, float fade_in, float fade_out);

// Value readers.
std::expected<float, std::string> parse_in(std::string_view value, float low, float high,
                                           std::string_view unit);
std::vector<std::string> parse_ids(std::string_view value);
std::expected<Level, std::string> parse_level(std::string_view part);
std::expected<std::vector<Level>, std::string> parse_levels(std::string_view value);
std::expected<StartPoint, std::string> parse_start(std::string_view value);
std::expected<Framing, std::string> parse_framing(std::string_view value);
// The index of the value among the allowed words, or "expected A or B, got "VALUE"".
std::expected<std::size_t, std::string> parse_choice(std::string_view value,
                                                     std::initializer_list<std::string_view> allowed);

// Comma-separated fighter ids: each trimmed and ASCII-lowered, 2 to 4 of them, none empty.
std::expected<std::vector<std::string>, std::string> parse_fighter_list(std::string_view text);
// The same with at least `least` fighters.
std::expected<std::vector<std::string>, std::string> parse_fighter_list(std::string_view text,
                                                                        std::size_t least);

} // namespace zoomfray::demo::scenario
