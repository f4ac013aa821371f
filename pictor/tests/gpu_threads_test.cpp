// The bytes of a frame do not depend on how many threads the software driver rasterises with, nor on
// how many threads replay its render passes in bands. The driver reads its thread count once per
// process, so each count renders in a process of its own: this test executable started again with
// the counts and a file to write the frame to.
#include "gpu_fixture.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <pictor/paint.hpp>

#include <testkit/paths.hpp>
#include <testkit/reference_scene.hpp>
#include <testkit/seeded.hpp>

extern char **environ;

namespace gpu_test {
namespace {

constexpr const char *FRAME_OUT = "ZOOMFRAY_TEST_FRAME_OUT";

// The reference frame: 2,000 concave stars and 500 round-capped stencil strokes at 1280x720.
testkit::Pixels reference_frame() {
    using pictor::color::Color;
    using pictor::paint::Paint;
    testkit::ReferenceScene scene = testkit::reference_scene();
    auto harness = testkit::CanvasHarness::create();
    if (!harness) {
        ADD_FAILURE() << harness.error();
        return {};
    }
    auto frame = harness->render(1280, 720, [&](pictor::Canvas &c) {
        testkit::SplitMix mix{99};
        c.clear_rect(0, 0, 1280, 720, Color::rgb(0.1f, 0.1f, 0.3f));
        for (pictor::path::Path &path : scene.fills) {
            const float a = mix.range(0.3f, 1.0f);
            c.fill_path(path, Paint::color(Color::rgba(mix.unit(), mix.unit(), mix.unit(), a)));
        }
        pictor::paint::StrokeSettings settings(3.0f);
        settings.start_cap = pictor::LineCap::Round;
        settings.end_cap = pictor::LineCap::Round;
        settings.line_join = pictor::LineJoin::Round;
        for (pictor::path::Path &path : scene.strokes) {
            c.stroke_path(path, Paint::color(Color::rgba(0.1f, 0.9f, 0.4f, 0.8f)), settings);
        }
    });
    EXPECT_TRUE(frame.has_value());
    return frame ? *frame : testkit::Pixels{};
}

struct Threads {
    int raster;
    int replay;
};

// Runs this test alone in a new process with the thread counts; answers the frame it wrote.
std::vector<std::uint8_t> frame_with_threads(Threads threads, const std::filesystem::path &out) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter =
        "--gtest_filter=" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "." +
        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::vector<std::string> environment;
    for (char **e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with("LP_NUM_THREADS=") && !entry.starts_with("ZOOMFRAY_GPU_THREADS=") &&
            !entry.starts_with(std::string(FRAME_OUT) + "=")) {
            environment.push_back(entry);
        }
    }
    environment.push_back("LP_NUM_THREADS=" + std::to_string(threads.raster));
    environment.push_back("ZOOMFRAY_GPU_THREADS=" + std::to_string(threads.replay));
    environment.push_back(std::string(FRAME_OUT) + "=" + out.string());
    std::vector<char *> envp;
    for (std::string &entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string program = self;
    std::string quiet = "--gtest_brief=1";
    std::vector<char *> argv{program.data(), filter.data(), quiet.data(), static_cast<char *>(nullptr)};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        ADD_FAILURE() << "cannot start " << self;
        return {};
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << threads.raster << " raster and " << threads.replay << " replay threads";
    std::ifstream in(out, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RasterThreads, TheReferenceFrameIsTheSameWithAnyRasterAndReplayThreads) {
    if (const char *out = std::getenv(FRAME_OUT)) {
        const testkit::Pixels frame = reference_frame();
        std::ofstream(out, std::ios::binary)
            .write(reinterpret_cast<const char *>(frame.rgba.data()), std::streamsize(frame.rgba.size()));
        return;
    }
    const auto dir = testkit::scratch_dir("raster_threads");
    const auto one = frame_with_threads({1, 1}, dir / "1-1.rgba");
    ASSERT_EQ(one.size(), std::size_t(1280) * 720 * 4);
    for (const Threads threads :
         {Threads{2, 1}, Threads{8, 1}, Threads{1, 4}, Threads{8, 2}, Threads{8, 4}}) {
        const std::string name = std::to_string(threads.raster) + "-" + std::to_string(threads.replay);
        SCOPED_TRACE(name);
        const auto other = frame_with_threads(threads, dir / (name + ".rgba"));
        ASSERT_EQ(other.size(), one.size());
        EXPECT_TRUE(other == one);
    }
}

} // namespace
} // namespace gpu_test
