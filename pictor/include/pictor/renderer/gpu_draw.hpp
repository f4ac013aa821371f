#pragma once
// The draw passes of each command kind.
#include <optional>

#include <gpu/device.hpp>

#include <pictor/color.hpp>
#include <pictor/renderer/gpu_pipeline.hpp>
#include <pictor/renderer/renderer.hpp>

namespace pictor::renderer::gpu::draw {

using pipeline::CommandToPipelineAndBindGroupMapper;
using pipeline::RenderPassBuilder;

void clear_rect(const image::ImageStore &images, const color::Color &color, const Command &command,
                CommandToPipelineAndBindGroupMapper &mapper, RenderPassBuilder &builder);
void convex_fill(const Command &command, CommandToPipelineAndBindGroupMapper &mapper,
                 RenderPassBuilder &builder, const params::Params &params, const image::ImageStore &images);
void concave_fill(const Command &command, CommandToPipelineAndBindGroupMapper &mapper,
                  RenderPassBuilder &builder, const params::Params &stencil_params,
                  const params::Params &fill_params, const image::ImageStore &images);
void stroke(const Command &command, CommandToPipelineAndBindGroupMapper &mapper, RenderPassBuilder &builder,
            const params::Params &params, const image::ImageStore &images);
void stencil_stroke(const Command &command, CommandToPipelineAndBindGroupMapper &mapper,
                    RenderPassBuilder &builder, const params::Params &params1, const params::Params &params2,
                    const image::ImageStore &images);
void triangles(const Command &command, CommandToPipelineAndBindGroupMapper &mapper,
               RenderPassBuilder &builder, const params::Params &params, const image::ImageStore &images);

// Holds the command's draws to the pixels its scissor lets them change, where nothing outside them
// could change: a kind and shader type whose colour takes the scissor factor, under a blend that
// keeps the target where the colour is zero. Whether it did.
bool clip_to_scissor(const Command &command, RenderPassBuilder &builder);
// Gives the builder the command's reach where it is finer than a box: the parallelogram of a turned
// scissor, and the disc of a gradient whose colour is zero inside it; under the same conditions on
// kind, shader type and blend.
void reach_finer(const Command &command, RenderPassBuilder &builder);

// Blurs the command's image into `target` through a "blur horizontal" texture and switches back
// to `current_target` (the screen when none). False, drawing nothing, when an image is missing.
bool gaussian_blur_filter(const ::gpu::Device &device, const std::optional<image::ImageId> &current_target,
                          const image::ImageStore &images, const Command &command, float sigma,
                          RenderPassBuilder &builder, CommandToPipelineAndBindGroupMapper &mapper,
                          image::ImageId target,
                          std::unordered_map<::gpu::Texture, ::gpu::Texture> &image_stencils);

} // namespace pictor::renderer::gpu::draw
