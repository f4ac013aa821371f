#pragma once
// The versus outro's clock and script: for 2 s after a match is decided the match runs on in slow
// motion while the camera closes in on the winner (or the fighters' middle after a draw). The shell
// advances it, scales the match's step by it and leaves for the results at `Finish`.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/intro/shot.hpp>
#include <zoomfray/ui/theme.hpp>

namespace zoomfray::ui::intro::outro {

enum class OutroBeat : std::uint8_t { Freeze = 0, Banner = 1, Finish = 2 };

struct OutroBeatTime {
    float time = 0.0f; // seconds after the match ended
    OutroBeat beat = OutroBeat::Freeze;
};

inline constexpr std::array<OutroBeatTime, 3> beat_table{
    {{0.0f, OutroBeat::Freeze}, {0.45f, OutroBeat::Banner}, {2.0f, OutroBeat::Finish}}};

// The outro's length: the shell shows the results once the clock reaches it.
inline constexpr float finish_at = 2.0f;

// When the banners appear.
inline constexpr float banner_at = 0.45f;

// The values drawn in one frame.
struct OutroOverlay {
    bool banner = false;      // the banners are shown
    float banner_time = 0.0f; // seconds since they appeared
    float flash = 0.0f;       // 0.7 as the match ends, gone after 0.12 s
    float vignette = 0.0f;    // 0 to 1, how far the edge darkening has come

    friend bool operator==(const OutroOverlay &, const OutroOverlay &) = default;
};

struct Outro {
    std::optional<std::string> winner; // the winner's tag, "P{}" or "CPU {}"; none after a draw
    quadrel::vector::Vector focus;     // world point the camera closes in on
    std::size_t cursor = 0;            // the next beat of `beat_table` to hand out, 0 to 3
    theme::Packed color = 0;           // the winner's slot colour, amber after a draw
    float clock = 0.0f;                // seconds since the match ended

    // A skip below 2 s first jumps the clock to 2 s; then a finite, positive step is added (any other
    // counts as 0). Returns the beats the clock reached, in order, each once.
    std::vector<OutroBeat> update(float step, bool skip);
    // The factor the shell multiplies the match's step by: 0.18 for the first half second, easing up
    // to 1 at 1.1 s.
    float time_scale() const;
    // The outro's framing, given the shot the match view would have without it: it eases within 0.45 s
    // onto the focus at half the base extent, then tightens to 0.42 of it by 2 s; the roll is the base's.
    shot::CameraShot camera(const shot::CameraShot &base) const;
    // The overlay values of this frame; a clock that is not finite counts as 0.
    OutroOverlay overlay() const;

    friend bool operator==(const Outro &, const Outro &) = default;
};

} // namespace zoomfray::ui::intro::outro
