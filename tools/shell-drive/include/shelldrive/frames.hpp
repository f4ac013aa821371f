#pragma once
// The frames of a shell-drive run: each drawn headless by the game's frame composition, read back and
// written as DIR/SSSSSS.png.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <utility>

#include <framegrab/framegrab.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/render/offscreen.hpp>
#include <zoomfray/shell/shell.hpp>

namespace shelldrive {

class FrameWriter {
public:
    // A headless GPU, a target and a canvas of the size; the directory is made when missing.
    static std::expected<FrameWriter, std::string> create(std::filesystem::path directory,
                                                          quadrel::vector::Vector size);

    // The shell's frame as the window would show it, read back.
    std::expected<framegrab::Image, std::string> draw(const zoomfray::shell::Shell &shell);
    // The frame after step `step` written as DIR/SSSSSS.png; the log line "frame SSSSSS screen=NAME".
    std::expected<std::string, std::string> write(const zoomfray::shell::Shell &shell, std::uint64_t step);

private:
    FrameWriter(std::filesystem::path directory, zoomfray::render::Offscreen offscreen)
        : directory_(std::move(directory)), offscreen_(std::move(offscreen)) {}

    std::filesystem::path directory_;
    zoomfray::render::Offscreen offscreen_;
};

} // namespace shelldrive
