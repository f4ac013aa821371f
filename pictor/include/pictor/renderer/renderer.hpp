#pragma once
// What the canvas records per frame, and the renderer operations it calls.
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include <pictor/color.hpp>
#include <pictor/composite.hpp>
#include <pictor/error.hpp>
#include <pictor/image.hpp>
#include <pictor/render_target.hpp>
#include <pictor/renderer/params.hpp>

namespace pictor::image {
class ImageStore;
}

namespace pictor::renderer {

// 20 bytes, uploaded as they stand: position in render-target pixels, z, texture or fringe coordinates.
struct Vertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;

    constexpr Vertex() = default;
    // z = 0, as for every vertex but those of clear rectangles.
    constexpr Vertex(float x, float y, float u, float v) : x(x), y(y), u(u), v(v) {}
    constexpr Vertex(float x, float y, float z, float u, float v) : x(x), y(y), z(z), u(u), v(v) {}
    friend constexpr bool operator==(const Vertex &, const Vertex &) = default;
};
static_assert(sizeof(Vertex) == 20);

// First vertex index and vertex count in the frame's vertex list.
struct VertexRange {
    std::size_t first = 0;
    std::size_t count = 0;
    friend constexpr bool operator==(const VertexRange &, const VertexRange &) = default;
};

struct VertexRanges {
    std::optional<VertexRange> fill_range;
    std::optional<VertexRange> stroke_range;
    friend bool operator==(const VertexRanges &, const VertexRanges &) = default;
};

// The vertex ranges of a command, held contiguously: the one of a fill or a stroke in place, so that
// recording it allocates nothing; a list of two or more on the heap.
class VertexRangesList {
public:
    VertexRangesList() = default;
    VertexRangesList(std::initializer_list<VertexRanges> list) : VertexRangesList(std::span(list)) {}
    VertexRangesList(const std::vector<VertexRanges> &list) : VertexRangesList(std::span(list)) {}
    explicit VertexRangesList(std::span<const VertexRanges> list) {
        for (const VertexRanges &r : list) {
            push_back(r);
        }
    }

    void push_back(const VertexRanges &ranges) {
        if (size_ == 0) {
            one_ = ranges;
        } else {
            if (size_ == 1) {
                more_.assign(1, one_);
            }
            more_.push_back(ranges);
        }
        ++size_;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const VertexRanges *begin() const { return size_ <= 1 ? &one_ : more_.data(); }
    const VertexRanges *end() const { return begin() + size_; }
    const VertexRanges &operator[](std::size_t i) const { return begin()[i]; }

    friend bool operator==(const VertexRangesList &a, const VertexRangesList &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    VertexRanges one_;
    std::vector<VertexRanges> more_;
    std::size_t size_ = 0;
};

// The kinds, in tag order; the variant index is the tag.
namespace kind {
struct SetRenderTarget {
    RenderTarget target;
};
struct ClearRect {
    color::Color color;
};
struct ConvexFill {
    params::Params params;
};
struct ConcaveFill {
    params::Params stencil_params;
    params::Params fill_params;
};
struct Stroke {
    params::Params params;
};
// The first block serves the fringe and stencil-reset passes, the second the base pass.
struct StencilStroke {
    params::Params params1;
    params::Params params2;
};
struct Triangles {
    params::Params params;
};
struct FilterImage {
    float blur_sigma = 0.0f;
    image::ImageId target{};
};
// The command's image copied onto the current target.
struct CopyImage {};
} // namespace kind

using CommandKind =
    std::variant<kind::SetRenderTarget, kind::ClearRect, kind::ConvexFill, kind::ConcaveFill, kind::Stroke,
                 kind::StencilStroke, kind::Triangles, kind::FilterImage, kind::CopyImage>;

struct Command {
    CommandKind kind;
    VertexRangesList vertex_ranges;
    std::optional<VertexRange> triangles_range;
    std::optional<image::ImageId> image;
    GlyphTexture glyph_texture;
    FillRule fill_rule = FillRule::NonZero;
    CompositeOperationState composite;

    explicit Command(CommandKind kind) : kind(std::move(kind)) {}
    // The tag of the kind (0 SetRenderTarget … 7 FilterImage, 8 CopyImage).
    std::size_t tag() const { return kind.index(); }
};

// A renderer's texture; each renderer derives its own.
class Texture {
public:
    virtual ~Texture() = default;
};

// An image's description and the texture the renderer made for it.
struct Image {
    image::ImageInfo info;
    std::shared_ptr<Texture> texture;
};

// The image operations every renderer offers. A renderer also draws frames: see FrameRenderer.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual std::expected<Image, error::ErrorKind> alloc_image(const image::ImageInfo &info) = 0;
    virtual std::expected<void, error::ErrorKind> update_image(Image &image, const image::ImageSource &source,
                                                               std::size_t x, std::size_t y) = 0;
    virtual void delete_image(Image image) = 0;

    // The canvas calls none of these three.
    virtual std::size_t max_image_size() const { return 16384; }
    virtual void set_size(std::uint32_t /*width*/, std::uint32_t /*height*/, float /*pixel_ratio*/) {}
    virtual std::expected<std::vector<std::uint8_t>, error::ErrorKind> screenshot() {
        return std::unexpected(error::ErrorKind::ScreenshotUnsupported);
    }
};

// A renderer that draws one frame: render(target texture, images, vertices, commands) → its output.
template <class R>
concept FrameRenderer = std::derived_from<R, Renderer> &&
    requires(R &r, typename R::OutputTexture target, const image::ImageStore &images,
             std::span<const Vertex> vertices, std::vector<Command> commands) {
    r.render(std::move(target), images, vertices, std::move(commands));
};

} // namespace pictor::renderer
