// The window surface under Xvfb: a frame drawn into the surface texture and presented appears in
// a screenshot of the screen, right side up.
#include <gpu/gpu.hpp>

#include <testkit/paths.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fmt/format.h>
#include <png.h>

namespace {

constexpr int WIDTH = 160;
constexpr int HEIGHT = 120;

const char *VS = R"(#version 330 core
layout(location = 0) in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";
const char *FS = R"(#version 330 core
layout(location = 0) out vec4 color;
void main() { color = vec4(1.0, 0.0, 0.0, 1.0); }
)";

struct Screenshot {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (std::size_t(y) * width + std::size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

std::optional<Screenshot> screenshot(const std::filesystem::path &path) {
    if (std::system(fmt::format("import -window root -depth 8 'PNG32:{}'", path.string()).c_str()) != 0) {
        return std::nullopt;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    Screenshot shot{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, shot.rgba.data(), 0, nullptr)) {
        return std::nullopt;
    }
    return shot;
}

void pump(int milliseconds) {
    const Uint32 end = SDL_GetTicks() + Uint32(milliseconds);
    while (SDL_GetTicks() < end) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_Delay(10);
    }
}

TEST(WindowSurface, APresentedFrameShowsInTheWindow) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window *window =
        SDL_CreateWindow("surface test", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    pump(200);
    {
        gpu::Instance instance;
        auto surface = instance.create_surface(window);
        ASSERT_TRUE(surface.has_value()) << surface.error().message;
        auto adapter = instance.request_adapter({.compatible_surface = &*surface});
        ASSERT_TRUE(adapter.has_value()) << adapter.error().message;
        auto device = adapter->request_device({});
        ASSERT_TRUE(device.has_value()) << device.error().message;
        auto &[gpu_device, queue] = *device;

        // A headless adapter cannot present to this window.
        auto headless = instance.request_adapter({});
        ASSERT_TRUE(headless.has_value()) << headless.error().message;
        EXPECT_FALSE(surface->get_default_config(*headless, WIDTH, HEIGHT).has_value());

        auto config = surface->get_default_config(*adapter, WIDTH, HEIGHT);
        ASSERT_TRUE(config.has_value());
        EXPECT_FALSE(gpu::is_srgb(config->format));
        EXPECT_FALSE(surface->get_current_texture().has_value()); // not configured yet
        ASSERT_TRUE(surface->configure(gpu_device, *config).has_value());

        auto module = gpu_device.create_shader_module(
            {"window test", {{"vs", gpu::ShaderStage::VERTEX, VS}, {"fs", gpu::ShaderStage::FRAGMENT, FS}}});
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

        for (int frame = 0; frame < 3; ++frame) {
            auto texture = surface->get_current_texture();
            ASSERT_TRUE(texture.has_value()) << texture.error().message;
            EXPECT_EQ(texture->texture.width(), std::uint32_t(WIDTH));
            EXPECT_FALSE(surface->get_current_texture().has_value()); // one frame at a time
            auto encoder = gpu_device.create_command_encoder();
            {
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
        for (const auto &e : gpu_device.take_errors()) {
            ADD_FAILURE() << e.message;
        }

        auto shot = screenshot(testkit::scratch_dir("gpu_window") / "screen.png");
        ASSERT_TRUE(shot.has_value());
        ASSERT_GE(shot->width, std::uint32_t(WIDTH));
        EXPECT_EQ(shot->at(10, 10), (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(shot->at(WIDTH - 10, HEIGHT / 2 - 5), (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(shot->at(10, HEIGHT / 2 + 5), (std::array<int, 3>{0, 0, 255}));
        EXPECT_EQ(shot->at(WIDTH - 10, HEIGHT - 10), (std::array<int, 3>{0, 0, 255}));
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
}

} // namespace
