/*
 * Renders a character's step as text and feeds its motion into a hash, so that two runs can be
 * compared. The text is rounded by the decimals helper, while the hash takes the exact float bits.
 */
#include <zoomfray/character/trace.hpp>

#include <array>
#include <bit>
#include <fmt/format.h>
#include <zoomfray/decimals.hpp>

namespace zoomfray::character::trace {

std::string_view mode_name(MovementMode mode) {
    constexpr std::array<std::string_view, 10> names{"Stand", "Run",  "Brake", "Crouch",   "Uncrouch",
                                                     "Slide", "Rise", "Fall",  "WallJump", "Land"};
    const auto index = static_cast<std::size_t>(mode);
    // A mode beyond the table gives "?" instead of reading past its end.
    return index < names.size() ? names[index] : std::string_view("?");
}

std::string step_line(std::uint64_t step, const Character &c) {
    using decimals::three;
    const auto &m = c.state.movement;
    std::string points;
    for (const auto &point : c.state.points) {
        if (!points.empty()) {
            points += ',';
        }
        points += point.is_free() ? 'F' : 'G';
    }
    return fmt::format("step {} x={} y={} vx={} vy={} mode={} points={}", step, three(m.transform.position.x),
                       three(m.transform.position.y), three(m.movement.velocity.x),
                       three(m.movement.velocity.y), mode_name(c.mode), points);
}

void hash_motion(pictor::text::hash::Fnv1a &hash, const Character &c) {
    const auto &m = c.state.movement;
    // The order of the values is part of the hash; changing it changes every result.
    for (const float value :
         {m.transform.position.x, m.transform.position.y, m.movement.velocity.x, m.movement.velocity.y}) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            // Shifting emits the low byte first whatever the machine's byte order.
            hash.write_u8(static_cast<std::uint8_t>(bits >> shift));
        }
    }
}

std::string hex(std::uint64_t hash) {
    // Padded to a fixed width: 255 becomes 00000000000000ff.
    return fmt::format("{:016x}", hash);
}

} // namespace zoomfray::character::trace
