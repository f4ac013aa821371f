// How each command kind is drawn: passes, topology, culling, stencil and blend.
#include <pictor/renderer/gpu_draw.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include <pictor/image_store.hpp>
#include <pictor/paint.hpp>
#include <pictor/renderer/gpu.hpp>

namespace pictor::renderer::gpu::draw {

namespace {

using ::gpu::Face;
using ::gpu::PrimitiveTopology;
using pipeline::ImageOrTexture;

std::optional<ImageOrTexture> image_of(const Command &command) {
    if (command.image) {
        return ImageOrTexture{*command.image};
    }
    return std::nullopt;
}

bool any_fill(const Command &command) {
    return std::any_of(command.vertex_ranges.begin(), command.vertex_ranges.end(),
                       [](const VertexRanges &r) { return r.fill_range.has_value(); });
}

bool any_stroke(const Command &command) {
    return std::any_of(command.vertex_ranges.begin(), command.vertex_ranges.end(),
                       [](const VertexRanges &r) { return r.stroke_range.has_value(); });
}

// The box of every vertex the command draws; none when it draws none.
std::optional<std::array<float, 4>> command_box(const Command &command, const RenderPassBuilder &builder) {
    std::optional<std::array<float, 4>> box;
    auto add = [&](const std::optional<VertexRange> &range) {
        if (!range) {
            return;
        }
        for (const Vertex &v : builder.vertices_of(*range)) {
            // Starting from the first vertex, not from a box of zeros, keeps the origin out of the
            // result and leaves it empty when there are no vertices.
            if (!box) {
                box = std::array<float, 4>{v.x, v.y, v.x, v.y};
            }
            auto &b = *box;
            b = {std::min(b[0], v.x), std::min(b[1], v.y), std::max(b[2], v.x), std::max(b[3], v.y)};
        }
    };
    add(command.triangles_range);
    for (const VertexRanges &r : command.vertex_ranges) {
        add(r.fill_range);
        add(r.stroke_range);
    }
    return box;
}

// Whether the command's gradient (if any) is linear over every vertex it draws.
bool linear_over(const Command &command, const RenderPassBuilder &builder, const params::Params &params) {
    using namespace params;
    if (params.shader_type != SHADER_TYPE_FillGradient &&
        params.shader_type != SHADER_TYPE_FillImageGradient) {
        return false;
    }
    // The box spans fills, strips and triangles together, so one answer holds for each draw of the
    // command. A command without vertices counts as not linear.
    const auto box = command_box(command, builder);
    return box && pipeline::linear_gradient(params, (*box)[0], (*box)[1], (*box)[2], (*box)[3]);
}

// Coverage is judged for this range alone, while linear was worked out once for the whole command.
pipeline::DrawHints hints_for(const RenderPassBuilder &builder, const params::Params &params,
                              const VertexRange &range, bool linear) {
    return {pipeline::full_coverage(params, builder.vertices_of(range)), linear};
}

// The triangles of the command's strips.
std::size_t strip_triangles(const Command &command) {
    std::size_t triangles = 0;
    for (const VertexRanges &r : command.vertex_ranges) {
        // A strip of n vertices makes n - 2 triangles, so 10 vertices count as 8. Shorter ranges
        // make none and must not reach the subtraction.
        if (r.stroke_range && r.stroke_range->count >= 3) {
            triangles += r.stroke_range->count - 2;
        }
    }
    return triangles;
}

// Draws with whatever pipeline was set last, so the caller has to call update_renderpass first.
// stencil_stroke relies on this to repeat the same strips under different stencil states.
void draw_strokes(const Command &command, RenderPassBuilder &builder) {
    for (const VertexRanges &r : command.vertex_ranges) {
        if (r.stroke_range) {
            builder.draw(*r.stroke_range);
        }
    }
}

} // namespace

void clear_rect(const image::ImageStore &images, const color::Color &color, const Command &command,
                CommandToPipelineAndBindGroupMapper &mapper, RenderPassBuilder &builder) {
    if (!command.triangles_range) {
        return;
    }
    params::Params params(images, geometry::Transform2D::identity(),
                          paint::PaintFlavor{paint::flavor::Color{color}}, GlyphTexture::none(), std::nullopt,
                          0.0f, 0.0f, 0.0f);
    // Set after construction so that it replaces the type the constructor left there. With the
    // replacing blend below, the colour overwrites the target instead of mixing with it, and with
    // no cull face the winding of the triangles does not matter.
    params.shader_type = params::SHADER_TYPE_FillColorUnclipped;
    mapper.update_renderpass(builder, ::gpu::BlendState::replace(), PrimitiveTopology::TriangleList,
                             std::nullopt, std::nullopt, params, images, std::nullopt, GlyphTexture::none());
    builder.draw(*command.triangles_range);
}

void convex_fill(const Command &command, CommandToPipelineAndBindGroupMapper &mapper,
                 RenderPassBuilder &builder, const params::Params &params, const image::ImageStore &images) {
    const ::gpu::BlendState blend = pipeline::blend_state(command);
    const auto image = image_of(command);
    // linear_over reads every vertex of the command, so the lean_pipelines test comes first and
    // spares that walk when the hints would not be used.
    const bool linear = mapper.lean_pipelines() && linear_over(command, builder, params);
    // Each path's fill is followed by its own strip before the next path begins. The two need
    // different topologies, so the pipeline is updated before each draw.
    for (const VertexRanges &r : command.vertex_ranges) {
        if (r.fill_range) {
            const pipeline::DrawHints hints = mapper.lean_pipelines()
                                                  ? hints_for(builder, params, *r.fill_range, linear)
                                                  : pipeline::DrawHints{};
            mapper.update_renderpass(builder, blend, PrimitiveTopology::TriangleList, std::nullopt,
                                     Face::Back, params, images, image, command.glyph_texture, hints);
            builder.draw(*r.fill_range);
        }
        if (r.stroke_range) {
            // The strip's coverage is not examined: it is passed as not full, and only the linear
            // hint carries over.
            mapper.update_renderpass(builder, blend, PrimitiveTopology::TriangleStrip, std::nullopt,
                                     Face::Back, params, images, image, command.glyph_texture,
                                     {false, linear});
            builder.draw(*r.stroke_range);
        }
    }
}

// Fills by way of the stencil in up to three passes: windings are counted, the edge strips are
// drawn against those counts, and then the covering triangles paint the inside and reset the
// stencil. The strips must come before the cover, which wipes the counts they are tested against.
void concave_fill(const Command &command, CommandToPipelineAndBindGroupMapper &mapper,
                  RenderPassBuilder &builder, const params::Params &stencil_params,
                  const params::Params &fill_params, const image::ImageStore &images) {
    const ::gpu::BlendState blend = pipeline::blend_state(command);
    const auto image = image_of(command);
    // Taken from the fill block, because the stencil block gives no colour to the target.
    const bool linear = mapper.lean_pipelines() && linear_over(command, builder, fill_params);
    if (any_fill(command)) {
        // No face is culled here, as triangles of both directions have to be counted. The fill
        // rule plays no part yet; it is read by the stencil states of the two later passes.
        mapper.update_renderpass(builder, std::nullopt, PrimitiveTopology::TriangleList,
                                 pipeline::count_windings(), std::nullopt, stencil_params, images,
                                 std::nullopt, GlyphTexture::none());
        // Every path is counted before any colour is drawn, so that paths of one command can cut
        // holes in each other.
        for (const VertexRanges &r : command.vertex_ranges) {
            if (r.fill_range) {
                builder.draw_windings(*r.fill_range);
            }
        }
    }
    if (any_stroke(command)) {
        mapper.update_renderpass(builder, blend, PrimitiveTopology::TriangleStrip,
                                 pipeline::outside_only(command.fill_rule), Face::Back, fill_params, images,
                                 image, command.glyph_texture, {false, linear});
        draw_strokes(command, builder);
    }
    if (command.triangles_range) {
        const pipeline::DrawHints hints =
            mapper.lean_pipelines() ? hints_for(builder, fill_params, *command.triangles_range, linear)
                                    : pipeline::DrawHints{};
        // The range is drawn as a strip here, while triangles() and clear_rect() draw the same
        // field as a list. Whoever fills it must lay out the vertices to suit the command kind.
        mapper.update_renderpass(builder, blend, PrimitiveTopology::TriangleStrip,
                                 pipeline::cover_and_reset(command.fill_rule), Face::Back, fill_params,
                                 images, image, command.glyph_texture, hints);
        builder.draw(*command.triangles_range);
    }
}

void stroke(const Command &command, CommandToPipelineAndBindGroupMapper &mapper, RenderPassBuilder &builder,
            const params::Params &params, const image::ImageStore &images) {
    // Leaving early avoids a pipeline change that no draw would use.
    if (!any_stroke(command)) {
        return;
    }
    mapper.update_renderpass(builder, pipeline::blend_state(command), PrimitiveTopology::TriangleStrip,
                             std::nullopt, Face::Back, params, images, image_of(command),
                             command.glyph_texture);
    draw_strokes(command, builder);
}

// Draws the same strips under three stencil states, so that a translucent stroke crossing itself
// is not blended twice where it overlaps. The base pass uses params2 and the fringe pass params1.
// The reset has to be last, because the fringe pass still depends on the marks of the base pass.
void stencil_stroke(const Command &command, CommandToPipelineAndBindGroupMapper &mapper,
                    RenderPassBuilder &builder, const params::Params &params1, const params::Params &params2,
                    const image::ImageStore &images) {
    if (!any_stroke(command)) {
        return;
    }
    const ::gpu::BlendState blend = pipeline::blend_state(command);
    const auto image = image_of(command);
    // The three passes draw the same vertices: the base pass's block and the other one side by side.
    mapper.pair(params2, params1);
    mapper.update_renderpass(builder, blend, PrimitiveTopology::TriangleStrip, pipeline::stroke_base(),
                             Face::Back, params2, images, image, command.glyph_texture);
    draw_strokes(command, builder);
    mapper.update_renderpass(builder, blend, PrimitiveTopology::TriangleStrip, pipeline::stroke_fringe(),
                             Face::Back, params1, images, image, command.glyph_texture);
    draw_strokes(command, builder);
    // Passes no blend state, as this pass is there for the stencil and not for colour.
    mapper.update_renderpass(builder, std::nullopt, PrimitiveTopology::TriangleStrip,
                             pipeline::stroke_reset(), Face::Back, params1, images, image,
                             command.glyph_texture);
    // Outside the strips the stencil is zero already: a reset that discards nothing can clear the
    // strips' box instead, two triangles in place of every strip again (grown by half a pixel so that
    // samples on the box's edges are cleared too; other commands of a batch keep a pixel away). The
    // box is the cheaper while the software driver spends less on its pixels than on the strips'
    // triangles: up to about 256 pixels a triangle.
    const auto &reset = builder.current_pipeline();
    // Here current_pipeline() describes the reset pass set just above. The discard test comes
    // before draw_box, which draws when it accepts. Strips of 8 triangles in all allow a box of up
    // to 2048 pixels; if the box is refused, the strips are drawn a third time.
    if (reset && !reset->stroke_discard && builder.draw_box(0.5f, 256.0f * float(strip_triangles(command)))) {
        return;
    }
    draw_strokes(command, builder);
}

void triangles(const Command &command, CommandToPipelineAndBindGroupMapper &mapper,
               RenderPassBuilder &builder, const params::Params &params, const image::ImageStore &images) {
    if (!command.triangles_range) {
        return;
    }
    mapper.update_renderpass(builder, pipeline::blend_state(command), PrimitiveTopology::TriangleList,
                             std::nullopt, Face::Back, params, images, image_of(command),
                             command.glyph_texture);
    builder.draw(*command.triangles_range);
}

// Blurs in two passes, along the rows into a temporary texture and then down the columns into the
// target, which needs far fewer samples than one pass over a square. A missing source or target
// texture returns false before the builder or mapper is touched. On success the builder is left on
// the target that was current before.
bool gaussian_blur_filter(const ::gpu::Device &device, const std::optional<image::ImageId> &current_target,
                          const image::ImageStore &images, const Command &command, float sigma,
                          RenderPassBuilder &builder, CommandToPipelineAndBindGroupMapper &mapper,
                          image::ImageId target,
                          std::unordered_map<::gpu::Texture, ::gpu::Texture> &image_stencils) {
    if (!command.image || texture_of(images, *command.image) == nullptr ||
        texture_of(images, target) == nullptr) {
        return false;
    }
    const image::ImageId source = *command.image;
    const ::gpu::Texture &source_texture = *texture_of(images, source);
    const image::ImageInfo &info = *images.info(source);
    const ::gpu::BlendState blend = pipeline::blend_state(command);
    // A sigma of zero, below zero or not finite would make every weight zero or NaN; such a blur
    // copies the image (a tiny sigma samples only the centre texel, at full weight).
    if (!(sigma > 0.0f) || !std::isfinite(sigma)) {
        sigma = 1e-3f;
    }

    // The pattern's axes span the whole image, so under the identity transform one unit is one
    // image pixel. The white tint leaves the colours as they are.
    const paint::flavor::Image pattern{
        source, {0.0f, 0.0f}, {float(info.width), 0.0f}, {0.0f, float(info.height)}, color::Color::white()};
    params::Params horizontal(images, geometry::Transform2D::identity(), paint::PaintFlavor{pattern},
                              GlyphTexture::none(), std::nullopt, 0.0f, 0.0f, 0.0f);
    horizontal.shader_type = params::SHADER_TYPE_FilterImage;
    horizontal.extent = {float(info.width), float(info.height)};
    horizontal.image_blur_filter_direction = {1.0f, 0.0f};
    horizontal.image_blur_filter_sigma = std::min(sigma, 8.0f);
    // The ratio of the weight one pixel out to the weight at the centre.
    const float g = std::exp(-0.5f / (sigma * sigma));
    // Lets the weights be found by multiplication alone: the first number is the centre weight,
    // the second the ratio to the next weight, and the third the factor by which that ratio
    // shrinks at each step. For sigma = 2 they are about 0.1995, 0.8825 and 0.7788, giving weights
    // of 0.1995, 0.1760 and 0.1210.
    horizontal.image_blur_filter_coeff = {1.0f / (2.5066283f * sigma), g, g * g};

    params::Params vertical = horizontal;
    vertical.image_blur_filter_direction = {0.0f, 1.0f};
    // The copied value was set for the source image, but this pass samples the temporary texture,
    // so it needs its own.
    vertical.tex_type = 0.0f;
    // Both directions draw the same vertices: their blocks side by side.
    mapper.pair(horizontal, vertical);

    ::gpu::Texture blur_texture = device.create_texture(
        {.label = "blur horizontal",
         .size = {source_texture.width(), source_texture.height(), 1},
         .mip_level_count = 1,
         .sample_count = 1,
         .dimension = ::gpu::TextureDimension::D2,
         .format = source_texture.format(),
         .usage = ::gpu::TextureUsage::TEXTURE_BINDING | ::gpu::TextureUsage::RENDER_ATTACHMENT,
         .view_formats = {}});
    // Both passes start from transparent black, so nothing that was in the target before shows
    // through the blurred image.
    const auto clear = pipeline::ColorLoad::clear({0.0, 0.0, 0.0, 0.0});
    // The blur draws without any stencil test, so the temporary texture is given none.
    builder.set_render_target_texture(blur_texture, std::nullopt, clear);
    if (command.triangles_range) {
        mapper.update_renderpass(builder, blend, PrimitiveTopology::TriangleList, std::nullopt, Face::Back,
                                 horizontal, images, ImageOrTexture{source}, command.glyph_texture);
        builder.draw(*command.triangles_range);
    }

    // Changing the target also ends the pass that writes the temporary texture. It must end first,
    // since a texture cannot be sampled in the pass that renders to it.
    builder.set_render_target_image(images, target, clear, image_stencils);
    if (command.triangles_range) {
        // The source is now the temporary texture itself, handed over directly because it has no
        // id in the image store.
        mapper.update_renderpass(builder, blend, PrimitiveTopology::TriangleList, std::nullopt, Face::Back,
                                 vertical, images, ImageOrTexture{blur_texture}, command.glyph_texture);
        builder.draw(*command.triangles_range);
    }

    if (current_target && texture_of(images, *current_target) != nullptr) {
        // Loads instead of clearing, to keep what earlier commands drew there.
        builder.set_render_target_image(images, *current_target, pipeline::ColorLoad::load(), image_stencils);
    } else {
        builder.set_render_target_screen();
    }
    return true;
}

} // namespace pictor::renderer::gpu::draw
