/*
 * Renders frames into a texture instead of a window and reads the pixels back. A frame opens with
 * begin and closes with submit, or with discard, which runs only the drawing aimed at images.
 * After that finish waits for the device, and read or read_in_place fetches the target; draw_game
 * goes from begin to submit in one call.
 */
#include <zoomfray/render/offscreen.hpp>

#include <span>
#include <utility>
#include <variant>
#include <vector>

#include <zoomfray/render/draw.hpp>

namespace zoomfray::render {

// The target and canvas are built from the member headless_, as the parameter has been moved from
// by then; headless_ must therefore be declared before them.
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
    // Without the reset, the translation below would add up from frame to frame. It puts the
    // origin at the centre: (640, 360) for a 1280 by 720 target.
    canvas_.reset_transform();
    canvas_.translate(static_cast<float>(target_.width) / 2.0f, static_cast<float>(target_.height) / 2.0f);
    return canvas_;
}

void Offscreen::submit() {
    if (auto buffer = canvas_.flush_to_output(target_.texture)) {
        headless_.queue.submit(*buffer);
    }
}

std::optional<::gpu::CommandBuffer> Offscreen::GpuCanvas::flush_images_only(const ::gpu::Texture &target) {
    std::vector<pictor::renderer::Command> commands = take_commands();
    std::vector<pictor::renderer::Command> kept;
    // Commands ahead of the first target switch aim at the output, hence true. From draw A, switch
    // to image, draw B, switch to screen, draw C, only the image switch and B are kept.
    bool on_output = true;
    for (pictor::renderer::Command &command : commands) {
        if (const auto *set = std::get_if<pictor::renderer::kind::SetRenderTarget>(&command.kind)) {
            on_output = set->target.is_screen();
        }
        if (!on_output) {
            kept.push_back(std::move(command));
        }
    }
    auto output = renderer().render(target, images(), std::span<const pictor::renderer::Vertex>(vertices()),
                                    std::move(kept));
    // What it drew into images was rendered.
    mark_rendered();
    finish_flush();
    return output;
}

void Offscreen::discard() {
    // Still submitted, so that images drawn during the dropped frame hold their new content for
    // later ones.
    if (auto buffer = canvas_.flush_images_only(target_.texture)) {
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

std::expected<void, framegrab::Error>
Offscreen::read_in_place(const std::function<void(const framegrab::ImageView &)> &use) const {
    return headless_.read_in_place(target_, use);
}

void Offscreen::draw_game(const shell::Shell &shell) {
    draw(begin(), ui_, shell, size());
    submit();
}

quadrel::vector::Vector Offscreen::size() const {
    return {static_cast<float>(target_.width), static_cast<float>(target_.height)};
}

} // namespace zoomfray::render
