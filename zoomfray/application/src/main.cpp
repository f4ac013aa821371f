// The zoomfray executable: reads the command line and takes its road.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <keepsake/printable.hpp>

#include <zoomfray/demo/capture.hpp>
#include <zoomfray/demo/content.hpp>
#include <zoomfray/demo/director.hpp>
#include <zoomfray/demo/options.hpp>
#include <zoomfray/editor/dialogs.hpp>
#include <zoomfray/game/road.hpp>

namespace {

int fail(const std::string &message) {
    fmt::print(stderr, "Error: {}\n", message);
    return 1;
}

// The usage text, unchanged; a failed write is an error, not a silent success.
int print_usage() {
    const auto text = zoomfray::demo::options::USAGE;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        return fail(fmt::format("writing the usage text failed: {}", std::strerror(errno)));
    }
    return 0;
}

// The fighters and arenas a capture may name, from a capture director built with the list's options.
int print_list() {
    const zoomfray::demo::options::Options options; // the defaults, with no output directory
    std::string text;
    {
        const auto director = zoomfray::demo::director::Director::create(options);
        if (!director) {
            return fail(director.error());
        }
        text = zoomfray::demo::list_text(director->catalog());
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        return fail(fmt::format("writing the demo list failed: {}", std::strerror(errno)));
    }
    return 0;
}

// The headless capture; its progress lines and its one error line go to standard error.
int record(const zoomfray::demo::options::Options &options) {
    const auto report = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    };
    if (auto captured = zoomfray::demo::capture::run(options, report); !captured) {
        return fail(fmt::format("demo capture into {}: {}", keepsake::printable(options.out.string()),
                                captured.error()));
    }
    return 0;
}

struct Road {
    std::span<const std::string> arguments;

    int operator()(const zoomfray::demo::options::Help &) const { return print_usage(); }
    int operator()(const zoomfray::demo::options::List &) const { return print_list(); }
    int operator()(const zoomfray::demo::options::Capture &capture) const { return record(capture.options); }
    int operator()(const zoomfray::demo::options::Game &game) const {
        return zoomfray::game::game_road(arguments, game.impact_ko);
    }
};

} // namespace

int main(int argc, char **argv) {
    zoomfray::editor::dialogs::prepare_environment(); // first: no thread runs yet
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto parsed = zoomfray::demo::options::parse(arguments);
    if (!parsed) {
        return fail(parsed.error());
    }
    return std::visit(Road{arguments}, *parsed);
}
