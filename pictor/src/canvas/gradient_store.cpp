#include <pictor/gradient_store.hpp>

#include <cmath>

#include <tallyn/saturate.hpp>

namespace pictor::gradient_store {

namespace {

using Pixels = std::array<std::uint8_t, 4 * gradient_width>;

std::uint8_t byte_of(float v) {
    return tallyn::saturating_cast<std::uint8_t>(v);
}

// Float to pixel index, truncating; negative and NaN give 0.
std::size_t index_of(float position) {
    const std::size_t i = tallyn::saturating_cast<std::size_t>(position * static_cast<float>(gradient_width));
    return i < gradient_width ? i : gradient_width;
}

float clamp01(float v) {
    if (!(v > 0.0f)) {
        return 0.0f;
    }
    return v < 1.0f ? v : 1.0f;
}

// Straight colour with its alpha already multiplied by the key's factor.
void put(Pixels &pixels, std::size_t i, float r, float g, float b, float a) {
    pixels[4 * i + 0] = byte_of(255.0f * r * a);
    pixels[4 * i + 1] = byte_of(255.0f * g * a);
    pixels[4 * i + 2] = byte_of(255.0f * b * a);
    pixels[4 * i + 3] = byte_of(255.0f * a);
}

void fill(Pixels &pixels, std::size_t from, std::size_t to, const color::Color &c, float alpha) {
    for (std::size_t i = from; i < to && i < gradient_width; ++i) {
        put(pixels, i, c.r, c.g, c.b, c.a * alpha);
    }
}

} // namespace

Pixels bake(const paint::MultiStopGradient &gradient) {
    Pixels pixels{};
    const auto stops = gradient.stop_list();
    if (stops.empty()) {
        return pixels;
    }
    const float alpha = gradient.alpha;
    // One past the highest pixel written so far.
    std::size_t written = 0;
    if (stops.front().offset > 0.0f) {
        const float lead = stops.front().offset < 1.0f ? stops.front().offset : 1.0f;
        written = index_of(lead);
        fill(pixels, 0, written, stops.front().color, alpha);
    }
    bool cut_short = false;
    for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
        const paint::GradientStop &from = stops[k];
        const paint::GradientStop &to = stops[k + 1];
        if (from.offset < 1.0f && 1.0f < to.offset) {
            const std::size_t start = index_of(from.offset > 0.0f ? from.offset : 0.0f);
            fill(pixels, start, gradient_width, from.color, alpha);
            written = gradient_width;
        } else {
            const float p = clamp01(from.offset);
            const float q = clamp01(to.offset);
            const std::size_t s0 = index_of(p);
            const std::size_t s1 = index_of(q);
            if (p <= q && s1 > s0) {
                const float span = static_cast<float>(s1 - s0);
                const float a0 = from.color.a * alpha;
                const float a1 = to.color.a * alpha;
                for (std::size_t j = 0; j < s1 - s0; ++j) {
                    const float t = static_cast<float>(j) / span;
                    put(pixels, s0 + j, from.color.r + (to.color.r - from.color.r) * t,
                        from.color.g + (to.color.g - from.color.g) * t,
                        from.color.b + (to.color.b - from.color.b) * t, a0 + (a1 - a0) * t);
                }
                if (s1 > written) {
                    written = s1;
                }
            }
        }
        if (from.offset > 1.0f) {
            cut_short = true;
            break;
        }
    }
    // Past the last stop the last colour holds.
    if (!cut_short) {
        fill(pixels, written, gradient_width, stops.back().color, alpha);
    }
    return pixels;
}

std::expected<image::ImageId, error::ErrorKind>
GradientStore::lookup_or_add(const paint::MultiStopGradient &key, image::ImageStore &images,
                             renderer::Renderer &renderer) {
    if (auto it = previous_.find(key); it != previous_.end()) {
        const image::ImageId id = it->second;
        auto node = previous_.extract(it);
        current_.insert(std::move(node));
        return id;
    }
    if (auto it = current_.find(key); it != current_.end()) {
        return it->second;
    }
    const Pixels pixels = bake(key);
    const auto source = image::ImageSource::rgba(pixels, gradient_width, 1, gradient_width);
    // A texture of an earlier frame's stop list is refilled before a new one is made: stop lists whose
    // alpha changes every frame then cost an upload, not a texture.
    if (!spare_.empty()) {
        const image::ImageId id = spare_.back();
        spare_.pop_back();
        if (auto uploaded = images.update(renderer, id, source, 0, 0); !uploaded) {
            images.remove(renderer, id);
            return std::unexpected(uploaded.error());
        }
        current_.emplace(key, id);
        return id;
    }
    auto id = images.alloc(
        renderer, image::ImageInfo{gradient_width, 1, image::flags::REPEAT_Y, image::PixelFormat::Rgba8});
    if (!id) {
        return std::unexpected(id.error());
    }
    auto uploaded = images.update(renderer, *id, source, 0, 0);
    if (!uploaded) {
        // The texture is released again, so a failed upload leaves nothing behind.
        images.remove(renderer, *id);
        return std::unexpected(uploaded.error());
    }
    current_.emplace(key, *id);
    return *id;
}

void GradientStore::release_old_gradients(image::ImageStore &images, renderer::Renderer &renderer) {
    // Spares left unused for a whole frame go; the textures not looked up in this frame become spares.
    for (const image::ImageId id : spare_) {
        images.remove(renderer, id);
    }
    spare_.clear();
    for (const auto &[key, id] : previous_) {
        spare_.push_back(id);
    }
    previous_ = std::move(current_);
    current_.clear();
}

} // namespace pictor::gradient_store
