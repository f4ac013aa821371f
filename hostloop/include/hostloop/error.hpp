#pragma once
// The host's failures: a display text from the window library or the GPU layer.
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace hostloop {

struct Error {
    std::string text;
    friend bool operator==(const Error &, const Error &) = default;
};

inline const std::string &to_string(const Error &error) {
    return error.text;
}

} // namespace hostloop

template <> struct fmt::formatter<hostloop::Error> : fmt::formatter<std::string_view> {
    auto format(const hostloop::Error &error, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(error.text, ctx);
    }
};
