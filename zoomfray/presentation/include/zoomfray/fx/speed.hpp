#pragma once
// Speed lines and ground dust of every fast fighter of a frame, gathered into two paths and drawn in
// two fills at the end so that the lines of all fighters blend together. Which samples carry a line
// or a puff follows from an integer hash of each sample's time, so nothing is kept between frames.
#include <array>
#include <cstdint>
#include <span>

#include <kinema/transform.hpp>
#include <pictor/canvas.hpp>
#include <pictor/path/path.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/fx/quality.hpp>
#include <zoomfray/fx/track.hpp>

namespace zoomfray::character {
class Character;
} // namespace zoomfray::character

namespace zoomfray::fx::speed {

using quadrel::vector::Vector;

// The stream constants of the sample hash.
inline constexpr std::uint32_t LINE_STREAM = 0x7D9BF776u;
inline constexpr std::uint32_t DUST_STREAM = 0x312D8B10u;

// clamp((speed − 336) / 1456, 0, 1); 0 for NaN.
float intensity(float speed);
// The first three unit values of a sample's stream, for a sample taken at `time` by fighter i.
std::array<float, 3> sample_units(float time, std::uint32_t fighter, std::uint32_t stream);

struct Look {
    kinema::transform::Transform view;
    float time = 0.0f;
    Quality quality = Quality::High;
    pictor::path::Path lines;
    pictor::path::Path dust;
    float peak = 0.0f; // the largest intensity added this frame

    Look(const kinema::transform::Transform &view, float time, Quality quality)
        : view(view), time(time), quality(quality) {}

    // The lines of fighter i, and its dust while it is grounded; nothing for fewer than 2 samples or
    // an intensity of 0.
    void add(const character::Character &character, std::span<const track::Sample> samples, std::uint32_t i);
    void add_lines(Vector velocity, std::span<const track::Sample> samples, std::uint32_t i, float e,
                   bool airborne);
    // The dust, then the lines additively; nothing while the peak is 0.
    void draw(pictor::Canvas &canvas);
};

} // namespace zoomfray::fx::speed
