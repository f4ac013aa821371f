// The window surface under Xvfb: a frame drawn into the surface texture and presented appears in
// a screenshot of the screen, right side up and byte for byte.
#include <gpu/gpu.hpp>

#include <testkit/paths.hpp>

#include "gpu_fixture.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fmt/format.h>
#include <png.h>

#include <array>
#include <set>
#include <span>
#include <vector>

namespace {

// The window, the surface configuration and the pixel loops all share this size, so a tightly
// packed RGBA image of it has 640 bytes per row and 76800 bytes in all.
constexpr int WIDTH = 160;
constexpr int HEIGHT = 120;

// Positions pass through unchanged, so the vertex lists in the tests are written directly in clip
// space, where y = 1 is the top edge.
const char *VS = R"(#version 330 core
layout(location = 0) in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";
// Opaque red shares no channel with the blue clear colour of the first test, so a red and blue
// swap cannot go unnoticed.
const char *FS = R"(#version 330 core
layout(location = 0) out vec4 color;
void main() { color = vec4(1.0, 0.0, 0.0, 1.0); }
)";

// Colours that take most byte values, half covering what lies below: every channel's rounding shows.
const char *PATTERN_FS = R"(#version 330 core
layout(location = 0) out vec4 color;
void main() {
    vec2 p = gl_FragCoord.xy;
    vec3 c = fract(vec3(p.x * p.y / 97.0, p.y * p.y / 61.0 + p.x / 13.0, (p.x + p.y) / 11.0));
    color = vec4(0.55 * c, 0.55);
}
)";

// Holds four bytes per pixel, rows packed from the top down. The size is that of the whole screen,
// which may be larger than the window.
struct Screenshot {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // The row step is the screenshot's own width, not WIDTH: in a 640 pixel wide shot, (10, 10)
    // starts at byte (10 * 640 + 10) * 4 = 25640. Nothing checks the range, so callers must
    // compare the size first. Alpha is dropped.
    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (std::size_t(y) * width + std::size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// Runs ImageMagick's import to write the root window to the path, then decodes that file with
// libpng. A failed command, an unreadable file or a failed decode all give nullopt.
std::optional<Screenshot> screenshot(const std::filesystem::path &path) {
    if (std::system(fmt::format("import -window root -depth 8 'PNG32:{}'", path.string()).c_str()) != 0) {
        return std::nullopt;
    }
    // The simplified libpng API requires a zeroed struct with its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return std::nullopt;
    }
    // Reading the header fills in the file's own format. Overriding it here makes libpng convert
    // to RGBA, and it must come before PNG_IMAGE_SIZE, which computes the buffer size from this
    // field.
    image.format = PNG_FORMAT_RGBA;
    Screenshot shot{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    // A row stride of 0 means packed rows, top row first, which is the layout that at() indexes.
    if (!png_image_finish_read(&image, nullptr, shot.rgba.data(), 0, nullptr)) {
        return std::nullopt;
    }
    return shot;
}

// Waits at least this long while draining and discarding SDL events, so the window system's
// messages are handled during the wait. The short delay keeps the loop from spinning and may
// overrun the deadline slightly.
void pump(int milliseconds) {
    const Uint32 end = SDL_GetTicks() + Uint32(milliseconds);
    while (SDL_GetTicks() < end) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_Delay(10);
    }
}

// An OpenGL window of WIDTH x HEIGHT and a device of an adapter that presents to it; the GPU objects
// go before the window does.
class WindowSurface : public testing::Test {
protected:
    // Each step needs the one before it. A failed assertion returns early and leaves the later
    // members empty; GoogleTest then skips the test body but still runs TearDown.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Placing the window at the screen's origin lets the tests use window coordinates directly
        // as screenshot coordinates.
        window = SDL_CreateWindow("surface test", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        pump(200);
        instance.emplace();
        auto made = instance->create_surface(window);
        ASSERT_TRUE(made.has_value()) << made.error().message;
        surface.emplace(std::move(*made));
        // The request takes a pointer into the optional, so the surface must already be in its
        // final place.
        auto found = instance->request_adapter({.compatible_surface = &*surface});
        ASSERT_TRUE(found.has_value()) << found.error().message;
        adapter.emplace(std::move(*found));
        auto opened = adapter->request_device({});
        ASSERT_TRUE(opened.has_value()) << opened.error().message;
        device.emplace(std::move(*opened));
    }
    // Releases everything in the reverse order of creation. Resetting an empty optional does
    // nothing, so this also works after a SetUp that stopped halfway.
    void TearDown() override {
        device.reset();
        adapter.reset();
        surface.reset();
        instance.reset();
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }

    // Owned by the fixture; it stays null if SDL or the window could not be started.
    SDL_Window *window = nullptr;
    std::optional<gpu::Instance> instance;
    std::optional<gpu::Surface> surface;
    std::optional<gpu::Adapter> adapter;
    std::optional<std::pair<gpu::Device, gpu::Queue>> device;
};

// Draws red over the top half of a blue frame and samples both halves of the screen. The halves
// differ vertically, so flipped rows would exchange the expected colours.
TEST_F(WindowSurface, APresentedFrameShowsInTheWindow) {
    {
        auto &[gpu_device, queue] = *device;

        // A headless adapter cannot present to this window.
        auto headless = instance->request_adapter({});
        ASSERT_TRUE(headless.has_value()) << headless.error().message;
        EXPECT_FALSE(surface->get_default_config(*headless, WIDTH, HEIGHT).has_value());

        auto config = surface->get_default_config(*adapter, WIDTH, HEIGHT);
        ASSERT_TRUE(config.has_value());
        EXPECT_FALSE(gpu::is_srgb(config->format));
        EXPECT_FALSE(surface->get_current_texture().has_value()); // not configured yet
        ASSERT_TRUE(surface->configure(gpu_device, *config).has_value());

        auto module = gpu_device.create_shader_module(
            {"window test", {{"vs", gpu::ShaderStage::VERTEX, VS}, {"fs", gpu::ShaderStage::FRAGMENT, FS}}});
        // Each vertex is two floats, hence the stride of 8 bytes. The colour target takes the
        // configured surface format because the pass draws straight into the surface texture.
        auto pipeline = gpu_device.create_render_pipeline(
            {.layout = gpu_device.create_pipeline_layout({}),
             .vertex = {module,
                        "vs",
                        {{8, gpu::VertexStepMode::Vertex, {{gpu::VertexFormat::Float32x2, 0, 0}}}}},
             .fragment = gpu::FragmentState{module, "fs", {{config->format}}}});
        // The upper half of clip space: the top half of the window.
        const std::vector<float> quad{-1, 0, 1, 0, 1, 1, -1, 0, 1, 1, -1, 1};
        auto vertices =
            gpu_device.create_buffer_init({"quad", std::as_bytes(std::span(quad)), gpu::BufferUsage::VERTEX});

        // Repeating the cycle of acquire, draw, submit and present shows that presenting frees the
        // surface to hand out its next texture.
        for (int frame = 0; frame < 3; ++frame) {
            auto texture = surface->get_current_texture();
            ASSERT_TRUE(texture.has_value()) << texture.error().message;
            EXPECT_EQ(texture->texture.width(), std::uint32_t(WIDTH));
            EXPECT_FALSE(surface->get_current_texture().has_value()); // one frame at a time
            auto encoder = gpu_device.create_command_encoder();
            {
                // The inner scope destroys the pass, and so ends it, before the encoder is
                // finished.
                auto pass = encoder.begin_render_pass(
                    {"",
                     {gpu::RenderPassColorAttachment{texture->texture.create_view(),
                                                     {gpu::LoadOp<gpu::Color>::clear({0.0, 0.0, 1.0, 1.0})}}},
                     {}});
                pass.set_pipeline(pipeline);
                pass.set_vertex_buffer(0, vertices);
                pass.draw(6);
            }
            queue.submit(encoder.finish());
            texture->present();
            pump(50);
        }
        // Errors that the calls above did not return are collected from the device here, each one
        // reported as its own failure.
        for (const auto &e : gpu_device.take_errors()) {
            ADD_FAILURE() << e.message;
        }

        auto shot = screenshot(testkit::scratch_dir("gpu_window") / "screen.png");
        ASSERT_TRUE(shot.has_value());
        ASSERT_GE(shot->width, std::uint32_t(WIDTH));
        // The colours meet at row 60. The samples lie at rows 10 and 55 for red and at 65 and 110
        // for blue, near both side edges and clear of the boundary.
        EXPECT_EQ(shot->at(10, 10), (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(shot->at(WIDTH - 10, HEIGHT / 2 - 5), (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(shot->at(10, HEIGHT / 2 + 5), (std::array<int, 3>{0, 0, 255}));
        EXPECT_EQ(shot->at(WIDTH - 10, HEIGHT - 10), (std::array<int, 3>{0, 0, 255}));
    }
}

// The window shows the surface texture's bytes exactly, and the surface texture holds what the same
// draws leave in an ordinary texture: presenting neither filters, swaps channels nor flips rows.
TEST_F(WindowSurface, PresentsTheBytesTheSameDrawsLeaveInAnOrdinaryTexture) {
    {
        auto &[gpu_device, queue] = *device;
        auto config = surface->get_default_config(*adapter, WIDTH, HEIGHT);
        ASSERT_TRUE(config.has_value());
        // COPY_SRC is added so the surface texture can be read back before it is presented.
        config->usage = gpu::TextureUsage::RENDER_ATTACHMENT | gpu::TextureUsage::COPY_SRC;
        ASSERT_TRUE(surface->configure(gpu_device, *config).has_value());

        auto module = gpu_device.create_shader_module(
            {"pattern",
             {{"vs", gpu::ShaderStage::VERTEX, VS}, {"fs", gpu::ShaderStage::FRAGMENT, PATTERN_FS}}});
        // Premultiplied blending adds the shader's colour to 0.45 of what lies below. Where the
        // pattern's blue is 0, the clear value 0.7 becomes 0.315, about 80 of 255.
        auto pipeline = gpu_device.create_render_pipeline(
            {.layout = gpu_device.create_pipeline_layout({}),
             .vertex = {module,
                        "vs",
                        {{8, gpu::VertexStepMode::Vertex, {{gpu::VertexFormat::Float32x2, 0, 0}}}}},
             .fragment = gpu::FragmentState{
                 module, "fs", {{config->format, gpu::BlendState::premultiplied_alpha_blending()}}}});
        // A triangle over most of the window, its slanted edge through the pixels.
        const std::vector<float> triangle{-0.9f, -0.95f, 0.97f, -0.6f, -0.3f, 0.93f};
        auto vertices = gpu_device.create_buffer_init(
            {"triangle", std::as_bytes(std::span(triangle)), gpu::BufferUsage::VERTEX});
        // Clears, draws and submits in the same way for whichever texture it is given, so a
        // difference in the results can come only from the target. Presenting is left to the
        // caller.
        auto draw = [&](const gpu::Texture &target) {
            auto encoder = gpu_device.create_command_encoder();
            {
                auto pass = encoder.begin_render_pass(
                    {"",
                     {gpu::RenderPassColorAttachment{
                         target.create_view(), {gpu::LoadOp<gpu::Color>::clear({0.2, 0.45, 0.7, 1.0})}}},
                     {}});
                pass.set_pipeline(pipeline);
                pass.set_vertex_buffer(0, vertices);
                pass.draw(3);
            }
            queue.submit(encoder.finish());
        };
        const gpu::Texture plain = gpu_device.create_texture(
            {.label = "plain",
             .size = {WIDTH, HEIGHT, 1},
             .format = config->format,
             .usage = gpu::TextureUsage::RENDER_ATTACHMENT | gpu::TextureUsage::COPY_SRC,
             .view_formats = {}});
        draw(plain);
        // The reference for both later comparisons: the surface texture's bytes and the pixels on
        // the screen.
        const std::vector<std::uint8_t> expected = gputest::read_bytes(gpu_device, queue, plain);

        std::vector<std::uint8_t> presented;
        for (int frame = 0; frame < 2; ++frame) {
            auto texture = surface->get_current_texture();
            ASSERT_TRUE(texture.has_value()) << texture.error().message;
            draw(texture->texture);
            // Read between the draw and the present, while the frame is still held. Only the last
            // frame's bytes are kept for the comparison.
            presented = gputest::read_bytes(gpu_device, queue, texture->texture);
            texture->present();
            pump(50);
        }
        for (const auto &e : gpu_device.take_errors()) {
            ADD_FAILURE() << e.message;
        }
        ASSERT_EQ(presented.size(), expected.size());
        // Comparing inside EXPECT_TRUE keeps a failure from printing the contents of both vectors.
        EXPECT_TRUE(presented == expected) << "the surface texture differs from the ordinary texture";

        // The X server may show a presented frame late under load: present again and look again a few
        // times before the screen counts as different.
        std::size_t differing = 0;
        std::set<int> reds;
        for (int look = 0; look < 10; ++look) {
            // The first look uses the frame already presented above; only the later ones draw and
            // present again.
            if (look > 0) {
                auto texture = surface->get_current_texture();
                ASSERT_TRUE(texture.has_value()) << texture.error().message;
                draw(texture->texture);
                texture->present();
                pump(100);
            }
            auto shot = screenshot(testkit::scratch_dir("gpu_window") / "bytes.png");
            ASSERT_TRUE(shot.has_value());
            // at() does not check its range, so the shot must cover the whole window before the
            // loops read it.
            ASSERT_GE(shot->width, std::uint32_t(WIDTH));
            ASSERT_GE(shot->height, std::uint32_t(HEIGHT));
            // Starting afresh makes the final count describe the last look alone, so mismatches
            // from an earlier, late frame are forgotten.
            differing = 0;
            reds.clear();
            for (int y = 0; y < HEIGHT; ++y) {
                for (int x = 0; x < WIDTH; ++x) {
                    // The reference is exactly WIDTH pixels wide, unlike the screenshot: pixel
                    // (10, 1) starts at byte (160 + 10) * 4 = 680.
                    const std::size_t i = (std::size_t(y) * WIDTH + std::size_t(x)) * 4;
                    const std::array<int, 3> texel{expected[i], expected[i + 1], expected[i + 2]};
                    differing += shot->at(x, y) != texel ? 1 : 0;
                    reds.insert(texel[0]);
                }
            }
            if (differing == 0) {
                break;
            }
        }
        EXPECT_EQ(differing, 0u);
        // Over the clear value 0.2, blended red runs from 0.09 to just under 0.64, about 23 to 163
        // of 255. That leaves some 140 possible values, so the limit of 100 demands a wide spread.
        EXPECT_GT(reds.size(), 100u); // the pattern does reach most byte values
    }
}

} // namespace

namespace {

// Fills an ordinary texture and one stored like the surface with the same bytes, then copies each
// into a surface texture and reads it back. Nothing is drawn, so blending and rounding play no
// part.
TEST_F(WindowSurface, CopiesIntoTheSurfaceTextureKeepEveryByteWhereverTheSourceIsStored) {
    auto &[gpu_device, queue] = *device;
    auto config = surface->get_default_config(*adapter, WIDTH, HEIGHT);
    ASSERT_TRUE(config.has_value());
    // COPY_DST lets the surface texture receive the copies, and COPY_SRC lets it be read back.
    config->usage =
        gpu::TextureUsage::RENDER_ATTACHMENT | gpu::TextureUsage::COPY_SRC | gpu::TextureUsage::COPY_DST;
    ASSERT_TRUE(surface->configure(gpu_device, *config).has_value());
    std::vector<std::uint8_t> bytes(std::size_t(WIDTH) * HEIGHT * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The first pixel is 0, 239, 222, 205, so swapped channels show. The shifted term changes
        // every 512 bytes and sets rows apart: row 1 starts at i = 640 with 128 ^ 1 = 129, where
        // row 0 starts with 0.
        bytes[i] = std::uint8_t((i * 7919u) ^ (i >> 9));
    }
    // The two textures differ only in label and in stored_like_surface, so a mismatch for just one
    // of them points to how it is stored.
    auto made = [&](bool like_surface) {
        return gpu_device.create_texture({.label = like_surface ? "like the surface" : "plain",
                                          .size = {WIDTH, HEIGHT, 1},
                                          .format = config->format,
                                          .usage = gpu::TextureUsage::COPY_SRC | gpu::TextureUsage::COPY_DST |
                                                   gpu::TextureUsage::RENDER_ATTACHMENT,
                                          .view_formats = {},
                                          .stored_like_surface = like_surface});
    };
    const gpu::Texture plain = made(false);
    const gpu::Texture like = made(true);
    // Rows are packed, 640 bytes each.
    queue.write_texture({plain}, std::as_bytes(std::span(bytes)), {0, WIDTH * 4, std::nullopt}, plain.size());
    // The window-ordered copy of the bytes, read back as they were written.
    {
        auto encoder = gpu_device.create_command_encoder();
        encoder.copy_texture_to_texture({plain}, {like}, plain.size());
        queue.submit(encoder.finish());
    }
    EXPECT_TRUE(gputest::read_bytes(gpu_device, queue, like) == bytes);
    // Each source gets a frame of its own, and the copy covers the whole texture, so nothing from
    // an earlier frame can remain. The trace names the source in any failure.
    for (const gpu::Texture *source : {&plain, &like}) {
        SCOPED_TRACE(source->label());
        auto texture = surface->get_current_texture();
        ASSERT_TRUE(texture.has_value()) << texture.error().message;
        auto encoder = gpu_device.create_command_encoder();
        encoder.copy_texture_to_texture({*source}, {texture->texture}, source->size());
        queue.submit(encoder.finish());
        EXPECT_TRUE(gputest::read_bytes(gpu_device, queue, texture->texture) == bytes);
        texture->present();
    }
    for (const auto &e : gpu_device.take_errors()) {
        ADD_FAILURE() << e.message;
    }
}

} // namespace
