// Render passes of one frame: targets, viewport and what the open pass has bound.
#include <pictor/renderer/gpu.hpp>

#include <pictor/image_store.hpp>

namespace pictor::renderer::gpu {

const ::gpu::Texture *texture_of(const image::ImageStore &images, image::ImageId id) {
    const Image *image = images.get(id);
    if (image == nullptr) {
        return nullptr;
    }
    const auto *texture = dynamic_cast<const GpuTexture *>(image->texture.get());
    return texture != nullptr ? &texture->texture : nullptr;
}

} // namespace pictor::renderer::gpu

namespace pictor::renderer::gpu::pipeline {

RenderPassBuilder::RenderPassBuilder(const ::gpu::Device &device, ::gpu::CommandEncoder &encoder,
                                     std::array<float, 2> view_size,
                                     const ::gpu::BindGroupLayout &viewport_layout,
                                     ::gpu::Buffer vertex_buffer, const GpuRenderOutput &output,
                                     std::optional<::gpu::Texture> output_stencil, bool depth_buffer)
    : device_(device), encoder_(&encoder), output_view_(output.view), output_texture_(output.texture),
      output_stencil_(std::move(output_stencil)), target_view_(output.view), target_texture_(output.texture),
      target_stencil_(output_stencil_),
      view_size_(view_size), output_size_{float(output.width), float(output.height)},
      viewport_layout_(viewport_layout),
      viewport_group_(create_viewport_bind_group(device, view_size[0], view_size[1], viewport_layout)),
      vertex_buffer_(std::move(vertex_buffer)), format_(output.format), output_format_(output.format),
      depth_buffer_(depth_buffer) {}

RenderPassBuilder::~RenderPassBuilder() {
    end_pass();
}

void RenderPassBuilder::end_pass() {
    if (pass_) {
        pass_->end();
        pass_.reset();
    }
}

void RenderPassBuilder::switch_view_size(std::array<float, 2> size) {
    if (size != view_size_) {
        view_size_ = size;
        viewport_group_ = create_viewport_bind_group(device_, size[0], size[1], viewport_layout_);
    }
}

void RenderPassBuilder::set_render_target_screen() {
    target_view_ = output_view_;
    target_texture_ = output_texture_;
    target_stencil_ = output_stencil_;
    switch_view_size(output_size_);
    format_ = output_format_;
    to_texture_ = false;
    recreate_render_pass(ColorLoad::load());
}

bool RenderPassBuilder::set_render_target_image(
    const image::ImageStore &images, image::ImageId id, ColorLoad load,
    std::unordered_map<::gpu::Texture, ::gpu::Texture> &image_stencils) {
    const ::gpu::Texture *texture = texture_of(images, id);
    if (texture == nullptr) {
        return false;
    }
    auto found = image_stencils.find(*texture);
    if (found == image_stencils.end()) {
        ::gpu::Texture stencil = device_.create_texture({.label = "Stencil buffer",
                                                         .size = {texture->width(), texture->height(), 1},
                                                         .mip_level_count = 1,
                                                         .sample_count = 1,
                                                         .dimension = ::gpu::TextureDimension::D2,
                                                         .format = ::gpu::TextureFormat::Stencil8,
                                                         .usage = ::gpu::TextureUsage::RENDER_ATTACHMENT,
                                                         .view_formats = {}});
        found = image_stencils.emplace(*texture, std::move(stencil)).first;
    }
    set_render_target_texture(*texture, found->second, load);
    return true;
}

void RenderPassBuilder::set_render_target_texture(const ::gpu::Texture &texture,
                                                  std::optional<::gpu::Texture> stencil, ColorLoad load) {
    target_view_ = texture.create_view();
    target_texture_ = texture;
    switch_view_size({float(texture.width()), float(texture.height())});
    target_stencil_ = std::move(stencil);
    format_ = texture.format();
    to_texture_ = true;
    recreate_render_pass(load);
}

void RenderPassBuilder::recreate_render_pass(ColorLoad load) {
    end_pass();
    ::gpu::RenderPassDescriptor descriptor;
    descriptor.color_attachments.push_back(
        ::gpu::RenderPassColorAttachment{target_view_, {load, ::gpu::StoreOp::Store}});
    if (target_stencil_) {
        descriptor.depth_stencil_attachment = ::gpu::RenderPassDepthStencilAttachment{
            target_stencil_->create_view(),
            ::gpu::Operations<std::uint32_t>{::gpu::LoadOp<std::uint32_t>::load(), ::gpu::StoreOp::Store}};
    }
    pass_.emplace(encoder_->begin_render_pass(descriptor));
    if (vertex_buffer_ && vertex_buffer_.size() != 0) {
        pass_->set_vertex_buffer(0, vertex_buffer_);
    }
    pass_->set_viewport(0.0f, 0.0f, view_size_[0], view_size_[1], 0.0f, 1.0f);
    bound_group_.reset();
    stencil_reference_.reset();
    current_pipeline_.reset();
    pass_->set_bind_group(0, viewport_group_);
}

::gpu::BindGroup RenderPassBuilder::create_viewport_bind_group(const ::gpu::Device &device, float width,
                                                               float height,
                                                               const ::gpu::BindGroupLayout &layout) {
    const float contents[4] = {width, height, 0.0f, 0.0f};
    ::gpu::Buffer buffer =
        device.create_buffer_init({"Vertex Uniform Buffer for Viewport", std::as_bytes(std::span(contents)),
                                   ::gpu::BufferUsage::UNIFORM | ::gpu::BufferUsage::COPY_DST});
    return device.create_bind_group({"", layout, {{0, ::gpu::BufferBinding{buffer, 0, std::nullopt}}}});
}

std::pair<::gpu::TextureView, ::gpu::Sampler> RenderPassBuilder::create_texture_view_and_sampler(
    const ::gpu::Device &device, const image::ImageStore &images, const std::optional<ImageOrTexture> &image,
    const ::gpu::Texture &empty_texture) {
    ::gpu::Texture texture = empty_texture;
    image::ImageFlags flags = 0;
    if (image) {
        if (const auto *id = std::get_if<image::ImageId>(&*image)) {
            // A missing image binds the empty texture.
            if (const ::gpu::Texture *found = texture_of(images, *id)) {
                texture = *found;
                flags = images.info(*id)->flags;
            }
        } else {
            texture = std::get<::gpu::Texture>(*image);
        }
    }
    const auto address = [](bool repeat) {
        return repeat ? ::gpu::AddressMode::Repeat : ::gpu::AddressMode::ClampToEdge;
    };
    const auto filter =
        (flags & image::flags::NEAREST) != 0 ? ::gpu::FilterMode::Nearest : ::gpu::FilterMode::Linear;
    ::gpu::Sampler sampler =
        device.create_sampler({.label = "",
                               .address_mode_u = address((flags & image::flags::REPEAT_X) != 0),
                               .address_mode_v = address((flags & image::flags::REPEAT_Y) != 0),
                               .address_mode_w = ::gpu::AddressMode::ClampToEdge,
                               .mag_filter = filter,
                               .min_filter = filter,
                               .mipmap_filter = ::gpu::FilterMode::Nearest,
                               .lod_min_clamp = 0.0f,
                               .lod_max_clamp = 32.0f,
                               .anisotropy_clamp = 1});
    return {texture.create_view(), std::move(sampler)};
}

void RenderPassBuilder::draw(const VertexRange &range) {
    if (pass_) {
        pass_->draw(std::uint32_t(range.count), 1, std::uint32_t(range.first), 0);
    }
}

} // namespace pictor::renderer::gpu::pipeline
