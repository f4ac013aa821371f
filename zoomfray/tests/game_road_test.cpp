// The game road as a process without a display: its failures before the window, each with its one line
// and exit status 1, in the order the road meets them; and where it finds its world file argument.
#include <zoomfray/game/road.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <testkit/command.hpp>
#include <testkit/paths.hpp>

namespace {

namespace fs = std::filesystem;

struct Ended {
    int status = -1;
    std::string out;
    std::string err;
};

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program in `dir` with no display and the save directory in a scratch folder; `env` adds
// NAME=VALUE words.
Ended road(const fs::path &dir, const std::string &args, const std::string &env = "") {
    const auto scratch = testkit::scratch_dir("game_road_outputs");
    const auto program = fs::absolute(testkit::build_dir() / "zoomfray" / "zoomfray");
    const auto ran = testkit::run_command(fmt::format(
        "(cd '{}' && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='{}' {} '{}' {} >'{}' 2>'{}')",
        dir.string(), (scratch / "data").string(), env, program.string(), args, (scratch / "out").string(),
        (scratch / "err").string()));
    return {ran.status, read_file(scratch / "out"), read_file(scratch / "err")};
}

std::size_t lines(const std::string &text) {
    return static_cast<std::size_t>(std::ranges::count(text, '\n'));
}

TEST(GameRoad, WithoutFightersNothingElseIsTried) {
    const auto gallery = testkit::scratch_dir("game_road_empty_gallery");
    for (const std::string args : {"", "missing.world"}) {
        const Ended r = road(testkit::source_dir(), args, "POSE_GALLERY_DIR=" + gallery.string());
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.out, "");
        // Where the fighters were looked for, then the road's.
        EXPECT_EQ(r.err,
                  fmt::format("Error: no fighter documents in {}, the directory POSE_GALLERY_DIR names "
                              "(each fighter is read from ID/ID.shapes in it)\n"
                              "Error: no playable character could be loaded\n",
                              gallery.string()))
            << r.err;
        EXPECT_EQ(r.err.find("world"), std::string::npos) << r.err;
    }
}

TEST(GameRoad, AWorldFileIsOpenedBeforeTheLevelsAreRead) {
    // No assets at all: the world file's line comes first.
    const auto dir = testkit::scratch_dir("game_road_world");
    fs::copy_file(testkit::source_dir() / "assets" / "arenas" / "1-meadow-stage.world", dir / "arena.world");
    fs::create_directory(dir / "folder.world");
    struct Case {
        std::string args;
        std::string err;
    };
    const Case cases[] = {
        {"missing.world", "Error: loading world missing.world failed\n"},
        {"--impact-ko missing.world", "Error: loading world missing.world failed\n"},
        {"missing.world --impact-ko", "Error: loading world missing.world failed\n"},
        {"- other.world", "Error: loading world - failed\n"},
        {"folder.world", "Error: loading world folder.world failed\n"},
        // A world that opens leads on to the levels, which this folder lacks.
        {"arena.world", "Error: loading levels from assets/levels failed: "},
        {"--impact-ko arena.world", "Error: loading levels from assets/levels failed: "},
        {"arena.world --impact-ko", "Error: loading levels from assets/levels failed: "},
    };
    for (const Case &c : cases) {
        const Ended r = road(dir, c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_TRUE(r.err.starts_with(c.err)) << c.args << ": " << r.err;
        EXPECT_EQ(lines(r.err), 1u) << c.args << ": " << r.err;
    }
}

TEST(GameRoad, LevelsThatCannotBeReadAndAMissingDisplayEndTheRoad) {
    const auto empty = testkit::scratch_dir("game_road_no_levels");
    const Ended no_levels = road(empty, "--impact-ko");
    EXPECT_EQ(no_levels.status, 1);
    EXPECT_TRUE(no_levels.err.starts_with("Error: loading levels from assets/levels failed: "))
        << no_levels.err;
    EXPECT_EQ(lines(no_levels.err), 1u) << no_levels.err;

    // With the levels, the road gets as far as the event loop, which needs a display.
    const Ended no_display = road(testkit::source_dir(), "", "SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(no_display.status, 1);
    EXPECT_EQ(no_display.out, "");
    // SDL's Wayland attempt may print its own line first.
    const auto last = no_display.err.rfind('\n', no_display.err.size() - 2);
    const std::string line = no_display.err.substr(last == std::string::npos ? 0 : last + 1);
    EXPECT_TRUE(line.starts_with("Failed to create event loop: ")) << no_display.err;
    EXPECT_EQ(no_display.err.find("Error: "), std::string::npos) << no_display.err;
}

TEST(GameRoad, TheWorldFileIsTheFirstArgumentThatIsNoLongOption) {
    using Args = std::vector<std::string>;
    struct Case {
        Args args;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {{}, std::nullopt},          {{"--impact-ko"}, std::nullopt},
        {{"--impact-ko", "W"}, "W"}, {{"W", "--impact-ko"}, "W"},
        {{"-", "W"}, "-"},           {{"--impact-ko", "-x", "W"}, "-x"},
        {{"--", "W"}, "W"},          {{"", "W"}, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(zoomfray::game::world_file_argument(c.args), c.found)
            << fmt::format("{}", fmt::join(c.args, " "));
    }
}

} // namespace
