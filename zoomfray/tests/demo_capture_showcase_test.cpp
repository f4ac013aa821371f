// Showcase clips through the zoomfray executable's capture road, at a small size: the manifest line of
// each and the failure that writes no frame.
#include <gtest/gtest.h>

#include <filesystem>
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

// A case's line serves twice: it is the text expected in the program's output and manifest, and
// its frames= value is the number of files expected on disk. fps stays text because it is pasted
// into the command line as it stands.
struct Case {
    const char *name;
    const char *script;
    const char *fps;
    std::string line; // the manifest's clip line
};

TEST(CaptureShowcase, EachScriptGivesItsManifestLine) {
    const fs::path dir = testkit::scratch_dir("capture_showcase");
    // The finished recordings have one frame more than their length at the rate: 31 at 30 fps and
    // 61 at 60 fps, and a tail of 0.5 s gives 15 + 1 = 16. The clip cut by "seconds 1" has exactly
    // 30.
    const std::vector<Case> cases = {
        {"record", "clip showcase\ndo record\n", "30",
         "clip=0 first_frame=0 frames=31 seed=1 bot_seed=0 arena=tutorial fighters=gummet levels= "
         "result=showcase"},
        {"record at 60 fps", "clip showcase\ndo record\n", "60",
         "clip=0 first_frame=0 frames=61 seed=1 bot_seed=0 arena=tutorial fighters=gummet levels= "
         "result=showcase"},
        {"cut", "clip showcase\nseconds 1\ndo hold right\ndo wait 5\n", "30",
         "clip=0 first_frame=0 frames=30 seed=1 bot_seed=0 arena=tutorial fighters=gummet levels= "
         "result=showcase-cut"},
        {"a campaign level", "clip showcase\nstage 1-1-rolling-hills\nfighter pip\ntail 0.5\ndo record\n",
         "30",
         "clip=0 first_frame=0 frames=16 seed=1 bot_seed=0 arena=1-1-rolling-hills fighters=pip levels= "
         "result=showcase"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir / "out";
        // The cases share one output directory, so it is removed first; otherwise files of the
        // case before could be counted as this one's.
        fs::remove_all(out);
        write_file(dir / "script.txt", c.script);
        const auto r =
            capture(fmt::format("--capture-demo '{}' --capture-script '{}' --demo-fps {} --demo-size 64x36",
                                out.string(), (dir / "script.txt").string(), c.fps));
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(fmt::format("clip 0: {}\n", c.line)), std::string::npos) << r.out;
        const std::string manifest = read_file(out / "manifest.txt");
        // The leading newline in the pattern means the clip line must start a line of its own
        // after the header, and nothing may follow it.
        EXPECT_TRUE(manifest.ends_with(fmt::format("\n{}\n", c.line))) << manifest;
        // "first_frame=" does not contain "frames=", so the search lands on the count. 7 is the
        // length of "frames=", and stoul stops at the space after the digits.
        EXPECT_EQ(testkit::entry_names(out / "frames").size(),
                  std::stoul(c.line.substr(c.line.find("frames=") + 7)));
    }
    fs::remove_all(dir);
}

TEST(CaptureShowcase, ATimeoutEndsTheCaptureBeforeAnyFrame) {
    const fs::path dir = testkit::scratch_dir("capture_showcase_timeout");
    const fs::path out = dir / "out";
    write_file(dir / "script.txt", "clip showcase\ndo wait until apex timeout 0.5\ndo record\n");
    const auto r =
        capture(fmt::format("--capture-demo '{}' --capture-script '{}' --demo-fps 30 --demo-size 64x36",
                            out.string(), (dir / "script.txt").string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              fmt::format("Error: demo capture into {}: showcase clip 0: step at line 2 timed out after 0.5 "
                          "seconds waiting for Apex\n",
                          out.string()));
    EXPECT_TRUE(testkit::entry_names(out / "frames").empty());
    fs::remove_all(dir);
}

} // namespace
