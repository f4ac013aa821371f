// Adapters, the environment, limits, buffer mapping and the validation rules.
#include "gpu_fixture.hpp"

#include <functional>
#include <limits>

namespace gputest {
namespace {

// Reopens the protected helpers of GpuTest as public ones. The cases in the table of rule-breaking
// calls are plain lambdas that get an Objects &, not members, and could not call the helpers
// otherwise.
class Objects : public GpuTest {
public:
    using GpuTest::device;
    using GpuTest::params_buffer;
    using GpuTest::params_group;
    using GpuTest::pipeline;
    using GpuTest::queue;
    using GpuTest::target;
    using GpuTest::vertices;
    using GpuTest::view_group;
    using GpuTest::view_size_buffer;
    using GpuTest::white_texture;
};

TEST(Environment, TheBackendVariableEnablesOnlyGl) {
    // An unset variable leaves GL on, and the name is matched without regard to case; another
    // name, such as vulkan, turns GL off.
    EXPECT_TRUE(gpu::InstanceDescriptor::from_env({}).gl_backend);
    EXPECT_TRUE(gpu::InstanceDescriptor::from_env({.backend = "gl"}).gl_backend);
    EXPECT_TRUE(gpu::InstanceDescriptor::from_env({.backend = "GL"}).gl_backend);
    EXPECT_FALSE(gpu::InstanceDescriptor::from_env({.backend = "vulkan"}).gl_backend);

    gpu::Instance none(gpu::InstanceDescriptor{false});
    EXPECT_TRUE(none.enumerate_adapters().empty());
    auto adapter = none.request_adapter({});
    ASSERT_FALSE(adapter.has_value());
    EXPECT_EQ(adapter.error().kind, gpu::ErrorKind::NoAdapter);
}

TEST(Environment, TheAdapterVariableMatchesASubstringOfTheNameInAnyCase) {
    gpu::Instance instance;
    auto any = instance.request_adapter({});
    ASSERT_TRUE(any.has_value()) << any.error().message;
    const std::string name = any->info().name;
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ(any->info().backend, "gl");
    // Characters 1 to 3 of the name, in upper case, test both halves of the rule at once: a part
    // from the middle and another case. For a name such as llvmpipe this searches for LVM. The
    // length check above makes sure that three characters are there.
    std::string upper = name.substr(1, 3);
    for (auto &c : upper) {
        // toupper is undefined for negative values, which a plain char can hold, hence the cast.
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    auto found = gpu::select_adapter(instance, {.adapter = upper}, {});
    ASSERT_TRUE(found.has_value()) << found.error().message;
    EXPECT_EQ(found->info().name, name);

    auto missing = gpu::select_adapter(instance, {.adapter = "no-such-gpu"}, {});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, gpu::ErrorKind::NoAdapter);
    EXPECT_EQ(gpu::to_string(missing.error()), "no adapter's name contains \"no-such-gpu\"");
}

TEST(Limits, DevicesGetWhatTheyAskForWithinTheAdaptersLimits) {
    gpu::Instance instance;
    auto adapter = instance.request_adapter({});
    ASSERT_TRUE(adapter.has_value());
    const gpu::Limits &offered = adapter->limits();
    EXPECT_GE(offered.max_texture_dimension_2d, 2048u);
    // The tests place their parameter blocks 256 bytes apart, which works where the adapter's
    // alignment divides 256.
    EXPECT_EQ(256 % offered.min_uniform_buffer_offset_alignment, 0u);

    gpu::Limits wanted = gpu::Limits::webgpu_default();
    // One limit is raised to the adapter's own, so the request is at the edge of what can be
    // granted. The device then reports the limits it was asked for, not the adapter's: its
    // alignment is 256 even where the adapter offers a smaller one.
    wanted.max_texture_dimension_2d = offered.max_texture_dimension_2d;
    auto device = adapter->request_device({"", wanted});
    ASSERT_TRUE(device.has_value()) << device.error().message;
    EXPECT_EQ(device->first.limits(), wanted);
    EXPECT_EQ(device->first.limits().min_uniform_buffer_offset_alignment, 256u);

    // One more than offered must fail, and the message has to name the limit at fault.
    wanted.max_texture_dimension_2d = offered.max_texture_dimension_2d + 1;
    auto too_big = adapter->request_device({"", wanted});
    ASSERT_FALSE(too_big.has_value());
    EXPECT_NE(too_big.error().message.find("max_texture_dimension_2d"), std::string::npos);

    gpu::Limits odd = gpu::Limits::webgpu_default();
    // An alignment is a limit where smaller is more demanding, so half of the adapter's value asks
    // for too much. An adapter with alignment 1 gives 0 here, and the check is left out.
    odd.min_uniform_buffer_offset_alignment = offered.min_uniform_buffer_offset_alignment / 2;
    if (odd.min_uniform_buffer_offset_alignment > 0) {
        EXPECT_FALSE(adapter->request_device({"", odd}).has_value());
    }
    EXPECT_FALSE(
        gpu::Limits::downlevel_webgl2().first_unsupported(gpu::Limits::webgpu_default()).has_value());
}

TEST(Formats, NamesAndSizes) {
    EXPECT_EQ(fmt::format("{}", gpu::TextureFormat::Rgba16Float), "Rgba16Float");
    EXPECT_EQ(gpu::format_name(gpu::TextureFormat::Bgra8UnormSrgb), "Bgra8UnormSrgb");
    EXPECT_EQ(gpu::bytes_per_texel(gpu::TextureFormat::R8Unorm), 1u);
    EXPECT_EQ(gpu::bytes_per_texel(gpu::TextureFormat::Rgba16Float), 8u);
    EXPECT_TRUE(gpu::is_srgb(gpu::TextureFormat::Rgba8UnormSrgb));
    EXPECT_FALSE(gpu::is_srgb(gpu::TextureFormat::Bgra8Unorm));
}

TEST_F(Objects, MappingCompletesInPollAndGivesTheCopiedBytes) {
    auto t = target(2, 2);
    const std::vector<std::uint8_t> texels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The write takes tight rows of 2 * 4 = 8 bytes, while the copy below lays the same rows 256
    // bytes apart, which is why the buffer has 512 bytes.
    queue().write_texture({t}, bytes_of(texels), {0, 8, std::nullopt}, {2, 2, 1});
    auto buffer =
        device().create_buffer({"readback", 512, gpu::BufferUsage::MAP_READ | gpu::BufferUsage::COPY_DST});
    auto encoder = device().create_command_encoder();
    encoder.copy_texture_to_buffer({t}, {buffer, {0, 256, std::nullopt}}, {2, 2, 1});
    queue().submit(encoder.finish());

    std::optional<bool> outcome;
    buffer.map_async(gpu::MapMode::Read, 0, std::nullopt, [&](auto result) { outcome = result.has_value(); });
    // map_async just files the request: until a poll the state is Pending, the callback has not
    // run and the range is empty. The optional tells not called apart from called with a failure.
    EXPECT_EQ(buffer.map_state(), gpu::MapState::Pending);
    EXPECT_FALSE(outcome.has_value());
    EXPECT_TRUE(buffer.get_mapped_range().empty());
    ASSERT_TRUE(device().poll(true).has_value());
    ASSERT_EQ(outcome, true);
    auto bytes = buffer.get_mapped_range();
    ASSERT_EQ(bytes.size(), 512u);
    // Row 0 holds 1 to 8 at bytes 0 to 7. Row 1 begins at 256 with 9 and ends at 263 with 16.
    EXPECT_EQ(std::to_integer<int>(bytes[0]), 1);
    EXPECT_EQ(std::to_integer<int>(bytes[7]), 8);
    EXPECT_EQ(std::to_integer<int>(bytes[256]), 9);
    EXPECT_EQ(std::to_integer<int>(bytes[263]), 16);
    EXPECT_EQ(buffer.get_mapped_range(256, 8).size(), 8u);
    // 400 + 200 = 600 lies past the 512 bytes, which yields an empty range and not a shortened
    // one.
    EXPECT_TRUE(buffer.get_mapped_range(400, 200).empty());

    // A mapped buffer cannot take part in a submit.
    auto again = device().create_command_encoder();
    again.copy_texture_to_buffer({t}, {buffer, {0, 256, std::nullopt}}, {2, 2, 1});
    queue().submit(again.finish());
    auto errors = device().take_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("mapped"), std::string::npos);

    buffer.unmap();
    EXPECT_EQ(buffer.map_state(), gpu::MapState::Unmapped);
    expect_no_errors();
}

// New buffers read as zero wherever nothing was written: untouched, beside a write, beside a copy;
// a copy over all of one leaves its bytes.
// The buffers follow freed ones full of other bytes, so that a driver handing out that memory
// uncleared would show it.
TEST_F(Objects, NewBuffersReadZeroOutsideWhatWasWrittenOrCopied) {
    const std::vector<std::uint8_t> ones(4096, 0xAB);
    for (int i = 0; i < 8; ++i) {
        device().create_buffer_init({"litter", bytes_of(ones), gpu::BufferUsage::VERTEX});
    }
    auto t = target(2, 1);
    const std::vector<std::uint8_t> texels{1, 2, 3, 4, 5, 6, 7, 8};
    queue().write_texture({t}, bytes_of(texels), {0, 8, std::nullopt}, {2, 1, 1});
    // One row of 4096 bytes, as long as the buffers.
    auto wide = target(1024, 1);
    const std::vector<std::uint8_t> row(4096, 7);
    queue().write_texture({wide}, bytes_of(row), {0, 4096, std::nullopt}, {1024, 1, 1});
    const auto usage = gpu::BufferUsage::MAP_READ | gpu::BufferUsage::COPY_DST;
    struct Case {
        const char *name;
        // Runs after the buffer is made and before it is mapped, since a mapped buffer cannot take
        // part in a submit.
        std::function<void(const gpu::Buffer &)> fill;
        std::size_t first, count; // the bytes that are not zero
    };
    // The fill values are all nonzero, here 9 and above 1 to 8 and 7, because the check below
    // tells written bytes from untouched ones by comparing with zero.
    const std::vector<std::uint8_t> written{9, 9, 9, 9, 9, 9, 9, 9};
    const Case cases[] = {
        {"untouched", [](const gpu::Buffer &) {}, 0, 0},
        {"a write in the middle",
         [&](const gpu::Buffer &b) { queue().write_buffer(b, 1024, bytes_of(written)); }, 1024, 8},
        {"a copy into the second half",
         [&](const gpu::Buffer &b) {
             auto encoder = device().create_command_encoder();
             // Two texels of 4 bytes land at 2048 to 2055; the rest of the 256-byte row is padding
             // that the copy does not write, so it must read as zero.
             encoder.copy_texture_to_buffer({t}, {b, {2048, 256, std::nullopt}}, {2, 1, 1});
             queue().submit(encoder.finish());
         },
         2048, 8},
        // Nothing is left to zero: the copy writes every byte.
        {"a copy over the whole buffer",
         [&](const gpu::Buffer &b) {
             auto encoder = device().create_command_encoder();
             encoder.copy_texture_to_buffer({wide}, {b, {0, 4096, std::nullopt}}, {1024, 1, 1});
             queue().submit(encoder.finish());
         },
         0, 4096},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = device().create_buffer({"fresh", 4096, usage});
        c.fill(buffer);
        bool mapped = false;
        buffer.map_async(gpu::MapMode::Read, 0, std::nullopt,
                         [&](auto result) { mapped = result.has_value(); });
        ASSERT_TRUE(device().poll(true).has_value());
        ASSERT_TRUE(mapped);
        const auto bytes = buffer.get_mapped_range();
        ASSERT_EQ(bytes.size(), 4096u);
        std::size_t stray = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const bool inside = i >= c.first && i < c.first + c.count;
            // A byte is stray if it is zero inside the written range or nonzero outside it. In the
            // middle-write case byte 1024 holds 9 and is inside, false == true, so it adds 0; a
            // leftover 0xAB at byte 1032 is outside, false == false, and adds 1.
            stray += (std::to_integer<int>(bytes[i]) == 0) == inside ? 1 : 0;
        }
        EXPECT_EQ(stray, 0u);
        buffer.unmap();
    }
    expect_no_errors();
}

TEST_F(Objects, RefusedMappingsReportThroughTheirCallback) {
    auto plain = device().create_buffer({"plain", 64, gpu::BufferUsage::COPY_DST});
    auto mappable =
        device().create_buffer({"mappable", 64, gpu::BufferUsage::MAP_READ | gpu::BufferUsage::COPY_DST});
    std::vector<std::string> messages;
    // Stores one entry per callback, so the size of messages also shows that each request was
    // answered once, refused or not.
    auto record = [&](auto result) { messages.push_back(result ? "ok" : result.error().message); };
    plain.map_async(gpu::MapMode::Read, 0, std::nullopt, record);
    mappable.map_async(gpu::MapMode::Read, 4, 8, record); // offset not a multiple of 8
    mappable.map_async(gpu::MapMode::Read, 0, 128, record);
    // The refusals before this must leave the buffer free: this request succeeds, and the one
    // after it fails because this one is pending.
    mappable.map_async(gpu::MapMode::Read, 0, std::nullopt, record);
    mappable.map_async(gpu::MapMode::Read, 0, std::nullopt, record); // already pending
    ASSERT_TRUE(device().poll(true).has_value());
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_NE(messages[0].find("MAP_READ"), std::string::npos);
    EXPECT_NE(messages[1].find("outside"), std::string::npos);
    EXPECT_NE(messages[2].find("outside"), std::string::npos);
    // Callbacks run in the order of the requests.
    EXPECT_EQ(messages[3], "ok");
    EXPECT_NE(messages[4].find("already"), std::string::npos);
}

// act makes the calls that break a rule; message_part is a piece of the error they must produce,
// so that an unrelated error does not pass for the expected one.
struct ValidationCase {
    const char *name;
    std::function<void(Objects &)> act;
    const char *message_part;
};

TEST_F(Objects, RuleBreakingCallsAreReportedAndHaveNoEffect) {
    using gpu::TextureUsage;
    // Objects that a case builds are locals of its lambda and are gone when it returns, passes
    // before their encoders since locals are destroyed in reverse order.
    const ValidationCase cases[] = {
        {"texture without usage",
         [](Objects &f) {
             f.device().create_texture({.label = "x", .size = {4, 4, 1}});
         },
         "no usage"},
        {"sampled stencil",
         [](Objects &f) {
             f.device().create_texture({.label = "s",
                                        .size = {4, 4, 1},
                                        .format = gpu::TextureFormat::Stencil8,
                                        .usage = TextureUsage::TEXTURE_BINDING});
         },
         "render attachment"},
        {"zero-sized texture",
         [](Objects &f) {
             f.device().create_texture({.size = {0, 4, 1}, .usage = TextureUsage::COPY_DST});
         },
         "outside"},
        {"texture write outside",
         [](Objects &f) {
             auto t = f.target(4, 4);
             // The 64 bytes are enough for 4 by 4 texels; what is wrong is the origin, since 2 + 4
             // = 6 lies beyond 4.
             const std::vector<std::uint8_t> texels(16 * 4);
             f.queue().write_texture({t, 0, {2, 2, 0}}, bytes_of(texels), {0, 16, std::nullopt}, {4, 4, 1});
         },
         "reaches outside"},
        {"texture write with too few bytes",
         [](Objects &f) {
             auto t = f.target(4, 4);
             // Four rows of 16 bytes need 64, and there are 20.
             const std::vector<std::uint8_t> texels(20);
             f.queue().write_texture({t}, bytes_of(texels), {0, 16, std::nullopt}, {4, 4, 1});
         },
         "bytes needed"},
        {"misaligned buffer write",
         [](Objects &f) {
             auto b =
                 f.device().create_buffer({"b", 16, gpu::BufferUsage::COPY_DST | gpu::BufferUsage::VERTEX});
             // Write sizes go in steps of 4 bytes, so 3 are refused even at offset 0.
             const std::vector<std::uint8_t> data(3);
             f.queue().write_buffer(b, 0, bytes_of(data));
         },
         "misaligned"},
        {"uniform binding of a vertex buffer",
         [](Objects &f) {
             auto b = f.device().create_buffer({"b", 256, gpu::BufferUsage::VERTEX});
             f.device().create_bind_group(
                 {"", f.view_layout_, {{0, gpu::BufferBinding{b, 0, std::nullopt}}}});
         },
         "UNIFORM"},
        {"uniform binding below its minimum size",
         [](Objects &f) {
             // An empty list gives a buffer of one 256-byte slot, so there is room; the binding of
             // 16 bytes is below the 32 that params_layout_ asks for.
             auto b = f.params_buffer({});
             f.device().create_bind_group({"",
                                           f.params_layout_,
                                           {{0, gpu::BufferBinding{b, 0, 16}},
                                            {1, f.white_texture().create_view()},
                                            {2, f.sampler_}}});
         },
         "minimum"},
        {"copy rows not a multiple of 256",
         [](Objects &f) {
             auto t = f.target(4, 4);
             auto b = f.device().create_buffer(
                 {"b", 1024, gpu::BufferUsage::COPY_DST | gpu::BufferUsage::MAP_READ});
             auto e = f.device().create_command_encoder();
             // 100 would hold a row of 16 bytes and the buffer is large enough; it is refused for
             // not being a multiple of 256.
             e.copy_texture_to_buffer({t}, {b, {0, 100, std::nullopt}}, {4, 4, 1});
             f.queue().submit(e.finish());
         },
         "multiple of 256"},
        {"texture copy between formats",
         [](Objects &f) {
             auto e = f.device().create_command_encoder();
             e.copy_texture_to_texture({f.target(4, 4)}, {f.target(4, 4, gpu::TextureFormat::Bgra8Unorm)},
                                       {4, 4, 1});
             f.queue().submit(e.finish());
         },
         "cannot be copied into"},
        {"texture copy from a texture without COPY_SRC",
         [](Objects &f) {
             auto e = f.device().create_command_encoder();
             e.copy_texture_to_texture({f.white_texture()}, {f.target(4, 4)}, {1, 1, 1});
             f.queue().submit(e.finish());
         },
         "COPY_SRC"},
        {"texture copy reaching outside",
         [](Objects &f) {
             auto e = f.device().create_command_encoder();
             // 5 + 4 = 9 is one texel past the width of 8.
             e.copy_texture_to_texture({f.target(8, 8), 0, {5, 0, 0}}, {f.target(4, 4)}, {4, 4, 1});
             f.queue().submit(e.finish());
         },
         "reaches outside"},
        {"texture copy into itself",
         [](Objects &f) {
             auto t = f.target(8, 8);
             auto e = f.device().create_command_encoder();
             // The two 4 by 4 regions do not overlap; using one texture for both sides is refused
             // all the same.
             e.copy_texture_to_texture({t}, {t, 0, {4, 4, 0}}, {4, 4, 1});
             f.queue().submit(e.finish());
         },
         "same texture"},
        {"texture copy during a pass",
         [](Objects &f) {
             auto t = f.target(4, 4);
             auto e = f.device().create_command_encoder();
             auto pass = e.begin_render_pass({"", {gpu::RenderPassColorAttachment{t.create_view(), {}}}, {}});
             // The pass is open until pass is destroyed at the end of the lambda. The error comes
             // at recording, so no submit is needed.
             e.copy_texture_to_texture({f.target(4, 4)}, {f.target(4, 4)}, {4, 4, 1});
         },
         "a pass is open"},
        {"pipeline for another format",
         [](Objects &f) {
             auto t = f.target(4, 4, gpu::TextureFormat::Bgra8Unorm);
             auto p = f.pipeline({});
             auto e = f.device().create_command_encoder();
             auto pass = e.begin_render_pass({"", {gpu::RenderPassColorAttachment{t.create_view(), {}}}, {}});
             // The pipeline is built for Rgba8Unorm and the pass draws to Bgra8Unorm. The mismatch
             // is reported here, before a draw.
             pass.set_pipeline(p);
         },
         "does not match"},
        {"draw without a vertex buffer",
         [](Objects &f) {
             auto t = f.target(4, 4);
             auto e = f.device().create_command_encoder();
             auto pass = e.begin_render_pass({"", {gpu::RenderPassColorAttachment{t.create_view(), {}}}, {}});
             pass.set_pipeline(f.pipeline({}));
             pass.set_bind_group(0, f.view_group(f.view_size_buffer(4, 4)));
             const std::uint32_t offset = 0;
             pass.set_bind_group(1, f.params_group(f.params_buffer({}), f.white_texture()),
                                 std::span(&offset, 1));
             // Pipeline and both bind groups are set, so the vertex buffer is the one thing the
             // draw lacks.
             pass.draw(3);
         },
         "no vertex buffer"},
        {"draw past the end of the vertex buffer",
         [](Objects &f) {
             auto t = f.target(4, 4);
             auto e = f.device().create_command_encoder();
             auto pass = e.begin_render_pass({"", {gpu::RenderPassColorAttachment{t.create_view(), {}}}, {}});
             pass.set_pipeline(f.pipeline({}));
             pass.set_bind_group(0, f.view_group(f.view_size_buffer(4, 4)));
             const std::uint32_t offset = 0;
             pass.set_bind_group(1, f.params_group(f.params_buffer({}), f.white_texture()),
                                 std::span(&offset, 1));
             pass.set_vertex_buffer(0, f.vertices({{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}));
             // Three vertices from first vertex 1 reach vertex 3, so 64 bytes are needed and the
             // buffer has 48.
             pass.draw(3, 1, 1, 0);
         },
         "too small"},
        {"sampling the target",
         [](Objects &f) {
             // TEXTURE_BINDING makes it legal to bind the target as a texture; the conflict is its
             // use as attachment and as sampled texture in the same pass.
             auto t = f.target(4, 4, gpu::TextureFormat::Rgba8Unorm, TextureUsage::TEXTURE_BINDING);
             auto e = f.device().create_command_encoder();
             auto pass = e.begin_render_pass({"", {gpu::RenderPassColorAttachment{t.create_view(), {}}}, {}});
             pass.set_pipeline(f.pipeline({}));
             pass.set_bind_group(0, f.view_group(f.view_size_buffer(4, 4)));
             const std::uint32_t offset = 0;
             pass.set_bind_group(1, f.params_group(f.params_buffer({}), t), std::span(&offset, 1));
             pass.set_vertex_buffer(0, f.vertices({{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}));
             pass.draw(3);
         },
         "both sampled and drawn"},
        {"misaligned dynamic offset",
         [](Objects &f) {
             auto t = f.target(4, 4);
             auto e = f.device().create_command_encoder();
             auto pass = e.begin_render_pass({"", {gpu::RenderPassColorAttachment{t.create_view(), {}}}, {}});
             // Two slots give 512 bytes, so a window at 16 would fit; it is refused because 16 is
             // not a multiple of the alignment.
             const std::uint32_t offset = 16;
             pass.set_bind_group(1, f.params_group(f.params_buffer({{}, {}}), f.white_texture()),
                                 std::span(&offset, 1));
         },
         "misaligned"},
        {"missing dynamic offset",
         [](Objects &f) {
             auto t = f.target(4, 4);
             auto e = f.device().create_command_encoder();
             auto pass = e.begin_render_pass({"", {gpu::RenderPassColorAttachment{t.create_view(), {}}}, {}});
             pass.set_bind_group(1, f.params_group(f.params_buffer({}), f.white_texture()));
         },
         "dynamic offsets"},
        {"viewport outside the target",
         [](Objects &f) {
             auto t = f.target(4, 4);
             auto e = f.device().create_command_encoder();
             auto pass = e.begin_render_pass({"", {gpu::RenderPassColorAttachment{t.create_view(), {}}}, {}});
             pass.set_viewport(0, 0, 5, 4, 0, 1);
         },
         "outside"},
        {"second submit",
         [](Objects &f) {
             auto buffer = f.device().create_command_encoder().finish();
             f.queue().submit(buffer);
             f.queue().submit(buffer);
         },
         "already submitted"},
        {"shader that does not compile",
         [](Objects &f) {
             // x is not declared. The message must carry the entry's name, which tells which of a
             // module's shaders failed.
             f.device().create_shader_module(
                 {"broken",
                  {{"fs_broken", gpu::ShaderStage::FRAGMENT, "#version 330 core\nvoid main() { x; }\n"}}});
         },
         "fs_broken"},
        {"pipeline whose shader names a binding the layout lacks",
         [](Objects &f) {
             // Params is tied to group 2, while pipeline_layout_ has groups 0 and 1.
             auto module =
                 f.device().create_shader_module({"m",
                                                  {{"vs", gpu::ShaderStage::VERTEX, shaders::VS_CLIP},
                                                   {"fs", gpu::ShaderStage::FRAGMENT, shaders::FS}},
                                                  {{"Params", 2, 0}}});
             f.device().create_render_pipeline(
                 {.layout = f.pipeline_layout_,
                  .vertex = {module, "vs", {}},
                  .fragment = gpu::FragmentState{module, "fs", {{gpu::TextureFormat::Rgba8Unorm}}}});
         },
         "group 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Errors from an earlier case are dropped, so that the front one belongs to this case.
        device().take_errors();
        c.act(*this);
        auto errors = device().take_errors();
        // ASSERT, because front() below needs an element; a case without an error therefore ends
        // the whole test. Later errors that follow from the first are not looked at.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().message.find(c.message_part), std::string::npos) << errors.front().message;
    }
}

TEST_F(Objects, AnInvalidRecordingDrawsNothing) {
    auto t = target(4, 4);
    auto e = device().create_command_encoder();
    {
        auto pass =
            e.begin_render_pass({"",
                                 {gpu::RenderPassColorAttachment{
                                     t.create_view(), {gpu::LoadOp<gpu::Color>::clear({1, 1, 1, 1})}}},
                                 {}});
        pass.draw(3); // no pipeline
    }
    queue().submit(e.finish());
    // The white clear of the same pass must not happen either, or the pixel would be 255; the new
    // texture still reads as zero.
    EXPECT_EQ(read(t).at(0, 0), (Rgba{0, 0, 0, 0}));
    auto errors = device().take_errors();
    // The draw reports the first error, and the recording as a whole is then refused with the
    // second.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].message.find("no pipeline"), std::string::npos);
    EXPECT_NE(errors[1].message.find("not valid"), std::string::npos);
}

} // namespace
} // namespace gputest

namespace gputest {
namespace {

TEST_F(Objects, ErrorScopesCatchTheErrorsOfTheirCalls) {
    // The failed creation comes before the inner scope is opened, so the inner pop gives nothing
    // and the outer one gives the error. What a scope catches stays out of the list that
    // take_errors returns.
    device().push_error_scope();
    device().create_texture({.label = "outer", .size = {4, 4, 1}});
    device().push_error_scope();
    EXPECT_FALSE(device().pop_error_scope().has_value());
    auto caught = device().pop_error_scope();
    ASSERT_TRUE(caught.has_value());
    EXPECT_NE(caught->message.find("outer"), std::string::npos);
    EXPECT_TRUE(device().take_errors().empty());
    EXPECT_TRUE(device().pop_error_scope().has_value()); // none open
}

} // namespace
} // namespace gputest

namespace gputest {
namespace {

TEST_F(Objects, TheErrorListIsBoundedAndStaleErrorsDoNotFailLaterCalls) {
    // A texture without usage reports an error each time: 1500 are made, 1024 are kept and the
    // other 476 are dropped.
    for (int i = 0; i < 1500; ++i) {
        device().create_texture({.label = "bad", .size = {1, 1, 1}});
    }
    EXPECT_EQ(device().take_errors().size(), 1024u);
    // An empty mapping, then a texture: the texture is made.
    auto empty =
        device().create_buffer({"empty", 0, gpu::BufferUsage::MAP_READ | gpu::BufferUsage::COPY_DST});
    bool mapped = false;
    // A mapping of zero bytes succeeds, so success has to be read from the callback and not from
    // an empty range.
    empty.map_async(gpu::MapMode::Read, 0, std::nullopt, [&](auto r) { mapped = r.has_value(); });
    ASSERT_TRUE(device().poll(true).has_value());
    EXPECT_TRUE(mapped);
    EXPECT_TRUE(empty.get_mapped_range().empty());
    empty.unmap();
    auto t = target(2, 2);
    EXPECT_EQ(read(t).at(0, 0), (Rgba{0, 0, 0, 0}));
    expect_no_errors();
}

} // namespace
} // namespace gputest

namespace gputest {
namespace {

TEST_F(Objects, HugeOffsetsAndSizesAreRefusedWithoutOverflow) {
    auto t = target(4, 4);
    const std::vector<std::uint8_t> texels(64, 1);
    auto readback =
        device().create_buffer({"rb", 1024, gpu::BufferUsage::MAP_READ | gpu::BufferUsage::COPY_DST});
    // This is 2^64 - 9, so adding a length wraps around: the first call needs 64 bytes, and the
    // sum would be 55, which passes a plain check against 64.
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max() - 8;
    const std::uint32_t max32 = std::numeric_limits<std::uint32_t>::max();
    const std::function<void()> calls[] = {
        [&] {
            queue().write_texture({t}, bytes_of(texels), {huge, 16, std::nullopt}, {4, 4, 1});
        },
        [&] {
            // In 32 bits 4294967295 + 2 wraps to 1, which would seem to fit a width of 4.
            queue().write_texture({t, 0, {max32, 0, 0}}, bytes_of(texels), {0, 16, std::nullopt}, {2, 1, 1});
        },
        [&] {
            // Three row steps and 16 bytes come to 13 in 32 bits, well below the 64 given.
            queue().write_texture({t}, bytes_of(texels), {0, max32, std::nullopt}, {4, 4, 1});
        },
        [&] { queue().write_buffer(readback, huge, bytes_of(texels)); },
        [&] {
            auto e = device().create_command_encoder();
            // huge - 3 is a multiple of 4, so alignment is no reason to refuse it; the range is.
            // The copy spans 3 * 256 + 16 = 784 bytes, and the end would wrap to 772, inside the
            // buffer of 1024.
            e.copy_texture_to_buffer({t}, {readback, {huge - 3, 256, std::nullopt}}, {4, 4, 1});
        },
        [&] {
            auto e = device().create_command_encoder();
            // The same for the y origin: 4294967295 + 4 wraps to 3, below the height of 4.
            e.copy_texture_to_buffer({t, 0, {0, max32, 0}}, {readback, {0, 256, std::nullopt}}, {4, 4, 1});
        },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        calls[i]();
        EXPECT_FALSE(device().take_errors().empty());
    }
    std::optional<bool> mapped;
    // huge - 7 is 2^64 - 16, which keeps the rule of multiples of 8, and adding 16 wraps to
    // exactly 0.
    readback.map_async(gpu::MapMode::Read, huge - 7, 16, [&](auto r) { mapped = r.has_value(); });
    ASSERT_TRUE(device().poll(true).has_value());
    EXPECT_EQ(mapped, false);
    EXPECT_EQ(readback.map_state(), gpu::MapState::Unmapped);
    EXPECT_EQ(read(t).at(0, 0), (Rgba{0, 0, 0, 0})); // nothing was written
}

} // namespace
} // namespace gputest

namespace gputest {
namespace {

TEST_F(Objects, ObjectsOfAnotherDeviceAreRefused) {
    gpu::Instance instance;
    auto adapter = instance.request_adapter({});
    ASSERT_TRUE(adapter.has_value());
    auto other = adapter->request_device({});
    ASSERT_TRUE(other.has_value());
    // It has the usages the calls below need, so being of another device is all that is wrong with
    // it.
    auto foreign =
        other->first.create_texture({.label = "foreign",
                                     .size = {2, 2, 1},
                                     .usage = gpu::TextureUsage::COPY_DST | gpu::TextureUsage::COPY_SRC |
                                              gpu::TextureUsage::RENDER_ATTACHMENT,
                                     .view_formats = {}});
    const std::vector<std::uint8_t> texels(16, 5);
    queue().write_texture({foreign}, bytes_of(texels), {0, 8, std::nullopt}, {2, 2, 1});
    EXPECT_FALSE(device().take_errors().empty());
    auto e = device().create_command_encoder();
    e.begin_render_pass({"", {gpu::RenderPassColorAttachment{foreign.create_view(), {}}}, {}}).end();
    EXPECT_FALSE(device().take_errors().empty());
    auto foreign_buffer = other->first.create_command_encoder().finish();
    queue().submit(foreign_buffer);
    EXPECT_FALSE(device().take_errors().empty());
    // The errors go to the device that was called, not to the one that made the objects.
    EXPECT_TRUE(other->first.take_errors().empty());
}

} // namespace
} // namespace gputest
