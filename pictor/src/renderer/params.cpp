/*
 * Turns a paint, a transform and an optional scissor into the values the fragment shader reads for
 * one draw. Placements are composed first and then inverted, because the shader starts from a
 * drawn position and needs the matching point in paint or scissor space. Scissor and stroke values
 * are set for every paint, after which one branch chosen by the paint's kind fills in the rest.
 * Both gradient kinds are expressed as a distance to a rounded box and finish in a shared lambda.
 */
#include <pictor/renderer/params.hpp>

#include <cmath>

#include <pictor/image_store.hpp>
#include <pictor/paint.hpp>

namespace pictor::renderer::params {

namespace {

using geometry::Transform2D;

// The transform that applies p first, then g.
Transform2D then(const Transform2D &p, const Transform2D &g) {
    // A point maps to (a*x + c*y + e, b*x + d*y + f). Scaling by 2 and then moving by 3 gives e =
    // 3, while the reverse order gives e = 6.
    return {g.a * p.a + g.c * p.b, g.b * p.a + g.d * p.b,       g.a * p.c + g.c * p.d,
            g.b * p.c + g.d * p.d, g.a * p.e + g.c * p.f + g.e, g.b * p.e + g.d * p.f + g.f};
}

// The identity when the determinant is below 1e-6 in magnitude.
Transform2D inverse(const Transform2D &t) {
    // Products of two floats are exact in double, so a nearly singular matrix loses less in the
    // subtraction below.
    const double a = t.a, b = t.b, c = t.c, d = t.d, e = t.e, f = t.f;
    const double det = a * d - c * b;
    // Written as a negated comparison so that a NaN determinant also takes the identity.
    if (!(std::fabs(det) >= 1e-6)) {
        return Transform2D::identity();
    }
    const double inv = 1.0 / det;
    return {static_cast<float>(d * inv),
            static_cast<float>(-b * inv),
            static_cast<float>(-c * inv),
            static_cast<float>(a * inv),
            static_cast<float>((c * f - d * e) * inv),
            static_cast<float>((b * e - a * f) * inv)};
}

// Three columns of four floats, padded as std140 lays out a mat3x4. The 1 in the last column lets
// the translation apply to a point given as (x, y, 1).
std::array<float, 12> columns(const Transform2D &t) {
    return {t.a, t.b, 0.0f, 0.0f, t.c, t.d, 0.0f, 0.0f, t.e, t.f, 1.0f, 0.0f};
}

// With premultiplied ends, a gradient towards a transparent colour does not pull in that colour's
// hidden rgb.
std::array<float, 4> premultiplied(const color::Color &c) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

} // namespace

Params::Params(const image::ImageStore &images, const geometry::Transform2D &transform,
               const paint::PaintFlavor &paint, GlyphTexture glyph_texture,
               const std::optional<Scissor> &scissor, float stroke_width, float fringe_width,
               float stroke_threshold) {
    if (scissor) {
        const Transform2D &s = scissor->transform;
        scissor_mat = columns(inverse(s));
        scissor_ext = scissor->extent;
        // The shader fades the scissor edge over 1 / scale units of scissor space. A uniform scale
        // of 2 with a fringe of 1 gives 2, so the fade spans half a scissor unit, which is one
        // unit as drawn. The fringe width must not be zero here or in the stroke multiplier.
        scissor_scale = {std::sqrt(s.a * s.a + s.c * s.c) / fringe_width,
                         std::sqrt(s.b * s.b + s.d * s.d) / fringe_width};
    } else {
        scissor_ext = {1.0f, 1.0f};
        scissor_scale = {1.0f, 1.0f};
    }
    // Steepness of the edge ramp across the stroke. A width of 3 with a fringe of 1 gives 2, so
    // the mask is full over the middle half of the 4 units drawn and fades over 1 unit on each
    // side.
    stroke_mult = (0.5f * stroke_width + 0.5f * fringe_width) / fringe_width;
    stroke_thr = stroke_threshold;
    glyph_texture_type = glyph_texture.kind_number();

    auto gradient = [&](const paint::GradientColors &colors, const Transform2D &paint_transform) {
        paint_mat = columns(inverse(paint_transform));
        if (const auto *two = std::get_if<paint::TwoColors>(&colors.colors)) {
            inner_col = premultiplied(two->start);
            outer_col = premultiplied(two->end);
            shader_type = SHADER_TYPE_FillGradient;
        } else {
            // More than two colours are read from a gradient image, so the inner and outer colours
            // are not set.
            shader_type = SHADER_TYPE_FillImageGradient;
        }
    };

    if (const auto *c = std::get_if<paint::flavor::Color>(&paint.kind)) {
        inner_col = premultiplied(c->color);
        outer_col = inner_col;
        paint_mat = columns(inverse(transform));
        shader_type = SHADER_TYPE_FillColor;
    } else if (const auto *image = std::get_if<paint::flavor::Image>(&paint.kind)) {
        const image::ImageInfo *info = images.info(image->image);
        // An unknown image ends construction here, with scissor and stroke values set but the
        // paint fields and shader type left at their defaults.
        if (info == nullptr) {
            return;
        }
        // The placement maps the unit square onto the image's axes, so its inverse already yields
        // texture coordinates from 0 to 1.
        extent = {1.0f, 1.0f};
        inner_col = premultiplied(image->tint);
        outer_col = inner_col;
        Transform2D placement{image->x_axis[0], image->x_axis[1], image->y_axis[0],
                              image->y_axis[1], image->origin[0], image->origin[1]};
        // The flip acts on the unit square and so must come before the placement: y becomes 1 - y,
        // and 0.25 reads from 0.75.
        if (info->flags & image::flags::FLIP_Y) {
            placement = then(Transform2D{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f}, placement);
        }
        paint_mat = columns(inverse(then(placement, transform)));
        shader_type = SHADER_TYPE_FillImage;
        // The shader spreads red over all four channels for 2, multiplies rgb by alpha for 1 and
        // takes the texel as it is for 0.
        switch (info->format) {
        case image::PixelFormat::Gray8:
            tex_type = 2.0f;
            break;
        case image::PixelFormat::Rgb8:
            tex_type = 0.0f;
            break;
        case image::PixelFormat::Rgba8:
            tex_type = (info->flags & image::flags::PREMULTIPLIED) ? 0.0f : 1.0f;
            break;
        }
    } else if (const auto *linear = std::get_if<paint::flavor::LinearGradient>(&paint.kind)) {
        constexpr float large = 100000.0f;
        const float ddx = linear->end[0] - linear->start[0];
        const float ddy = linear->end[1] - linear->start[1];
        const float l = std::hypot(ddx, ddy);
        // When start and end nearly coincide this default direction stands, which avoids dividing
        // by a length close to zero.
        float dx = 0.0f;
        float dy = 1.0f;
        if (l > 0.0001f) {
            dx = ddx / l;
            dy = ddy / l;
        }
        // The second axis runs along the gradient from an origin 100000 units before the start,
        // inside a box so large that only its far edge matters. At the start the distance to that
        // edge is -l/2 and at the end +l/2, which a feather of l maps to 0 and 1.
        const Transform2D local{
            dy, -dx, dx, dy, linear->start[0] - dx * large, linear->start[1] - dy * large};
        extent = {large, large + 0.5f * l};
        radius = 0.0f;
        // The shader divides by the feather, so it is kept at 1 or more.
        feather = l > 1.0f ? l : 1.0f;
        gradient(linear->colors, then(local, transform));
    } else if (const auto *radial = std::get_if<paint::flavor::RadialGradient>(&paint.kind)) {
        // With extent equal to radius the box is a circle midway between the two radii. Inner 10
        // and outer 30 give a radius of 20 and a feather of 20, so distances of -10 and +10 map to
        // 0 and 1.
        const float r = (radial->inner_radius + radial->outer_radius) * 0.5f;
        const Transform2D local{1.0f, 0.0f, 0.0f, 1.0f, radial->center[0], radial->center[1]};
        extent = {r, r};
        radius = r;
        const float spread = radial->outer_radius - radial->inner_radius;
        feather = spread > 1.0f ? spread : 1.0f;
        gradient(radial->colors, then(local, transform));
    }
}

} // namespace pictor::renderer::params
