// ui-layout W H KIND …: the screen layout of a view, or what a point hits.
#include "report.hpp"

#include <cstdio>
#include <string_view>
#include <vector>

#include <fmt/format.h>

int main(int argc, char **argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        std::fputs(ui_layout::usage.data(), stdout);
        return 0;
    }
    const auto out = ui_layout::report(args);
    if (!out) {
        fmt::print(stderr, "Error: {}\n{}", out.error(), ui_layout::usage);
        return 1;
    }
    std::fputs(out->c_str(), stdout);
    return 0;
}
