#pragma once
// The director of headless clips: the real game shell built for capture, without a window.
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include <zoomfray/demo/options.hpp>
#include <zoomfray/demo/plan.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/versus/device.hpp>

namespace zoomfray::demo::director {

class Director {
public:
    // The capture shell: the fighters and campaign levels as the game loads them, no save directory, the
    // recording audio, the game's effect state, no editor, and the frame size as its view size.
    static std::expected<Director, std::string> create(const options::Options &options);

    // What a script may name: the shell's fighters, arenas and campaign levels.
    scenario::Catalog catalog() const;

    shell::Shell shell;
    std::vector<versus::device::Level> cpu_levels; // the current versus clip's CPU level per slot
    options::Options options;
    std::uint32_t bot_seed = 0; // the current versus clip's bot seed

private:
    Director(shell::Shell built, options::Options copied)
        : shell(std::move(built)), options(std::move(copied)) {}
};

} // namespace zoomfray::demo::director
