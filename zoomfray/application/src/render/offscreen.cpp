#include <zoomfray/render/offscreen.hpp>

#include <utility>

#include <zoomfray/render/draw.hpp>

namespace zoomfray::render {

Offscreen::Offscreen(framegrab::Headless headless, std::uint32_t width, std::uint32_t height)
    : headless_(std::move(headless)),
      target_(headless_.target(width, height, gpu::TextureFormat::Rgba8Unorm)),
      canvas_(pictor::renderer::gpu::GpuRenderer(headless_.device, headless_.queue)) {}

std::expected<Offscreen, framegrab::Error> Offscreen::create(std::uint32_t width, std::uint32_t height) {
    auto headless = framegrab::Headless::blocking();
    if (!headless) {
        return std::unexpected(std::move(headless.error()));
    }
    return Offscreen(std::move(*headless), width, height);
}

pictor::Canvas &Offscreen::begin() {
    canvas_.set_size(target_.width, target_.height, 1.0f);
    canvas_.reset_transform();
    canvas_.translate(static_cast<float>(target_.width) / 2.0f, static_cast<float>(target_.height) / 2.0f);
    return canvas_;
}

void Offscreen::submit() {
    if (auto buffer = canvas_.flush_to_output(target_.texture)) {
        headless_.queue.submit(*buffer);
    }
}

void Offscreen::finish() const {
    // A failed wait shows again, and is reported, at the read-back.
    (void)headless_.device.poll(true);
}

std::expected<framegrab::Image, framegrab::Error> Offscreen::read() const {
    return headless_.read_image(target_);
}

void Offscreen::draw_game(const shell::Shell &shell) {
    draw(begin(), ui_, shell, size());
    submit();
}

quadrel::vector::Vector Offscreen::size() const {
    return {static_cast<float>(target_.width), static_cast<float>(target_.height)};
}

} // namespace zoomfray::render
