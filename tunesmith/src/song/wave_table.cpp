/*
 * Samples one period of a standard wave shape, chosen by name, into a table of n values.
 */
#include <tunesmith/song/wave_table.hpp>

#include <numbers>

#include <tunesmith/waveform.hpp>

namespace tunesmith::song {

namespace {
using Shape = float (*)(float);

std::optional<Shape> shape_named(std::string_view name) {
    if (name == "sine") {
        return &waveform::sine;
    }
    if (name == "saw") {
        return &waveform::saw;
    }
    if (name == "triangle") {
        return &waveform::triangle;
    }
    if (name == "hard_square") {
        return &waveform::hard_square;
    }
    if (name == "soft_square") {
        return &waveform::soft_square;
    }
    if (name == "hill") {
        return &waveform::hill;
    }
    return std::nullopt;
}
} // namespace

std::optional<std::vector<float>> standard_waveform(std::string_view name, std::size_t n) {
    // An unknown name gives nullopt, which differs from the empty table that n = 0 gives for a
    // known name.
    const auto shape = shape_named(name);
    if (!shape) {
        return std::nullopt;
    }
    std::vector<float> table;
    table.reserve(n);
    constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
    for (std::size_t i = 0; i < n; ++i) {
        // The angle stops short of 2π, so a looped table does not repeat its first sample: n = 4
        // reads 0, π/2, π and 3π/2.
        table.push_back((*shape)(two_pi * static_cast<float>(i) / static_cast<float>(n)));
    }
    return table;
}

} // namespace tunesmith::song
