// The built-in shader in GLSL 330: two vertex entry points sharing one fragment stage. The
// uniform block "Params" is an array of parameter blocks, each laid out by std140 exactly as the
// 208-byte structure the renderer uploads and padded to the slot stride; each vertex names its
// block's slot, so that one draw can serve many commands. The vertex stage reads the vertex's block
// and hands its words to the fragment stage as flat varyings: a software driver loads a uniform
// array lane by lane for every fragment, but a flat varying once per triangle, and the linker drops
// the words a fragment stage does not read.
//
// The fragment stage takes optional pipeline constants, so that each pipeline runs only the
// code its draws need (a software driver pays for every branch and tests the stencil late in a
// shader that may discard). Without them every choice is made per draw from the parameters.
//   SHADER_TYPE     the shader type of every draw of the pipeline;
//   GLYPH_TEXTURE   0 when no draw of the pipeline has a glyph texture;
//   STROKE_DISCARD  0 when no fragment of the pipeline's draws can fall below the stroke threshold;
//   COLOR_OUTPUT    0 when the pipeline writes no colour;
//   SCISSOR         0 when the scissor factor of every draw of the pipeline is 1 everywhere;
//   FULL_COVERAGE   1 when the stroke mask of every fragment of the pipeline's draws is 1;
//   LINEAR_GRADIENT 1 when every gradient distance is the one along the paint's second axis.
// The vertex stage takes three that place the blocks:
//   PARAM_SLOTS     the blocks of the bound window (a power of two; 1 without it);
//   PARAM_PAD       the vec4s after each block's 208 bytes, up to the slot stride;
//   PARAM_OFFSET    how many slots after the one its vertices name a draw's block lies.
#include <pictor/renderer/gpu_shader.hpp>

#include <string>

namespace pictor::renderer::gpu {

namespace {

// What both vertex entry points declare and do besides placing the vertex.
constexpr const char *VS_COMMON = R"(
#ifndef PARAM_SLOTS
#define PARAM_SLOTS 1
#endif
#ifndef PARAM_PAD
#define PARAM_PAD 0
#endif
#ifndef PARAM_OFFSET
#define PARAM_OFFSET 0
#endif
layout(std140) uniform ViewSize {
    float x;
    float y;
    vec2 pad;
} viewSize;
// The window's blocks as vec4 words: the 13 of each block's 208 bytes, then its padding.
layout(std140) uniform Params {
    vec4 words[PARAM_SLOTS * (13 + PARAM_PAD)];
} frame;
layout(location = 0) in vec3 vertex;
layout(location = 1) in vec2 tcoord;
layout(location = 2) in uint slot;
out vec2 ftcoord;
out vec2 fpos;
flat out vec4 fblock[13];
void pass_on() {
    ftcoord = tcoord;
    fpos = vertex.xy;
    // The slot names a block of the whole frame; the window bound holds it at the slot's place in it.
    uint first = ((slot & uint(PARAM_SLOTS - 1)) + uint(PARAM_OFFSET)) * uint(13 + PARAM_PAD);
    for (int k = 0; k < 13; ++k) {
        fblock[k] = frame.words[first + uint(k)];
    }
}
)";

constexpr const char *VS_MAIN = R"(
void main() {
    pass_on();
    gl_Position = vec4(2.0 * vertex.x / viewSize.x - 1.0, 1.0 - 2.0 * vertex.y / viewSize.y, vertex.z, 1.0);
}
)";

// Textures are drawn without the vertical flip.
constexpr const char *VS_MAIN_TEXTURE = R"(
void main() {
    pass_on();
    gl_Position = vec4(2.0 * vertex.x / viewSize.x - 1.0, 2.0 * vertex.y / viewSize.y - 1.0, vertex.z, 1.0);
}
)";

constexpr const char *FS_MAIN = R"(#version 330 core
struct Block {
    mat3x4 scissor_mat;
    mat3x4 paint_mat;
    vec4 inner_col;
    vec4 outer_col;
    vec2 scissor_ext;
    vec2 scissor_scale;
    vec2 extent;
    float radius;
    float feather;
    float stroke_mult;
    float stroke_thr;
    float tex_type;
    float shader_type;
    float glyph_texture_type;
    float image_blur_filter_sigma;
    vec2 image_blur_filter_direction;
    vec3 image_blur_filter_coeff;
};
uniform sampler2D image_texture;
uniform sampler2D glyph_texture;
in vec2 ftcoord;
in vec2 fpos;
flat in vec4 fblock[13];
layout(location = 0) out vec4 out_color;

// The draw's block, from its words as std140 lays them out.
Block params;

void read_params() {
    params.scissor_mat = mat3x4(fblock[0], fblock[1], fblock[2]);
    params.paint_mat = mat3x4(fblock[3], fblock[4], fblock[5]);
    params.inner_col = fblock[6];
    params.outer_col = fblock[7];
    params.scissor_ext = fblock[8].xy;
    params.scissor_scale = fblock[8].zw;
    params.extent = fblock[9].xy;
    params.radius = fblock[9].z;
    params.feather = fblock[9].w;
    params.stroke_mult = fblock[10].x;
    params.stroke_thr = fblock[10].y;
    params.tex_type = fblock[10].z;
    params.shader_type = fblock[10].w;
    params.glyph_texture_type = fblock[11].x;
    params.image_blur_filter_sigma = fblock[11].y;
    params.image_blur_filter_direction = fblock[11].zw;
    params.image_blur_filter_coeff = fblock[12].xyz;
}

const int FILL_GRADIENT = 0;
const int FILL_IMAGE = 1;
const int STENCIL = 2;
const int FILL_IMAGE_GRADIENT = 3;
const int FILTER_IMAGE = 4;
const int FILL_COLOR = 5;
const int TEXTURE_COPY_UNCLIPPED = 6;
const int FILL_COLOR_UNCLIPPED = 7;

float sdroundrect(vec2 pt, vec2 ext, float rad) {
    vec2 ext2 = ext - vec2(rad, rad);
    vec2 d = abs(pt) - ext2;
    return min(max(d.x, d.y), 0.0) + length(max(d, vec2(0.0))) - rad;
}

float scissor_mask(vec2 p) {
    vec2 sc = abs((params.scissor_mat * vec3(p, 1.0)).xy) - params.scissor_ext;
    sc = vec2(0.5, 0.5) - sc * params.scissor_scale;
    return clamp(sc.x, 0.0, 1.0) * clamp(sc.y, 0.0, 1.0);
}

float stroke_mask() {
    return min(1.0, (1.0 - abs(ftcoord.x * 2.0 - 1.0)) * params.stroke_mult) * min(1.0, ftcoord.y);
}

vec4 adjust(vec4 texel) {
    int t = int(params.tex_type);
    if (t == 1) {
        return vec4(texel.rgb * texel.a, texel.a);
    }
    if (t == 2) {
        return vec4(texel.r, texel.r, texel.r, texel.r);
    }
    return texel;
}

vec4 blur() {
    int n = int(ceil(1.5 * params.image_blur_filter_sigma));
    vec3 g = params.image_blur_filter_coeff;
    vec2 direction = params.image_blur_filter_direction;
    vec4 sum = adjust(texture(image_texture, fpos / params.extent)) * g.x;
    float weight = g.x;
    g.x = g.x * g.y;
    g.y = g.y * g.z;
    for (int i = 1; i <= 12; ++i) {
        if (i >= n) {
            break;
        }
        sum += adjust(texture(image_texture, (fpos - float(i) * direction) / params.extent)) * g.x;
        sum += adjust(texture(image_texture, (fpos + float(i) * direction) / params.extent)) * g.x;
        weight += 2.0 * g.x;
        g.x = g.x * g.y;
        g.y = g.y * g.z;
    }
    return sum / weight;
}

float gradient_position() {
    vec2 pt = (params.paint_mat * vec3(fpos, 1.0)).xy;
#if defined(LINEAR_GRADIENT) && LINEAR_GRADIENT == 1
    // The rounded box's distance where the first axis's lies below zero and below the second's.
    float d = abs(pt.y) - params.extent.y;
#else
    float d = sdroundrect(pt, params.extent, params.radius);
#endif
    return clamp((d + params.feather * 0.5) / params.feather, 0.0, 1.0);
}

void main() {
    read_params();
#if defined(COLOR_OUTPUT) && COLOR_OUTPUT == 0 && defined(STROKE_DISCARD) && STROKE_DISCARD == 0
    // Stencil only: nothing is discarded and the colour goes nowhere.
    out_color = vec4(1.0, 1.0, 1.0, 1.0);
#else
#ifdef SHADER_TYPE
    const int t = SHADER_TYPE;
#else
    int t = int(params.shader_type);
#endif
    float stroke_alpha = 1.0;
#if !defined(FULL_COVERAGE) || FULL_COVERAGE == 0
    if (t != TEXTURE_COPY_UNCLIPPED && t != FILL_COLOR_UNCLIPPED && t != FILTER_IMAGE) {
        stroke_alpha = stroke_mask();
#if !defined(STROKE_DISCARD) || STROKE_DISCARD != 0
        if (stroke_alpha < params.stroke_thr) {
            discard;
        }
#endif
    }
#endif
    vec4 color;
    if (t == FILL_GRADIENT) {
        color = mix(params.inner_col, params.outer_col, gradient_position());
    } else if (t == FILL_IMAGE_GRADIENT) {
        color = texture(image_texture, vec2(gradient_position(), 0.0));
    } else if (t == FILL_IMAGE) {
        vec2 pt = (params.paint_mat * vec3(fpos, 1.0)).xy;
        color = adjust(texture(image_texture, pt / params.extent)) * params.inner_col;
    } else if (t == FILL_COLOR) {
        color = params.inner_col;
    } else if (t == STENCIL) {
        color = vec4(1.0, 1.0, 1.0, 1.0);
    } else if (t == TEXTURE_COPY_UNCLIPPED) {
        out_color = adjust(texture(image_texture, ftcoord)) * params.inner_col;
        return;
    } else if (t == FILL_COLOR_UNCLIPPED) {
        out_color = params.inner_col;
        return;
    } else if (t == FILTER_IMAGE) {
        out_color = blur();
        return;
    } else {
        color = vec4(0.0, 0.0, 1.0, 1.0);
    }
#if defined(SCISSOR) && SCISSOR == 0
    const float scissor = 1.0;
#else
    float scissor = scissor_mask(fpos);
#endif
#if defined(GLYPH_TEXTURE) && GLYPH_TEXTURE == 0
    const int glyph = 0;
#else
    int glyph = int(params.glyph_texture_type);
#endif
    if (glyph != 0) {
        vec4 mask = texture(glyph_texture, ftcoord);
        if (glyph == 1) {
            mask = vec4(mask.r, mask.r, mask.r, mask.r);
        } else {
            color = vec4(1.0, 1.0, 1.0, 1.0);
            mask = vec4(mask.rgb * mask.a, mask.a);
        }
        color = color * mask * scissor;
    } else if (t != STENCIL && t != FILTER_IMAGE) {
        color = color * stroke_alpha * scissor;
    }
    out_color = color;
#endif
}
)";

} // namespace

::gpu::ShaderModuleDescriptor shader_module_descriptor() {
    using ::gpu::ShaderStage;
    const std::string version = "#version 330 core\n";
    return {SHADER_LABEL,
            {{"vs_main", ShaderStage::VERTEX, version + VS_COMMON + VS_MAIN},
             {"vs_main_texture", ShaderStage::VERTEX, version + VS_COMMON + VS_MAIN_TEXTURE},
             {"fs_main", ShaderStage::FRAGMENT, FS_MAIN}},
            {{"ViewSize", 0, 0}, {"Params", 1, 0}},
            {{"image_texture", 1, 1, 2}, {"glyph_texture", 1, 3, 4}}};
}

} // namespace pictor::renderer::gpu
