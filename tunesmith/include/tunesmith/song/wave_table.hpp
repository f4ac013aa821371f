#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tunesmith::song {

// The table of a standard wave ("sine", "saw", "triangle", "hard_square", "soft_square", "hill") with n
// entries, entry i at angle 2π·i/n; none for any other name.
std::optional<std::vector<float>> standard_waveform(std::string_view name, std::size_t n);

} // namespace tunesmith::song
