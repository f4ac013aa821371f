// The capture gives the same bytes in every file when run again, and when llvmpipe and the PNG
// writers have one core.
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include <fmt/format.h>
#include <testkit/paths.hpp>

#include "capture_run_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using capture_run::capture;
using capture_run::files_of;

TEST(CaptureRepeat, TheSameBytesAgainAndOnOneCore) {
    const fs::path root = testkit::scratch_dir("capture_run_repeat");
    const std::string options = "--demo-seconds 1 --demo-matches 1 --demo-size 256x144 --demo-seed 5";
    std::map<std::string, std::string> first;
    for (const char *prefix : {"", "", "taskset -c 0"}) {
        const fs::path dir = root / "run";
        fs::remove_all(dir);
        const auto r = capture(fmt::format("--capture-demo '{}' {}", dir.string(), options), prefix);
        ASSERT_EQ(r.status, 0) << r.out;
        auto files = files_of(dir);
        EXPECT_EQ(files.size(), 62u); // 60 frames at 60 fps, the soundtrack and the manifest
        if (first.empty()) {
            first = std::move(files);
            continue;
        }
        for (const auto &[name, bytes] : first) {
            EXPECT_TRUE(files.contains(name) && files[name] == bytes) << prefix << ": " << name << " differs";
        }
    }
}

} // namespace
