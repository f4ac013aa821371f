#include <shelldrive/frames.hpp>

#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <zoomfray/render/draw.hpp>

namespace shelldrive {

FrameWriter::FrameWriter(std::filesystem::path directory, quadrel::vector::Vector size,
                         framegrab::Headless headless)
    : directory_(std::move(directory)), size_(size), headless_(std::move(headless)),
      target_(headless_.target(static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y),
                               gpu::TextureFormat::Rgba8Unorm)),
      canvas_(pictor::renderer::gpu::GpuRenderer(headless_.device, headless_.queue)) {
    canvas_.set_size(target_.width, target_.height, 1.0f);
}

std::expected<FrameWriter, std::string> FrameWriter::create(std::filesystem::path directory,
                                                            quadrel::vector::Vector size) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error || !std::filesystem::is_directory(directory)) {
        return std::unexpected(
            keepsake::printable(fmt::format("--frames: cannot make the directory {}: {}", directory.string(),
                                            error ? error.message() : std::string("not a directory"))));
    }
    auto headless = framegrab::Headless::create();
    if (!headless) {
        return std::unexpected(
            fmt::format("--frames: no headless GPU: {}", framegrab::to_string(headless.error())));
    }
    return FrameWriter(std::move(directory), size, std::move(*headless));
}

std::expected<framegrab::Image, std::string> FrameWriter::draw(const zoomfray::shell::Shell &shell) {
    // The window's base transform puts the origin at its centre.
    canvas_.save();
    canvas_.translate(size_.x / 2.0f, size_.y / 2.0f);
    zoomfray::render::draw(canvas_, ui_, shell, size_);
    canvas_.restore();
    if (auto buffer = canvas_.flush_to_output(target_.texture)) {
        headless_.queue.submit(*buffer);
    }
    auto image = headless_.read_image(target_);
    if (!image) {
        return std::unexpected(
            fmt::format("reading the frame back failed: {}", framegrab::to_string(image.error())));
    }
    return std::move(*image);
}

std::expected<std::string, std::string> FrameWriter::write(const zoomfray::shell::Shell &shell,
                                                           std::uint64_t step) {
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
