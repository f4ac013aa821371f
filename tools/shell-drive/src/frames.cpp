/*
 * Turns the shell's state after a step into a PNG on disk and a line for the log. Creation
 * prepares the directory and the headless target once, and the writer then reuses that target for
 * each frame. Writing a frame goes through drawing, reading the pixels back and encoding them, and
 * a failure at any stage comes back as text, which ends the run when drive receives it.
 */
#include <shelldrive/frames.hpp>

#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <keepsake/printable.hpp>

namespace shelldrive {

std::expected<FrameWriter, std::string> FrameWriter::create(std::filesystem::path directory,
                                                            quadrel::vector::Vector size) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    // The second test catches a path that gave no error and still is no directory; the message
    // then has no system cause to quote.
    if (error || !std::filesystem::is_directory(directory)) {
        return std::unexpected(
            keepsake::printable(fmt::format("--frames: cannot make the directory {}: {}", directory.string(),
                                            error ? error.message() : std::string("not a directory"))));
    }
    auto offscreen = zoomfray::render::Offscreen::create(static_cast<std::uint32_t>(size.x),
                                                         static_cast<std::uint32_t>(size.y));
    if (!offscreen) {
        return std::unexpected(
            fmt::format("--frames: no headless GPU: {}", framegrab::to_string(offscreen.error())));
    }
    return FrameWriter(std::move(directory), std::move(*offscreen));
}

std::expected<framegrab::Image, std::string> FrameWriter::draw(const zoomfray::shell::Shell &shell) {
    // Drawing must come before the read, which fetches what the target holds.
    offscreen_.draw_game(shell);
    auto image = offscreen_.read();
    if (!image) {
        return std::unexpected(
            fmt::format("reading the frame back failed: {}", framegrab::to_string(image.error())));
    }
    return std::move(*image);
}

std::expected<std::string, std::string> FrameWriter::write(const zoomfray::shell::Shell &shell,
                                                           std::uint64_t step) {
    // Padding to six digits keeps file names in step order: step 42 gives 000042. From step
    // 1000000 on the name simply grows longer.
    const std::string name = fmt::format("{:06}", step);
    auto image = draw(shell);
    if (!image) {
        return std::unexpected(fmt::format("frame {}: {}", name, image.error()));
    }
    const std::filesystem::path path = directory_ / (name + ".png");
    if (auto written = framegrab::write_png(*image, path); !written) {
        return std::unexpected(keepsake::printable(
            fmt::format("writing {} failed: {}", path.string(), framegrab::to_string(written.error()))));
    }
    return fmt::format("frame {} screen={}\n", name, zoomfray::shell::name(shell.screen));
}

} // namespace shelldrive
