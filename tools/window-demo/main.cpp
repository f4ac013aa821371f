// window-demo: the window host loop and the fixed-step game loop with a square that the arrow keys move.
#include <cstdio>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <keepsake/printable.hpp>

#include "demo.hpp"

int main(int argc, char **argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto parsed = window_demo::parse(arguments);
    if (const auto *error = std::get_if<std::string>(&parsed)) {
        fmt::print(stderr, "Error: {}\n{}", keepsake::printable(*error), window_demo::usage);
        return 1;
    }
    const auto &options = std::get<window_demo::Options>(parsed);
    if (options.help) {
        fmt::print("{}", window_demo::usage);
        return 0;
    }
    return window_demo::run(options);
}
