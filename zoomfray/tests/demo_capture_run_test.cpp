// The zoomfray executable's capture road end to end, at small sizes: the frames, soundtrack and
// manifest of a two-clip capture, the old files it clears and keeps, and each failure's one error line.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <testkit/paths.hpp>

#include "capture_run_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using capture_run::capture;
using capture_run::read_file;
using capture_run::write_file;

// A PNG's width and height from its header.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::string &bytes) {
    // Joins four bytes with the highest first, as PNG stores its numbers: 00 00 01 40 is 256 + 64
    // = 320. The cast to uint8_t has to come first, because a plain char may be signed and a byte
    // from 0x80 up would fill the upper bits with ones.
    const auto be = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
    };
    // The signature takes 8 bytes and the first chunk's length and type 8 more, so the width
    // starts at 16 and the height at 20. Data too short gives 0 × 0, which fails the size check
    // instead of reading past the end.
    return bytes.size() > 24 ? std::pair{be(16), be(20)} : std::pair{0u, 0u};
}

// Takes as many whole floats as fit; a remainder of one to three bytes is dropped. The bytes are
// copied because a string's data need not be aligned for float, and they are read in the machine's
// own byte order.
std::vector<float> floats_of(const std::string &bytes) {
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    return samples;
}

// One second at 30 fps for each of two clips: 60 frames, numbered 0 to 59.
constexpr const char *two_clips = "--demo-seconds 1 --demo-matches 2 --demo-fps 30 --demo-size 320x180";

TEST(CaptureRun, TwoClipsGiveFramesSoundtrackAndManifest) {
    const fs::path dir = testkit::scratch_dir("capture_run_two");
    const fs::path frames = dir / "frames";
    // The entries at 70, 75 and 900 lie beyond the last frame, so they are never overwritten and
    // show what the clearing itself does. It removes regular files with a six-digit frame name,
    // such as 000075.png, and leaves the directory, the link and other names alone.
    fs::create_directories(frames / "000900.png");
    const fs::path outside = testkit::scratch_dir("capture_run_two_outside");
    write_file(outside / "kept", "linked");
    fs::create_symlink(outside / "kept", frames / "000070.png");
    for (const char *name : {"000075.png", "000001.png", "x.PNG", "notes.png"}) {
        write_file(frames / name, "old");
    }
    write_file(dir / "manifest.txt", "stale");

    const auto r = capture(fmt::format("--capture-demo '{}' {}", dir.string(), two_clips));
    ASSERT_EQ(r.status, 0) << r.out;
    // The two groups catch each clip's description without its "clip N: " prefix, as the manifest
    // must repeat those lines word for word. regex_match has to cover the whole output, so any
    // extra line fails the test.
    const std::regex lines(fmt::format("^clip 0: (clip=0 first_frame=0 frames=30 seed=1 [^\n]*)\n"
                                       "clip 1: (clip=1 first_frame=30 frames=30 seed=1 [^\n]*)\n"
                                       "wrote 60 frames to {0}; encode with tools/demo-encode.sh {0}\n$",
                                       dir.string()));
    std::smatch clips;
    ASSERT_TRUE(std::regex_match(r.out, clips, lines)) << r.out;

    EXPECT_EQ(read_file(dir / "manifest.txt"),
              fmt::format("fps=30 size=320x180 seed=1 clips=2 frames=60\n{}\n{}\n", clips[1].str(), clips[2].str()));

    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        expected.push_back(fmt::format("{:06}.png", i));
    }
    // 000075.png is missing here because it must be gone. 000001.png is already in the list as a
    // new frame.
    expected.insert(expected.end(), {"000070.png", "000900.png", "notes.png", "x.PNG"});
    auto names = testkit::entry_names(frames);
    std::ranges::sort(expected);
    EXPECT_EQ(names, expected);
    // Neither the link nor the file it leads to may be touched, so both are checked.
    EXPECT_TRUE(fs::is_symlink(frames / "000070.png"));
    EXPECT_EQ(read_file(outside / "kept"), "linked");
    EXPECT_EQ(read_file(frames / "notes.png"), "old");
    // The first and last frame of each clip: 29 and 30 lie on either side of the cut.
    for (int i : {0, 29, 30, 59}) {
        EXPECT_EQ(png_size(read_file(frames / fmt::format("{:06}.png", i))), (std::pair{320u, 180u})) << i;
    }
    // Frames differ as the clips move.
    EXPECT_NE(read_file(frames / "000000.png"), read_file(frames / "000029.png"));

    // 2 clips × 30 frames × 44100 / 30, stereo floats: each clip begins at 0, all within ±0.8.
    const std::vector<float> samples = floats_of(read_file(dir / "soundtrack.f32le"));
    ASSERT_EQ(samples.size(), 2u * 2u * 44100u);
    EXPECT_EQ(samples[0], 0.0f);
    EXPECT_EQ(samples[1], 0.0f);
    // Samples alternate between two channels, so the second clip, after 44100 pairs, starts at
    // index 2 × 44100.
    EXPECT_EQ(samples[2 * 44100], 0.0f);
    EXPECT_EQ(samples[2 * 44100 + 1], 0.0f);
    float peak = 0.0f;
    for (const float x : samples) {
        ASSERT_TRUE(std::isfinite(x));
        peak = std::max(peak, std::fabs(x));
    }
    // The upper bound keeps the sound within range; the lower one fails a soundtrack that is
    // silent throughout.
    EXPECT_LT(peak, 0.8f);
    EXPECT_GT(peak, 0.01f);
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"frames", "manifest.txt", "soundtrack.f32le"}));
}

// One capture's single error line, and what it left in the directory.
struct Failure {
    std::string args;
    std::string error;       // after "Error: demo capture into DIR: "
    std::string prefix = {}; // the environment
};

// Every entry below DIR with its kind and bytes.
std::map<std::string, std::string> tree_of(const fs::path &dir) {
    std::map<std::string, std::string> tree;
    for (const auto &entry : fs::recursive_directory_iterator(dir)) {
        tree[fs::relative(entry.path(), dir).string()] =
            entry.is_regular_file() ? read_file(entry.path()) : std::string(entry.is_directory() ? "dir" : "other");
    }
    return tree;
}

// One finished capture is made first and its tree recorded; every failing run then aims at the
// same directory. The settings must therefore be checked before anything is cleared or written, or
// the tree would differ.
TEST(CaptureRun, EachFailureBeforeTheFirstFrameLeavesTheLastCaptureAsItWas) {
    const fs::path dir = testkit::scratch_dir("capture_run_fail");
    const fs::path out = dir / "out";
    const std::string tiny = "--demo-seconds 1 --demo-matches 1 --demo-fps 30 --demo-size 64x36";
    const auto finished = capture(fmt::format("--capture-demo '{}' {}", out.string(), tiny));
    ASSERT_EQ(finished.status, 0) << finished.out;
    // A leftover of this kind would go if a failing run got as far as clearing, so it must still
    // be there after each case.
    write_file(out / "frames" / "000031.png.tmp", "left by a stopped run");
    const auto before = tree_of(out);
    ASSERT_EQ(before.size(), 34u); // frames/, 30 frames, the stale sibling, the soundtrack and the manifest

    write_file(dir / "unknown-fighter.txt", "clip versus\nfighters gummet, nobody-at-all\n");
    write_file(dir / "bad-number.txt", "clip versus\nseconds 1.5.2\n");
    write_file(dir / "empty.txt", "");
    // The length is given because the text holds zero bytes; without it the string would end at
    // the first one.
    write_file(dir / "binary.txt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18));
    fs::create_directories(dir / "a-directory.txt");
    const auto script = [&](const char *name) { return (dir / name).string(); };
    const std::vector<Failure> cases = {
        {"--demo-arena 'No Such Arena'", "unknown arena \"No Such Arena\"; valid arenas: "},
        {fmt::format("--capture-script '{}'", script("unknown-fighter.txt")),
         fmt::format("{}: clip at line 1: unknown fighter \"nobody-at-all\"; valid fighters: ",
                     script("unknown-fighter.txt"))},
        {fmt::format("--capture-script '{}'", script("bad-number.txt")),
         fmt::format("{}: line 2: ", script("bad-number.txt"))},
        {fmt::format("--capture-script '{}'", script("empty.txt")), fmt::format("{}: ", script("empty.txt"))},
        {fmt::format("--capture-script '{}'", script("binary.txt")), fmt::format("{}: ", script("binary.txt"))},
        {fmt::format("--capture-script '{}'", script("a-directory.txt")),
         fmt::format("reading {} failed: ", script("a-directory.txt"))},
        {fmt::format("--capture-script '{}'", script("missing.txt")),
         fmt::format("reading {} failed: No such file or directory", script("missing.txt"))},
        {"", "no headless GPU adapter: no compatible GPU adapter found: no adapter's name contains "
             "\"no-such-adapter\"",
         "ZOOMFRAY_CAPTURE_WORKERS=2 ZOOMFRAY_GPU_ADAPTER=no-such-adapter"},
        {"", "no headless GPU adapter: no compatible GPU adapter found: no adapter's name contains "
             "\"no-such-adapter\"",
         "ZOOMFRAY_CAPTURE_WORKERS=1 ZOOMFRAY_GPU_ADAPTER=no-such-adapter"},
        {"", "ZOOMFRAY_CAPTURE_WORKERS must be a whole number from 1 to 64, not \"0\"",
         "ZOOMFRAY_CAPTURE_WORKERS=0"},
        {"", "ZOOMFRAY_CAPTURE_WORKERS must be a whole number from 1 to 64, not \"all\"",
         "ZOOMFRAY_CAPTURE_WORKERS=all"},
    };
    // The cases share one directory and run in turn, so a case that changed it would make the
    // later ones fail too. The message is checked by its beginning, which leaves the lists of
    // valid names and the parser's details open.
    for (const Failure &c : cases) {
        SCOPED_TRACE(c.prefix + " " + c.args);
        const auto r = capture(fmt::format("--capture-demo '{}' {} {}", out.string(), tiny, c.args), c.prefix);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.starts_with(fmt::format("Error: demo capture into {}: {}", out.string(), c.error)))
            << r.out;
        // Exactly one line, also with two workers that both lack an adapter: the failure must be
        // reported once and not once per worker.
        EXPECT_EQ(std::ranges::count(r.out, '\n'), 1) << r.out;
        EXPECT_TRUE(r.out.ends_with("\n"));
        // Compared as a bool, so a mismatch prints the short message and not the bytes of every
        // PNG.
        EXPECT_TRUE(tree_of(out) == before) << "the last capture changed";
    }

    // A regular file stands where the output directory should be, so creating frames/ below it
    // fails with "Not a directory".
    write_file(dir / "file", "x");
    const auto under = capture(fmt::format("--capture-demo '{}' {}", (dir / "file").string(), tiny));
    EXPECT_EQ(under.status, 1);
    EXPECT_EQ(under.out, fmt::format("Error: demo capture into {0}: creating directory {0}/frames failed: "
                                     "Not a directory\n",
                                     (dir / "file").string()));
}

// A directory named like frame 5 blocks that one write, which fails even for a user whom file
// permissions would not stop. Both kinds of capture must then end the same way: frames 0 to 4
// stay, and neither soundtrack nor manifest is written.
TEST(CaptureRun, AFrameThatCannotBeWrittenEndsTheRunAndKeepsTheFramesBefore) {
    for (const char *road : {"--capture-demo '{}' --demo-seconds 1 --demo-matches 1 --demo-size 64x36",
                             "--capture-menu-tour '{}' --demo-size 64x36"}) {
        SCOPED_TRACE(road);
        const fs::path out = testkit::scratch_dir("capture_run_frame_fail");
        fs::create_directories(out / "frames" / "000005.png");
        // fmt::runtime is needed because the format string comes from the loop and cannot be
        // checked at compile time.
        const auto r = capture(fmt::format(fmt::runtime(road), out.string()));
        EXPECT_EQ(r.status, 1);
        // The whole output is compared, so no clip line may come before the error.
        EXPECT_EQ(r.out, fmt::format("Error: demo capture into {0}: writing frame {0}/frames/000005.png failed: Is "
                                     "a directory\n",
                                     out.string()));
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(fs::is_regular_file(out / "frames" / fmt::format("{:06}.png", i))) << i;
        }
        EXPECT_FALSE(fs::exists(out / "soundtrack.f32le"));
        EXPECT_FALSE(fs::exists(out / "manifest.txt"));
    }
}

// The frames are done by the time these two files are written, so the clip's line is printed
// before the error and all 30 frames stay. The output's own name is taken by a directory to make
// its write fail.
TEST(CaptureRun, TheSoundtrackAndTheManifestFailAfterEveryClip) {
    for (const char *name : {"soundtrack.f32le", "manifest.txt"}) {
        SCOPED_TRACE(name);
        const fs::path out = testkit::scratch_dir("capture_run_outputs_fail");
        fs::create_directories(out / name);
        const auto r = capture(fmt::format(
            "--capture-demo '{}' --demo-seconds 1 --demo-matches 1 --demo-fps 30 --demo-size 64x36", out.string()));
        EXPECT_EQ(r.status, 1);
        const std::string action = std::string_view(name) == "manifest.txt" ? "writing manifest" : "writing soundtrack";
        EXPECT_TRUE(r.out.starts_with("clip 0: clip=0 first_frame=0 frames=30 ")) << r.out;
        EXPECT_TRUE(r.out.ends_with(fmt::format("\nError: demo capture into {0}: {1} {0}/{2} failed: Is a directory\n",
                                                out.string(), action, name)))
            << r.out;
        EXPECT_EQ(testkit::entry_names(out / "frames").size(), 30u);
        // Only the soundtrack, written first, may be there when the manifest fails; no temporary file stays.
        const auto names = testkit::entry_names(out);
        // The blocking directory is itself one of the names listed. When the soundtrack fails, the
        // manifest must not be there, as it is written afterwards.
        EXPECT_EQ(names, std::string_view(name) == "manifest.txt"
                             ? (std::vector<std::string>{"frames", "manifest.txt", "soundtrack.f32le"})
                             : (std::vector<std::string>{"frames", "soundtrack.f32le"}));
    }
}

} // namespace
