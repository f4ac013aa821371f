#pragma once
// How a versus match names and colours its player slots: the intro's tags, the outro's winner line.
#include <cstddef>
#include <string>

#include <zoomfray/input/device.hpp>
#include <zoomfray/ui/theme.hpp>

namespace zoomfray::shell::versus {

// "CPU {}" for a computer player, else "P{}", numbered from 1.
std::string slot_name(std::size_t index, zoomfray::versus::device::Device control);

// The player colour of slot index modulo 4.
inline ui::theme::Packed slot_color(std::size_t index) {
    return ui::theme::player_color(static_cast<std::uint32_t>(index % 4));
}

// The outro's colour when no single fighter won: amber.
inline constexpr ui::theme::Packed draw_color = ui::theme::pack(255, 138, 30);

} // namespace zoomfray::shell::versus
