/*
 * Implements the renderer interface by keeping what it is given in memory instead of drawing it.
 * Each render call appends one frame with its own vertices and commands, while image calls work on
 * plain byte buffers and raise shared counters. Two flags make allocation or updates fail on
 * demand.
 */
#include <pictor/renderer/recording.hpp>

#include <algorithm>

namespace pictor::renderer::recording {

namespace {
// Rgb8 is stored with four channels, just like Rgba8.
std::size_t channels_of(image::PixelFormat format) {
    return format == image::PixelFormat::Gray8 ? 1 : 4;
}
} // namespace

// Inside the initialisers info names the parameter, so the buffer size does not depend on the
// member being set first.
RecordingTexture::RecordingTexture(const image::ImageInfo &info)
    : info(info), pixels(info.width * info.height * channels_of(info.format), 0) {}

std::size_t RecordingRenderer::render(OutputTexture target, const image::ImageStore &,
                                      std::span<const Vertex> vertices, std::vector<Command> commands) {
    RecordedFrame frame;
    frame.target_width = target.width;
    frame.target_height = target.height;
    // The span only borrows the caller's vertices, so the frame needs a copy to outlive the call.
    frame.vertices.assign(vertices.begin(), vertices.end());
    frame.commands = std::move(commands);
    frames_.push_back(std::move(frame));
    // The count comes from the stored frame because the parameter has been moved from.
    return frames_.back().commands.size();
}

std::expected<Image, error::ErrorKind> RecordingRenderer::alloc_image(const image::ImageInfo &info) {
    // Checked before the counter, so a refused allocation is not counted.
    if (fail_alloc_) {
        return std::unexpected(error::ErrorKind::RendererFailure);
    }
    ++counts_->allocated;
    return Image{info, std::make_shared<RecordingTexture>(info)};
}

std::expected<void, error::ErrorKind> RecordingRenderer::update_image(Image &image,
                                                                      const image::ImageSource &source,
                                                                      std::size_t x, std::size_t y) {
    if (fail_update_) {
        return std::unexpected(error::ErrorKind::RendererFailure);
    }
    // The cast gives null for an empty texture or one of another renderer's type, and both end as
    // a failure.
    auto *texture = dynamic_cast<RecordingTexture *>(image.texture.get());
    if (texture == nullptr) {
        return std::unexpected(error::ErrorKind::RendererFailure);
    }
    // Counted before the channel check, so an update refused for its format still raises the
    // count.
    ++counts_->updates;
    const std::vector<std::uint8_t> rows = source.packed_rows();
    const std::size_t in_channels = source.kind() == image::ImageSource::Kind::Gray ? 1 : 4;
    const std::size_t out_channels = channels_of(texture->info.format);
    if (in_channels != out_channels) {
        return std::unexpected(error::ErrorKind::UnsupportedImageFormat);
    }
    const std::size_t w = source.width();
    for (std::size_t row = 0; row < source.height() && y + row < texture->info.height; ++row) {
        // Clips the row at the right edge: 20 pixels written at x = 90 into a width of 100 copy
        // 10. The source still advances by its full width per row.
        const std::size_t count = std::min(w, texture->info.width - std::min(x, texture->info.width));
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(row * w * in_channels), count * in_channels,
                    texture->pixels.begin() +
                        static_cast<std::ptrdiff_t>(((y + row) * texture->info.width + x) * out_channels));
    }
    return {};
}

// The image arrives by value, so its share of the texture is released when the call ends.
void RecordingRenderer::delete_image(Image) {
    ++counts_->deleted;
}

const RecordingTexture *RecordingRenderer::texture_of(const Image &image) {
    return dynamic_cast<const RecordingTexture *>(image.texture.get());
}

} // namespace pictor::renderer::recording
