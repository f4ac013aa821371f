/*
 * Defines typed bit sets for buffer and texture usage, shader stages and colour writes, whose
 * operators are limited by the FlagSet concept to these four enums, so two different sets cannot
 * be combined and a further enum must be added to the concept first.
 */
#pragma once
#include <cstdint>
#include <type_traits>

namespace gpu {

// Bit sets as in WebGPU: combine with |, test with contains().
enum class BufferUsage : std::uint32_t {
    NONE = 0,
    MAP_READ = 1,
    MAP_WRITE = 2,
    COPY_SRC = 4,
    COPY_DST = 8,
    INDEX = 16,
    VERTEX = 32,
    UNIFORM = 64,
};

enum class TextureUsage : std::uint32_t {
    NONE = 0,
    COPY_SRC = 1,
    COPY_DST = 2,
    TEXTURE_BINDING = 4,
    RENDER_ATTACHMENT = 16,
};

enum class ShaderStage : std::uint32_t {
    NONE = 0,
    VERTEX = 1,
    FRAGMENT = 2,
};

enum class ColorWrites : std::uint32_t {
    NONE = 0,
    RED = 1,
    GREEN = 2,
    BLUE = 4,
    ALPHA = 8,
    ALL = 15,
};

template <class E>
concept FlagSet = std::is_same_v<E, BufferUsage> || std::is_same_v<E, TextureUsage> ||
    std::is_same_v<E, ShaderStage> || std::is_same_v<E, ColorWrites>;

template <FlagSet E> constexpr E operator|(E a, E b) {
    return E(std::uint32_t(a) | std::uint32_t(b));
}
template <FlagSet E> constexpr E operator&(E a, E b) {
    return E(std::uint32_t(a) & std::uint32_t(b));
}
// True when every bit of `bits` is in `set`.
template <FlagSet E> constexpr bool contains(E set, E bits) {
    // RED does not contain RED | GREEN, as 1 & 3 is not 3; NONE is contained in every set.
    return (std::uint32_t(set) & std::uint32_t(bits)) == std::uint32_t(bits);
}

} // namespace gpu
